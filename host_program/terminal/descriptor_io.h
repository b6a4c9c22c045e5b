#pragma once

#include <cstddef>
#include <string_view>

namespace host_program {

// Reading and writing file descriptors the same way on POSIX and Windows.

// What read gives: the count, 0 at the end, or -1 with errno set.
long readFrom(int descriptor, char* buffer, std::size_t size);
// Writes all of bytes (going on after a signal); false with errno set.
bool writeAllTo(int descriptor, std::string_view bytes);
// Waits until what was written is on the disk.
bool flushToDisk(int descriptor);
void closeDescriptor(int descriptor);

}  // namespace host_program
