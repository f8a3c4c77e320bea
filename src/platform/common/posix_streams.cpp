// Standard input and output of a POSIX process.
#include "platform/common/posix_streams.hpp"

#include <unistd.h>

#include <cerrno>

namespace vtx {

PosixStreams::PosixStreams()
    : input_console_(::isatty(STDIN_FILENO) == 1), output_console_(::isatty(STDOUT_FILENO) == 1) {}

int PosixStreams::read_input_byte() {
  unsigned char byte = 0;
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, &byte, 1);
    if (n == 1) return byte;
    if (n < 0 && errno == EINTR) continue;
    return -1;  // end of the input, or an input that cannot be read any more
  }
}

ErrorCode PosixStreams::write_output(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      switch (errno) {
        case ENOSPC:
        case EDQUOT:
          return ErrorCode::DiskMediaError;
        case EACCES:
        case EPERM:
          return ErrorCode::PermissionDenied;
        case EPIPE:
          return ErrorCode::DeviceFault;
        default:
          return ErrorCode::DeviceIoError;
      }
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return ErrorCode::None;
}

void PosixStreams::write_error(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(STDERR_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace vtx
