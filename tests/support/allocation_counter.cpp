/*
 * Replaces the global operator new and delete forms with ones that go through four helpers, two
 * that allocate and two that free, each keeping a tally for the thread it runs on. The throwing
 * forms pass the helper's pointer through orThrow, while the nothrow forms return it as it is,
 * null included. count() and live() read the calling thread's tallies, whereas heapBytesInUse()
 * ignores them and asks the C library. Aligned and plain memory keep separate paths from new to
 * delete, because Windows frees them with different functions.
 */
#include "allocation_counter.h"

#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// GCC says so with a macro, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define HEAP_IS_THE_SANITIZERS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HEAP_IS_THE_SANITIZERS 1
#endif
#endif

namespace {

// Per thread: what is measured runs on one thread, and a plain increment
// costs far less than an atomic one would add to every allocation measured.
thread_local std::uint64_t allocations = 0;
// A release is charged to the thread that frees, so live() drops below zero on a thread that frees
// more than it allocated.
thread_local std::uint64_t releases = 0;

void* countedMalloc(std::size_t size) noexcept {
    ++allocations;
    // malloc(0) may return null, but new must hand out a distinct pointer.
    return std::malloc(size == 0 ? 1 : size);
}

void* countedAlignedAlloc(std::size_t size, std::align_val_t alignment) noexcept {
    ++allocations;
    // The division below rounds up: 20 bytes at alignment 16 give (20 + 15) / 16 * 16 = 32, and 0
    // bytes give one block of 16.
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a non-zero multiple of the alignment.
    const std::size_t rounded = size == 0 ? align : (size + align - 1) / align * align;
#if defined(_WIN32)
    // The size comes first here and the alignment second, the reverse of std::aligned_alloc.
    return _aligned_malloc(rounded, align);
#else
    return std::aligned_alloc(align, rounded);
#endif
}

void countedFree(void* memory) noexcept {
    // Deleting null is legal and gives nothing back, so counting it would pull live() down for no
    // allocation.
    if (memory != nullptr) {
        ++releases;
    }
    std::free(memory);
}

void alignedFree(void* memory) noexcept {
    if (memory != nullptr) {
        ++releases;
    }
#if defined(_WIN32)
    // Memory from _aligned_malloc must go back through _aligned_free; std::free does not accept
    // it.
    _aligned_free(memory);
#else
    std::free(memory);
#endif
}

void* orThrow(void* memory) {
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    return memory;
}

}  // namespace

namespace allocation_counter {

std::uint64_t count() {
    return allocations;
}

std::int64_t live() {
    // Each tally turns signed before the subtraction, so 3 allocations and 5 releases give -2 and
    // not a huge unsigned number.
    return static_cast<std::int64_t>(allocations) - static_cast<std::int64_t>(releases);
}

std::optional<std::size_t> heapBytesInUse() {
#if defined(HEAP_IS_THE_SANITIZERS)
    return std::nullopt;  // the sanitizer's heap, which the C library does not see
#elif defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 33)
    // mallinfo2 exists from glibc 2.33 on, hence the version test above.
    return mallinfo2().uordblks;
#else
    return std::nullopt;
#endif
}

}  // namespace allocation_counter

void* operator new(std::size_t size) {
    return orThrow(countedMalloc(size));
}
void* operator new[](std::size_t size) {
    return orThrow(countedMalloc(size));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return countedMalloc(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return countedMalloc(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return orThrow(countedAlignedAlloc(size, alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return orThrow(countedAlignedAlloc(size, alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return countedAlignedAlloc(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return countedAlignedAlloc(size, alignment);
}

void operator delete(void* memory) noexcept {
    countedFree(memory);
}
void operator delete[](void* memory) noexcept {
    countedFree(memory);
}
// Compilers may pick the sized form for an ordinary delete, so it has to count like the plain one;
// the size itself is not needed.
void operator delete(void* memory, std::size_t) noexcept {
    countedFree(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    countedFree(memory);
}
// Called when a constructor throws after a nothrow new, so that memory is counted as released too.
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    countedFree(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    countedFree(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept {
    alignedFree(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept {
    alignedFree(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept {
    alignedFree(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept {
    alignedFree(memory);
}
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
    alignedFree(memory);
}
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
    alignedFree(memory);
}
