#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace host_program {

// Reading and writing file descriptors the same way on POSIX and Windows.

// What read gives: the count, 0 at the end, or -1 with errno set.
long readFrom(int descriptor, char* buffer, std::size_t size);
// Writes all of bytes (going on after a signal); false with errno set.
bool writeAllTo(int descriptor, std::string_view bytes);
// Writes all of bytes at offset of a file; false with errno set.
bool writeAllAt(int descriptor, std::uint64_t offset, std::string_view bytes);
// Cuts a file to size bytes; false with errno set.
bool cutFileTo(int descriptor, std::uint64_t size);
// Waits until what was written is on the disk.
bool flushToDisk(int descriptor);
void closeDescriptor(int descriptor);

}  // namespace host_program
