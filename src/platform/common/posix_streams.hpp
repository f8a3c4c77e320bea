// Standard input and output of a POSIX process, as the run-time sees them.
#pragma once

#include "runtime/host.hpp"

namespace vtx {

class PosixStreams final : public StandardStreams {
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

 private:
  bool input_console_;
  bool output_console_;
  bool stop_on_signal_;
};

}  // namespace vtx
