// The programs' start prompt and exit rules, end to end: the real main
// flow on the headless host with scripted keys put in as frames begin, and the
// built programs and the simulator run as processes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "../console/key_script.hpp"
#include "console/line_input.hpp"
#include "console/screen_mode.hpp"
#include "platform/headless/headless_host.hpp"
#include "platform/script/run_script.hpp"
#include "run/run_program.hpp"
#include "run/startup.hpp"
#include "support/command.hpp"
#include "support/picture_fixture.hpp"

namespace vtx {
namespace {

using namespace vtx::test;

struct FrameRun {
  int status;
  std::uint64_t began;
  std::uint64_t drawn;
  std::size_t keys_left;
};

FrameRun run_frames(const VariantProfile& profile, std::map<std::uint64_t, Keys> keys,
                    std::uint64_t last_frame = 30) {
  const RunScript script{.frames = last_frame, .keys = std::move(keys)};
  HeadlessHost host;
  prepare_scripted_host(script, host);
  host.set_empty_poll_limit(1000);
  ScriptedFrames frames(script, host);
  const int status = run_program(profile, host.platform(), &frames);
  return {status, frames.current_frame(), frames.frames_drawn(), host.keys_left()};
}

TEST(ExitRules, VortenixEndsOnEAtTheTopOfTheNextFrame) {
  const struct {
    const char* name;
    std::map<std::uint64_t, Keys> keys;
    std::uint64_t drawn;
  } cases[] = {
      // The second key waits when the loop ends: no exit prompt, at once.
      {"e", {{5, {ch('e'), ch('x')}}}, 5},
      {"E", {{5, {ch('E'), ch('x')}}}, 5},
      {"other keys before", {{2, {ch('a')}}, {3, {f1}}, {4, {enter}}, {5, {ch('e'), ch('x')}}}, 5},
      {"other keys only", {{2, {ch('a')}}, {3, {f1, ext(0x12)}}, {4, {enter, ctrl_break}}}, 30},
  };
  for (const auto& c : cases) {
    const FrameRun run = run_frames(vortenix_profile(), c.keys);
    EXPECT_EQ(run.status, 0) << c.name;
    EXPECT_EQ(run.drawn, c.drawn) << c.name;
    if (c.drawn < 30) {
      EXPECT_EQ(run.began, c.drawn + 1) << c.name;
      EXPECT_EQ(run.keys_left, 0u) << c.name;
    }
  }
}

TEST(ExitRules, VortenixWaitsOnItsExitPromptWithoutAKey) {
  const RunScript script{.frames = 30, .keys = {{3, {ch('e')}}}};
  HeadlessHost host;
  prepare_scripted_host(script, host);
  host.set_empty_poll_limit(1000);
  ScriptedFrames frames(script, host);
  const int status = run_program(vortenix_profile(), host.platform(), &frames);
  EXPECT_EQ(frames.frames_drawn(), 3u);
  EXPECT_TRUE(host.stopped_waiting());  // polled the exit prompt until the host gave up
  EXPECT_EQ(status, host.stop_exit_status());
}

TEST(ExitRules, AutoAndFillEndOnAnyKeyBeforeTheFrameRuns) {
  const Keys ending_keys = {ch('x'), enter, f1, up, ctrl('C'), ch(' '), KeyEvent{0xE0, 0x50}};
  for (const VariantProfile* profile : {&vortenix_auto_profile(), &vortenix_fill_profile()}) {
    for (const KeyEvent& key : ending_keys) {
      const FrameRun run = run_frames(*profile, {{7, {key}}});
      EXPECT_EQ(run.status, 0) << profile->name << " key " << int(key.character) << ","
                               << int(key.scan);
      EXPECT_EQ(run.drawn, 6u) << profile->name << " key " << int(key.scan);
      EXPECT_EQ(run.began, 7u) << profile->name;
    }
    // Keys that poll_key drops do not end the loop.
    const FrameRun run = run_frames(*profile, {{3, {ctrl_break, alt_backspace, ch(253)}}});
    EXPECT_EQ(run.drawn, 30u) << profile->name;
    EXPECT_EQ(run.keys_left, 0u) << profile->name;
  }
}

// The host sees one frame boundary a frame drawn, and one a pass of the
// exit prompt's poll loop: that is where a host shows the picture and
// paces the frames.
TEST(ExitRules, EveryFrameAndEveryPassOfAPromptEndsAtAFrameBoundary) {
  for (const VariantProfile* profile : {&vortenix_auto_profile(), &vortenix_fill_profile()}) {
    const RunScript script{.frames = 12, .keys = {}};
    HeadlessHost host;
    prepare_scripted_host(script, host);
    ScriptedFrames frames(script, host);
    run_program(*profile, host.platform(), &frames);
    EXPECT_EQ(host.frames_ended(), 12u) << profile->name;
  }
  // vortenix's exit prompt: polled until the host gives up after 20 empty
  // polls, each pass but the last ending at a boundary.
  const RunScript script{.frames = 30, .keys = {{3, {ch('e')}}}};
  HeadlessHost host;
  prepare_scripted_host(script, host);
  host.set_empty_poll_limit(20);
  ScriptedFrames frames(script, host);
  run_program(vortenix_profile(), host.platform(), &frames);
  ASSERT_EQ(frames.frames_drawn(), 3u);
  EXPECT_EQ(host.frames_ended(), 3u + 20u);
}

// The programs' start-up up to the answered prompt, as the main flow does
// it; the console is left as the prompt leaves it.
struct PromptOutcome {
  int status;
  int row, column;
  std::unique_ptr<GraphicsScreen> screen;
};

PromptOutcome answer_prompt(const VariantProfile& profile, const Keys& keys) {
  HeadlessHost host;
  for (const KeyEvent& k : keys) host.push_key(k);
  PromptOutcome out{0, 0, 0, test::new_screen()};
  out.status = start_program(host.platform(), [&](ProgramParts& context) {
    set_screen_mode(context.screen, context.console, 9);
    InputRequest request;
    request.prompt = TextString(profile.start_prompt);
    request.no_question_mark = true;
    TextString reply;
    TextString* const targets[] = {&reply};
    input_line(context.console, context.keyboard, request, targets);
    out.row = context.console.cursor_row;
    out.column = context.console.cursor_column;
    out.screen->canvas.pixels = context.screen.canvas.pixels;
  });
  return out;
}

TEST(StartPrompt, EnterAtOnceLeavesTheCursorOnRow2) {
  for (const VariantProfile* profile :
       {&vortenix_profile(), &vortenix_auto_profile(), &vortenix_fill_profile()}) {
    const PromptOutcome out = answer_prompt(*profile, {enter});
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.row, 2) << profile->name;
    EXPECT_EQ(out.column, 1) << profile->name;
    EXPECT_TRUE(shows_text(*out.screen, 1, 1, profile->start_prompt));
  }
}

TEST(StartPrompt, ItemsThatDoNotFitAskAgain) {
  const VariantProfile& profile = vortenix_profile();
  const PromptOutcome out = answer_prompt(profile, text("a,b") + enter + enter);
  EXPECT_EQ(out.status, 0);
  EXPECT_TRUE(shows_text(*out.screen, 1, 1, std::string(profile.start_prompt) + "a,b"));
  EXPECT_TRUE(shows_text(*out.screen, 2, 1, std::string(80, ' ')));
  EXPECT_TRUE(shows_text(*out.screen, 3, 1, "Redo from start"));
  EXPECT_TRUE(shows_text(*out.screen, 4, 1, profile.start_prompt));
  EXPECT_EQ(out.row, 5);
  EXPECT_EQ(out.column, 1);
}

TEST(StartPrompt, CtrlCEndsWithBreak) {
  for (const KeyEvent& stop : {ctrl('C'), ctrl_break}) {
    // Standard output redirected: the break text goes there, no key prompt.
    HeadlessHost host;
    for (const KeyEvent& k : text("ab") + stop + text("cd")) host.push_key(k);
    const RunScript script{.frames = 5};
    ScriptedFrames frames(script, host);
    EXPECT_EQ(run_program(vortenix_profile(), host.platform(), &frames), 0);
    EXPECT_EQ(host.output(), "*Break*");
    EXPECT_EQ(frames.current_frame(), 0u);  // no frame ran
    EXPECT_EQ(host.keys_left(), 0u);
    EXPECT_TRUE(host.text_mode_restored());
  }
}

TEST(StartPrompt, CtrlCOnTheConsoleShowsBreakAfterTheTypedText) {
  HeadlessHost host;
  host.set_output_device(OutputDevice::Console);
  for (const KeyEvent& k : text("ab") + ctrl('C')) host.push_key(k);
  // No key answers the key prompt: the host stops the wait, with its status.
  EXPECT_EQ(run_program(vortenix_auto_profile(), host.platform()), host.stop_exit_status());
  EXPECT_EQ(host.output(), "");
  ASSERT_TRUE(host.final_picture());
  const auto shown = test::screen_showing(*host.final_picture());
  // The 44-character prompt, the typed text, then the break text; the key
  // prompt on the next row.
  EXPECT_TRUE(shows_text(*shown, 1, 45, "ab*Break*"));
  EXPECT_TRUE(shows_text(*shown, 2, 1, "Hit any key to return to system"));
  EXPECT_TRUE(host.stopped_waiting());  // the key prompt waited for a key
}

std::string program(const char* name) {
  return std::string("VORTENIX_DISPLAY=none ") + VORTENIX_BIN_DIR + "/" + name;
}

TEST(Programs, RedirectedInputAnswersThePromptAndEnds) {
  const struct {
    const char* input;  // printf format
    const char* program;
    int status;
    std::string output;
  } cases[] = {
      {"\\r\\nx", "vortenix-auto", 0, ""},
      {"\\r\\n", "vortenix-auto", 0, ""},
      {"\\n\\n", "vortenix-fill", 0, ""},
      {"go\\r\\ne", "vortenix", 0, ""},
      {"a,b\\r\\n", "vortenix-auto", 62,
       "\nInput past end of file in module VORTENIX at address 1000:0020\n"},
      {"", "vortenix-fill", 62,
       "\nInput past end of file in module VORTENIX at address 1000:0020\n"},
  };
  for (const auto& c : cases) {
    const auto [status, output] = test::run_command(std::string("printf '") + c.input + "' | " +
                                                    program(c.program) + " 2>/dev/null");
    EXPECT_EQ(status, c.status) << c.program << " < " << c.input;
    EXPECT_EQ(output, c.output) << c.program << " < " << c.input;
  }
}

TEST(Programs, SimulatorEndsOnTheExitRules) {
  const struct {
    const char* arguments;
    int status;
    const char* output_start;
  } cases[] = {
      {"vortenix-auto --key 5:x", 0, "frames=4 "},
      {"vortenix-fill --key 1:F1", 0, "frames=0 "},
      {"vortenix --key 5:e --key 5:x", 0, "frames=5 "},
      {"vortenix --key 0:a --key 0:CTRL+C", 0, "*Break*\nframes=0 "},
  };
  for (const auto& c : cases) {
    const auto [status, output] =
        test::run_command(std::string(VORTENIX_SIM_PATH) + " " + c.arguments + " 2>/dev/null");
    EXPECT_EQ(status, c.status) << c.arguments;
    EXPECT_TRUE(output.starts_with(c.output_start)) << c.arguments << ": " << output;
  }
}

}  // namespace
}  // namespace vtx
