// Standard input and output of a POSIX process.
#include "platform/common/posix_streams.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/common/stop_signals.hpp"

namespace vtx {

namespace {
constexpr int stop_check_interval_ms = 100;
}

PosixStreams::PosixStreams(bool stop_on_signal)
    : input_console_(::isatty(STDIN_FILENO) == 1),
      output_console_(::isatty(STDOUT_FILENO) == 1),
      stop_on_signal_(stop_on_signal) {}

int PosixStreams::read_input_byte() {
  unsigned char byte = 0;
  for (;;) {
    if (stop_on_signal_) {
      if (pending_stop_signal() != 0) return input_stopped;
      // Waits in short slices, so that a signal that arrives just before
      // the wait is still seen within one slice.
      if (!input_ready(stop_check_interval_ms)) continue;
    }
    const ssize_t n = ::read(STDIN_FILENO, &byte, 1);
    if (n == 1) return byte;
    if (n < 0 && errno == EINTR) continue;
    return -1;  // end of the input, or an input that cannot be read any more
  }
}

bool PosixStreams::input_ready(int timeout_ms) {
  pollfd entry{STDIN_FILENO, POLLIN, 0};
  const int ready = ::poll(&entry, 1, timeout_ms);
  // An input that cannot be polled is left to the read to report.
  return ready > 0 || (ready < 0 && errno != EINTR);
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
