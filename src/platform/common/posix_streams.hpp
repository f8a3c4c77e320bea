// Standard input and output of a POSIX process, as the run-time sees them.
#pragma once

#include "runtime/host.hpp"

namespace vtx {

// Standard streams whose input a host can wait for in slices, so that it
// can look at other things (a stop request, the picture) while it waits.
class PollableStreams : public StandardStreams {
 public:
  // Whether standard input has a byte (or its end) to read at once,
  // waiting up to timeout_ms for it.
  virtual bool input_ready(int timeout_ms) = 0;
};

class PosixStreams final : public PollableStreams {
 public:
  // Records once whether each handle is a terminal: the console. With
  // stop_on_signal, a stop signal received before or while standard input
  // is read makes read_input_byte return input_stopped.
  explicit PosixStreams(bool stop_on_signal = false);

  bool input_is_console() const override { return input_console_; }
  bool output_is_console() const override { return output_console_; }
  int read_input_byte() override;
  ErrorCode write_output(std::string_view bytes) override;
  void write_error(std::string_view bytes) override;
  bool input_ready(int timeout_ms) override;

 private:
  bool input_console_;
  bool output_console_;
  bool stop_on_signal_;
};

}  // namespace vtx
