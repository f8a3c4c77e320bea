// Standard input and output of a POSIX process.
#include "platform/common/posix_streams.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/common/error_output.hpp"
#include "platform/common/stop_signals.hpp"

namespace vtx {

namespace {
constexpr int stop_check_interval_ms = 100;
}

PosixStreams::PosixStreams(StopSignalCheck stop_check)
    : input_console_(::isatty(STDIN_FILENO) == 1),
      output_console_(::isatty(STDOUT_FILENO) == 1),
      stop_check_(stop_check),
      block_(std::make_unique<std::uint8_t[]>(input_block_bytes)) {}

int PosixStreams::read_input_byte() {
  if (stop_check_ == StopSignalCheck::WhileReading && pending_stop_signal() != 0) {
    return input_stopped;
  }
  if (block_next_ < block_size_) return block_[block_next_++];
  return read_block();
}

int PosixStreams::read_block() {
  for (;;) {
    pollfd entry{STDIN_FILENO, POLLIN, 0};
    if (stop_check_ == StopSignalCheck::WhileReading) {
      if (pending_stop_signal() != 0) return input_stopped;
      // Waits in short slices, so that a signal that arrives just before
      // the wait is still seen within one slice.
      if (!input_ready(stop_check_interval_ms)) continue;
    }
    const ssize_t n = ::read(STDIN_FILENO, block_.get(), input_block_bytes);
    if (n > 0) {
      block_size_ = static_cast<std::size_t>(n);
      block_next_ = 1;
      return block_[0];
    }
    if (n == 0) return input_ended;
    switch (errno) {
      case EINTR:
        continue;
      case EAGAIN:
#if EWOULDBLOCK != EAGAIN
      case EWOULDBLOCK:
#endif
        // A non-blocking input with nothing in it yet: wait for it.
        if (stop_check_ == StopSignalCheck::Off) ::poll(&entry, 1, -1);
        continue;
      case EBADF:
        return input_ended;  // standard input was closed: there is none
      default:
        input_error_number_ = errno;
        return input_failed;
    }
  }
}

bool PosixStreams::input_ready(int timeout_ms) {
  if (block_next_ < block_size_) return true;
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
  write_standard_error(bytes);
}

}  // namespace vtx
