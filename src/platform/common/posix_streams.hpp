// Standard input and output of a POSIX process, as the run-time sees them.
#pragma once

#include "runtime/host.hpp"

namespace vtx {

class PosixStreams final : public StandardStreams {
 public:
  // Records once whether each handle is a terminal: the console.
  PosixStreams();

  bool input_is_console() const override { return input_console_; }
  bool output_is_console() const override { return output_console_; }
  int read_input_byte() override;
  ErrorCode write_output(std::string_view bytes) override;
  void write_error(std::string_view bytes) override;

 private:
  bool input_console_;
  bool output_console_;
};

}  // namespace vtx
