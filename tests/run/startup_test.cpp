// The common ending: the report's exact bytes, the key prompt, the display
// put back, and the exit status of every way to end.
#include "run/startup.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "../console/key_script.hpp"
#include "console/screen_mode.hpp"
#include "platform/headless/headless_host.hpp"
#include "runtime/program_end.hpp"
#include "support/picture_fixture.hpp"

namespace vtx {
namespace {

ProgramEnd located(ErrorCode code, std::uint16_t segment, std::uint16_t offset) {
  ProgramEnd end(code);
  end.stamp_location(ErrorLocation{segment, offset});
  return end;
}

TEST(FatalErrorReport, ExactBytes) {
  EXPECT_EQ(fatal_error_report(located(ErrorCode::IllegalFunctionCall, 0x1000, 0x00AB)),
            "\nIllegal function call in module VORTENIX at address 1000:00AB\n");
  EXPECT_EQ(fatal_error_report(located(static_cast<ErrorCode>(8), 0x0F2A, 0x1C)),
            "\nUnprintable error in module VORTENIX at address 0F2A:001C\n");
  EXPECT_EQ(fatal_error_report(located(ErrorCode::OutOfStackSpace, 0x1000, 0x10)),
            "\nOut of stack space in module VORTENIX at address 1000:0010\n");
  // Start-up failures have no location and no line end after the message.
  EXPECT_EQ(fatal_error_report(ProgramEnd(ErrorCode::RequiresNewerSystem)),
            "\nRequires DOS 2.10 or later");
  EXPECT_EQ(fatal_error_report(ProgramEnd(static_cast<ErrorCode>(0x9A00))), "\nrun-time error ");
}

TEST(ExitStatus, OfEveryWayToEnd) {
  const struct {
    ErrorCode code;
    int status;
  } cases[] = {
      {ErrorCode::None, 0},
      {ErrorCode::Break, 0},
      {ErrorCode::IllegalFunctionCall, 5},
      {ErrorCode::Overflow, 6},
      {ErrorCode::InputPastEndOfFile, 62},
      {static_cast<ErrorCode>(8), 8},
      {ErrorCode::StringSpaceCorrupt, 1},
      {ErrorCode::OutOfStackSpace, 1},
      {ErrorCode::RequiresNewerSystem, 1},
      {ErrorCode::StartupOutOfMemory, 1},
      {static_cast<ErrorCode>(0x99FF), 1},
      {static_cast<ErrorCode>(0x9A00), 255},
      {static_cast<ErrorCode>(0xFFFF), 255},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(exit_status_for(ProgramEnd(c.code)), c.status) << static_cast<int>(c.code);
  }
  ProgramEnd signalled(ErrorCode::None);
  signalled.set_host_exit_status(143);
  EXPECT_EQ(exit_status_for(signalled), 143);
}

// A run whose main flow switches the mode and then fails as a service would.
int run_failing(HeadlessHost& host, ErrorCode code) {
  return start_program(host.platform(), [code](ProgramParts& context) {
    set_screen_mode(context.screen, context.console, 9);
    context.platform.display.show_graphics(context.screen.canvas.pixels.data(),
                                           context.screen.canvas.changed_rows());
    throw ProgramEnd(code, ErrorLocation{0x1000, 0x0042});
  });
}

TEST(CommonEnding, RedirectedOutputGetsTheReportAndNoKeyPrompt) {
  HeadlessHost host;
  host.set_output_device(OutputDevice::Redirected);
  EXPECT_EQ(run_failing(host, ErrorCode::IllegalFunctionCall), 5);
  EXPECT_EQ(host.output(), "\nIllegal function call in module VORTENIX at address 1000:0042\n");
  EXPECT_TRUE(host.text_mode_restored());
  EXPECT_EQ(host.kept_report(), "");
}

TEST(CommonEnding, ConsoleWaitsForOneKeyBeforeThePictureGoes) {
  HeadlessHost host;
  host.set_output_device(OutputDevice::Console);
  // A key typed before the prompt is flushed, so the prompt waits for a new
  // one; with none to come the headless host ends the wait.
  host.push_character('x');
  host.set_stop_exit_status(128 + 15);
  // The stop that ends the wait is a stop signal: its status wins.
  EXPECT_EQ(run_failing(host, ErrorCode::Overflow), 128 + 15);
  // A window closed at the prompt asks for status 0: the error's stays.
  HeadlessHost closed;
  closed.set_output_device(OutputDevice::Console);
  closed.set_stop_exit_status(0);
  EXPECT_EQ(run_failing(closed, ErrorCode::Overflow), 6);
  EXPECT_EQ(host.output(), "");
  EXPECT_EQ(host.keys_left(), 0u);
  EXPECT_TRUE(host.stopped_waiting());
  EXPECT_TRUE(host.text_mode_restored());
  // The report and the prompt were on the picture when it went: a line end
  // first (row 2), the report on its own row, then a line end and the prompt.
  ASSERT_TRUE(host.final_picture());
  const auto shown = test::screen_showing(*host.final_picture());
  EXPECT_TRUE(test::shows_text(*shown, 2, 1, "Overflow in module VORTENIX at address 1000:0042"));
  EXPECT_TRUE(test::shows_text(*shown, 4, 1, "Hit any key to return to system"));
  // Drawn on the picture, so handed to the host to repeat once it is gone.
  EXPECT_EQ(host.kept_report(), "Overflow in module VORTENIX at address 1000:0042\n");
}

TEST(CommonEnding, OrderlyEndShowsNothingAndPutsTheDisplayBack) {
  HeadlessHost host;
  host.set_output_device(OutputDevice::Redirected);
  const int status = start_program(host.platform(), [](ProgramParts& context) {
    set_screen_mode(context.screen, context.console, 9);
    context.platform.display.show_graphics(context.screen.canvas.pixels.data(),
                                           context.screen.canvas.changed_rows());
    end_program();
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(host.output(), "");
  EXPECT_TRUE(host.text_mode_restored());
}

TEST(CommonEnding, BreakWritesItsTextWithoutALineEnd) {
  HeadlessHost host;
  host.set_output_device(OutputDevice::Redirected);
  const int status = start_program(host.platform(), [](ProgramParts& context) {
    set_screen_mode(context.screen, context.console, 9);
    end_on_break();
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(host.output(), "*Break*");
}

}  // namespace
}  // namespace vtx
