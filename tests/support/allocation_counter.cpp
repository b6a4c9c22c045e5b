#include "allocation_counter.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// Per thread: what is measured runs on one thread, and a plain increment
// costs far less than an atomic one would add to every allocation measured.
thread_local std::uint64_t allocations = 0;

void* countedMalloc(std::size_t size) noexcept {
    ++allocations;
    // malloc(0) may return null, but new must hand out a distinct pointer.
    return std::malloc(size == 0 ? 1 : size);
}

void* countedAlignedAlloc(std::size_t size, std::align_val_t alignment) noexcept {
    ++allocations;
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a non-zero multiple of the alignment.
    const std::size_t rounded = size == 0 ? align : (size + align - 1) / align * align;
#if defined(_WIN32)
    return _aligned_malloc(rounded, align);
#else
    return std::aligned_alloc(align, rounded);
#endif
}

void alignedFree(void* memory) noexcept {
#if defined(_WIN32)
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
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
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
