// Writing to a file descriptor on POSIX systems, shared by the terminal
// console and the standard streams.
#ifndef LISTVARS_CONSOLE_DESCRIPTOR_IO_POSIX_H_
#define LISTVARS_CONSOLE_DESCRIPTOR_IO_POSIX_H_

#include <string_view>

namespace listvars {

// Writes all of `bytes` to `fd`, waiting while a non-blocking descriptor is
// full. Returns false, with part of the bytes perhaps written, when the
// descriptor refuses them (the other side has gone, the disk is full).
bool writeAllToDescriptor(int fd, std::string_view bytes);

}  // namespace listvars

#endif  // LISTVARS_CONSOLE_DESCRIPTOR_IO_POSIX_H_
