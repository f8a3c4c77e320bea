// Standard streams for the tests of the threaded hosts: both handles are the
// console, so no byte is ever read from standard input, and what the
// program writes goes nowhere.
#pragma once

#include <string_view>

#include "platform/common/posix_streams.hpp"

namespace vtx::test {

class ConsoleStreams final : public PollableStreams {
 public:
  bool input_is_console() const override { return true; }
  bool output_is_console() const override { return true; }
  int read_input_byte() override { return StandardStreams::input_ended; }
  ErrorCode write_output(std::string_view) override { return ErrorCode::None; }
  void write_error(std::string_view) override {}
  bool input_ready(int) override { return true; }
};

}  // namespace vtx::test
