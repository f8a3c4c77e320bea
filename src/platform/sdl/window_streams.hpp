// The standard handles as the window session sees them. The window is the
// console: a handle counts as redirected only when it is a file or a pipe,
// which a user has to ask for. A program started from a desktop, with its
// handles on /dev/null, a closed descriptor or a log socket, still takes
// its keys from the window and shows its reports on the picture.
#pragma once

#include "platform/common/posix_streams.hpp"

namespace vtx {

// Whether the descriptor is a regular file or a pipe.
bool descriptor_is_redirected(int descriptor);

class WindowStreams final : public PollableStreams {
 public:
  WindowStreams();

  bool input_is_console() const override { return input_console_; }
  bool output_is_console() const override { return output_console_; }
  int read_input_byte() override { return posix_.read_input_byte(); }
  ErrorCode write_output(std::string_view bytes) override { return posix_.write_output(bytes); }
  void write_error(std::string_view bytes) override { posix_.write_error(bytes); }
  bool input_ready(int timeout_ms) override { return posix_.input_ready(timeout_ms); }

 private:
  PosixStreams posix_;
  bool input_console_;
  bool output_console_;
};

}  // namespace vtx
