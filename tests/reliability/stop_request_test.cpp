// A host's request to stop that arrives while redirected input is read: the
// program ends with the host's exit status, at every place that reads, and
// not as an end of the input.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "console/keyboard.hpp"
#include "console/line_input.hpp"
#include "console/screen_mode.hpp"
#include "platform/headless/headless_host.hpp"
#include "support/picture_fixture.hpp"
#include "support/program_end.hpp"

namespace vtx {
namespace {

// Redirected input that gives its bytes, then reports the host's stop.
class StoppingInput final : public StandardStreams {
 public:
  explicit StoppingInput(std::string bytes) : bytes_(std::move(bytes)) {}
  bool input_is_console() const override { return false; }
  bool output_is_console() const override { return false; }
  int read_input_byte() override {
    if (next_ < bytes_.size()) return static_cast<std::uint8_t>(bytes_[next_++]);
    return input_stopped;
  }
  ErrorCode write_output(std::string_view) override { return ErrorCode::None; }
  void write_error(std::string_view) override {}

 private:
  std::string bytes_;
  std::size_t next_ = 0;
};

// The exit status of the end that reading through keyboard comes to.
int end_status(const std::function<void(Keyboard&, Console&)>& read, const std::string& bytes) {
  HeadlessHost host;
  host.set_stop_exit_status(143);
  StoppingInput input(bytes);
  test::PictureFixture picture(test::ScreenStart::PictureMode, &host);
  Console& console = picture.console();
  Keyboard keyboard(host, input);
  const std::optional<ProgramEnd> end =
      test::expect_program_end(ErrorCode::None, [&] { read(keyboard, console); });
  return end ? end->host_exit_status() : -1;
}

TEST(StopRequest, EndsTheProgramWithTheHostsStatusWhereverInputIsRead) {
  const auto poll = [](Keyboard& keyboard, Console&) {
    for (;;) keyboard.poll_key();
  };
  const auto prompt = [](Keyboard& keyboard, Console& console) {
    TextString reply;
    TextString* const targets[] = {&reply};
    InputRequest request;
    for (;;) input_line(console, keyboard, request, targets);
  };
  EXPECT_EQ(end_status(poll, ""), 143);
  EXPECT_EQ(end_status(poll, "abc"), 143);
  // Between a carriage return and the line feed that may follow it.
  EXPECT_EQ(end_status(prompt, "x\r"), 143);
  EXPECT_EQ(end_status(prompt, ""), 143);
  EXPECT_EQ(end_status(prompt, "a,b\n"), 143);
}

}  // namespace
}  // namespace vtx
