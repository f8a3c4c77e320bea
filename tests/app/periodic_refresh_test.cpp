// The periodic step and the ending, end to end: the real main flow on the
// headless host, watched at every key poll and after every frame, and the
// simulator run as a process.
#include "app/periodic_refresh.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../console/key_script.hpp"
#include "app/main_flow.hpp"
#include "platform/headless/headless_host.hpp"
#include "run/startup.hpp"
#include "runtime/program_end.hpp"
#include "support/command.hpp"

namespace vtx {
namespace {

using namespace vtx::test;

// Runs the real main flow with a watched key source and a run observer, then checks which frames
// cleared the picture, how often keys were polled and how the program ended. Tests fill in keys_at
// and the two hooks before calling run; frame_begins queues the keys, each poll is counted under
// the frame that began last, and frame_drawn records the result. The last test does without this
// harness and checks the simulator's exit status and output instead.
constexpr std::string_view pause_prompt = "PRESS ANY KEY WHEN READY...";
constexpr std::string_view exit_prompt = "PRESS ANY KEY TO EXIT PROGRAM";

// A key source over the headless host that calls a hook before each poll.
class WatchedKeys final : public KeySource {
 public:
  explicit WatchedKeys(HeadlessHost& host) : host_(host) {}
  std::function<void()> on_poll;

  KeyState key_state() override {
    // The hook runs before the host is asked, so a key pushed by the hook is seen by the same
    // poll.
    if (on_poll) on_poll();
    return host_.key_state();
  }
  std::optional<KeyEvent> wait_key() override { return host_.wait_key(); }
  void flush() override { host_.flush(); }
  int stop_exit_status() const override { return host_.stop_exit_status(); }

 private:
  HeadlessHost& host_;
};

// One run of a program's main flow. Frames count from 1; frame 0 is the
// start-up. A pixel planted in a corner that no frame draws on tells which
// frames cleared the picture.
class WatchedRun final : public RunObserver {
 public:
  static constexpr int marker_x = 3;
  static constexpr int marker_y = 3;

  WatchedRun() {
    host.set_empty_poll_limit(100000);
    // The count goes up before the test's hook runs, so inside the hook polls_in(began) is 1 at a
    // frame's first poll. The lambda holds this, so the object must stay where it was built.
    keys.on_poll = [this] {
      if (!context || !started) return;  // the start prompt
      ++polls[began];
      if (on_poll) on_poll();
    };
  }

  // Runs profile with the frame counter starting at start_counter until
  // last_frame has been drawn (or the program ends by itself).
  int run(const VariantProfile& profile, std::uint64_t frames, std::int16_t start_counter = 0) {
    last_frame = frames;
    // A test that queues its own start keys gets no enter added and has to push one itself.
    if (host.keys_left() == 0) host.push_key(enter);
    // Only the key source is replaced by the watched one; the host serves the other places
    // directly.
    const Platform platform{host, keys, host, host, host};
    return start_program(
        platform,
        [&](ProgramParts& c) {
          // The parts belong to the running program, so context is for use during the run;
          // afterwards the tests read the recorded maps and the host.
          context = &c;
          c.animation.frame_counter = start_counter;
          run_main_flow(c, profile);
        },
        this);
  }

  void frame_begins(std::uint64_t frame) override {
    began = frame;
    host.note_progress();
    const auto it = keys_at.find(frame);
    // Keys for a frame are queued as it begins, so they are waiting at its first poll.
    if (it != keys_at.end()) {
      for (const KeyEvent& k : it->second) host.push_key(k);
    }
  }

  void frame_drawn(std::uint64_t frame) override {
    drawn = frame;
    started = true;
    GraphicsScreen& screen = context->screen;
    // The marker is looked at before it is planted again below; in the other order no clearing
    // would ever show. Frame 0 is left out because nothing has been planted yet.
    if (frame > 0 && screen.canvas.read_pixel(marker_x, marker_y) == 0) {
      refresh_frames.push_back(frame);
      refresh_counters.push_back(counter());
    }
    screen.canvas.plot_pixel(marker_x, marker_y, 1);
    counters[frame] = counter();
    colours[frame] = context->animation.frame_colour;
    // The hook comes after the records, so it can look up this frame's colour and counter, and
    // before the end, so it also sees the last frame.
    if (on_drawn) on_drawn();
    if (frame >= last_frame) end_program();
  }

  std::int16_t counter() const { return context->animation.frame_counter; }
  const GraphicsScreen& screen() const { return context->screen; }
  const Console& console() const { return context->console; }
  // Polls made while frame f ran (for f + 1 after the last frame: the
  // ending's polls).
  int polls_in(std::uint64_t f) const {
    const auto it = polls.find(f);
    return it == polls.end() ? 0 : it->second;
  }
  // vortenix waits in its pause: a period frame that has not refreshed yet.
  bool in_pause() const {
    // The counter is already at its new value while the pause polls. Zero is excluded by itself
    // because 0 % 100 is 0 too. Once the refresh has wiped the marker this turns false, so the
    // frame's closing poll does not count as part of the pause. The 100 fits vortenix only.
    return began > drawn && counter() != 0 && counter() % 100 == 0 &&
           screen().canvas.read_pixel(marker_x, marker_y) != 0;
  }

  HeadlessHost host;
  // Declared after host because it keeps a reference to it.
  WatchedKeys keys{host};
  ProgramParts* context = nullptr;
  bool started = false;  // start-up is over
  std::map<std::uint64_t, Keys> keys_at;
  std::function<void()> on_poll;
  std::function<void()> on_drawn;
  std::uint64_t began = 0;
  std::uint64_t drawn = 0;
  std::uint64_t last_frame = 0;
  std::map<std::uint64_t, int> polls;
  std::map<std::uint64_t, std::int16_t> counters;
  std::map<std::uint64_t, std::int16_t> colours;
  std::vector<std::uint64_t> refresh_frames;
  std::vector<std::int16_t> refresh_counters;
};

// Checks a single cell, which is enough to tell whether a prompt stands there. Cell (25, 1) covers
// x 0 to 7 and y 336 to 349, so the border, whose left edge is at x 10, never disturbs the answer.
bool cell_blank(const GraphicsScreen& screen, int row, int column) {
  for (const std::uint8_t p : cell_pixels(screen, row, column)) {
    if (p != 0) return false;
  }
  return true;
}

// Answers every pause at its n-th poll with key.
void answer_pauses(WatchedRun& run, int n, KeyEvent key = ch('a')) {
  run.on_poll = [&run, n, key] {
    if (run.in_pause() && run.polls_in(run.began) == n) run.host.push_key(key);
  };
}

TEST(PeriodicRefresh, VortenixPausesEvery100FramesUntilAKeyThenRefreshes) {
  WatchedRun run;
  int prompts_seen = 0;
  run.on_poll = [&] {
    if (!run.in_pause()) return;
    const int n = run.polls_in(run.began);
    // The prompt stands on row 25 over the picture from the first poll on.
    EXPECT_TRUE(shows_text(run.screen(), 25, 1, pause_prompt)) << "frame " << run.began;
    EXPECT_EQ(run.console().cursor_row, 25);
    EXPECT_EQ(run.console().cursor_column, 28);
    // It cuts through the bottom edge of the border: no pixel of x 10..215
    // on row 340 keeps the border colour there.
    const Colour border = run.screen().canvas.read_pixel(400, 340);
    EXPECT_NE(border, 0);
    for (int x = 10; x <= 215; ++x) {
      // Colour 15 is also the colour of the letters, so with such a border a lit glyph pixel could
      // not be told from it.
      if (border != 15) {
        EXPECT_NE(run.screen().canvas.read_pixel(x, 340), border) << x;
      }
    }
    ++prompts_seen;
    if (n == 3) run.host.push_key(ch('a'));
  };
  run.on_drawn = [&] {
    if (run.drawn != 100 && run.drawn != 200) return;
    // The refresh wiped the prompt and drew the border in the previous
    // frame's colour.
    EXPECT_TRUE(cell_blank(run.screen(), 25, 1));
    const Colour previous = static_cast<Colour>(run.colours.at(run.drawn - 1));
    EXPECT_EQ(run.screen().canvas.read_pixel(600, 340), previous);
    EXPECT_EQ(run.screen().canvas.read_pixel(10, 200), previous);
    EXPECT_EQ(run.screen().canvas.read_pixel(630, 200), previous);
  };
  EXPECT_EQ(run.run(vortenix_profile(), 250), 0);
  EXPECT_EQ(run.drawn, 250u);
  // Two pauses with three polls each; the key pushed at the third poll ends the pause.
  EXPECT_EQ(prompts_seen, 6);
  EXPECT_EQ(run.refresh_frames, (std::vector<std::uint64_t>{100, 200}));
  for (std::uint64_t f = 1; f <= 250; ++f) {
    EXPECT_EQ(run.polls_in(f), (f == 100 || f == 200) ? 4 : 1) << "frame " << f;
  }
}

TEST(PeriodicRefresh, AKeyWaitingAsThePauseBeginsEndsItAtOnce) {
  WatchedRun run;
  run.keys_at = {{100, {ch('a')}}, {200, {ch('b')}}};
  run.on_poll = [&] {
    if (run.in_pause()) {
      EXPECT_TRUE(shows_text(run.screen(), 25, 1, pause_prompt));
    }
  };
  run.on_drawn = [&] {
    if (run.drawn == 100 || run.drawn == 200) {
      EXPECT_TRUE(cell_blank(run.screen(), 25, 1));
    }
  };
  EXPECT_EQ(run.run(vortenix_profile(), 210), 0);
  // One poll takes the waiting key and ends the pause, the other is the frame's usual one.
  EXPECT_EQ(run.polls_in(100), 2);
  EXPECT_EQ(run.polls_in(200), 2);
  EXPECT_EQ(run.refresh_frames, (std::vector<std::uint64_t>{100, 200}));
}

TEST(PeriodicRefresh, EDuringThePauseEndsOnlyThePause) {
  WatchedRun run;
  answer_pauses(run, 2, ch('E'));
  EXPECT_EQ(run.run(vortenix_profile(), 150), 0);
  EXPECT_EQ(run.drawn, 150u);
  EXPECT_EQ(run.polls_in(100), 3);
  // The pause took the E; had it stayed queued, the frame's closing poll would have found it and
  // ended the loop before frame 150.
  EXPECT_EQ(run.host.keys_left(), 0u);
}

TEST(PeriodicRefresh, EAfterThePauseEndsAtTheTopOfTheNextFrameWithTheExitPrompt) {
  WatchedRun run;
  bool prompt_seen = false;
  run.keys_at = {{120, {ch('e')}}};
  run.on_poll = [&] {
    if (run.in_pause() && run.polls_in(run.began) == 2) run.host.push_key(ch('E'));
    // The e is read during frame 120, which is still drawn; frame 121 begins but is not drawn, so
    // the ending's polls are counted under 121.
    if (run.began == 121) {
      // The ending polls first and writes the prompt after an empty poll.
      const int n = run.polls_in(121);
      if (n == 1) {
        EXPECT_TRUE(cell_blank(run.screen(), 25, 1));
      }
      if (n >= 2) {
        EXPECT_TRUE(shows_text(run.screen(), 25, 1, exit_prompt));
        // The prompt has 29 characters, which leaves the cursor in column 30.
        EXPECT_EQ(run.console().cursor_column, 30);
        prompt_seen = true;
      }
      if (n == 4) run.host.push_key(ch('x'));
    }
  };
  EXPECT_EQ(run.run(vortenix_profile(), 1000), 0);
  EXPECT_EQ(run.drawn, 120u);
  EXPECT_EQ(run.began, 121u);
  EXPECT_EQ(run.polls_in(121), 4);
  EXPECT_TRUE(prompt_seen);
  EXPECT_TRUE(run.host.text_mode_restored());
  ASSERT_TRUE(run.host.final_picture());
}

TEST(PeriodicRefresh, AKeyWaitingAsTheLoopEndsSkipsTheExitPrompt) {
  WatchedRun run;
  // The frame's poll takes the e and leaves the x for the ending's first poll, which therefore
  // finds a key and writes no prompt.
  run.keys_at = {{50, {ch('e'), ch('x')}}};
  EXPECT_EQ(run.run(vortenix_profile(), 1000), 0);
  EXPECT_EQ(run.drawn, 50u);
  EXPECT_EQ(run.polls_in(51), 1);
  EXPECT_EQ(run.host.keys_left(), 0u);
  ASSERT_TRUE(run.host.final_picture());
  // These are the pixels of cell (25, 1), where the prompt's first letter would stand; the picture
  // is stored row by row, 640 pixels each.
  for (int y = 336; y < 350; ++y) {
    for (int x = 0; x < 8; ++x) EXPECT_EQ((*run.host.final_picture())[y * 640 + x], 0);
  }
}

TEST(PeriodicRefresh, KeysThatPollKeyDropsEndNeitherThePauseNorTheExitPrompt) {
  const Keys dropped = {ctrl_break, alt_backspace, ch(253)};
  WatchedRun run;
  run.keys_at = {{150, {ch('e')}}};
  run.on_poll = [&] {
    const bool ending = run.began == 151;
    if (!run.in_pause() && !ending) return;
    const int n = run.polls_in(run.began);
    // The three keys use up polls 2, 3 and 4, so the z pushed at poll 5 is the first key that
    // counts.
    if (n == 2) {
      for (const KeyEvent& k : dropped) run.host.push_key(k);
    }
    if (n == 5) run.host.push_key(ch('z'));
  };
  EXPECT_EQ(run.run(vortenix_profile(), 1000), 0);
  EXPECT_EQ(run.drawn, 150u);
  EXPECT_EQ(run.polls_in(100), 6);  // five in the pause, one at the frame's end
  EXPECT_EQ(run.polls_in(151), 5);
  EXPECT_EQ(run.host.keys_left(), 0u);
}

TEST(PeriodicRefresh, AfterTheCounterWrapsTheNextRefreshComesAtTheFirstMultiple) {
  // From 32600 the counter reaches 32700 at frame 100 and 32766 at frame 166, then goes on at 1 in
  // frame 167. The next multiple of 100 is therefore met at frame 266, and the next multiple of
  // 150 at frame 316.
  const struct {
    const VariantProfile* profile;
    std::uint64_t frames;
    std::vector<std::uint64_t> refresh_frames;
    std::vector<std::int16_t> refresh_counters;
  } cases[] = {
      {&vortenix_profile(), 370, {100, 266, 366}, {32700, 100, 200}},
      {&vortenix_auto_profile(), 470, {100, 316, 466}, {32700, 150, 300}},
      {&vortenix_fill_profile(), 320, {100, 316}, {32700, 150}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profile->name);
    WatchedRun run;
    if (c.profile->pauses_before_refresh) answer_pauses(run, 1);
    EXPECT_EQ(run.run(*c.profile, c.frames, 32600), 0);
    EXPECT_EQ(run.refresh_frames, c.refresh_frames);
    EXPECT_EQ(run.refresh_counters, c.refresh_counters);
    EXPECT_EQ(run.counters.at(166), 32766);
    EXPECT_EQ(run.counters.at(167), 1);
    for (const auto& [frame, n] : run.counters) {
      if (frame > 0) {
        ASSERT_TRUE(n >= 1 && n <= 32766) << frame;
      }
    }
  }
}

TEST(PeriodicRefresh, AutoAndFillRefreshEvery150FramesWithoutText) {
  for (const VariantProfile* profile : {&vortenix_auto_profile(), &vortenix_fill_profile()}) {
    SCOPED_TRACE(profile->name);
    WatchedRun run;
    run.on_drawn = [&] {
      // Columns 1 to 29 span the longer of the two prompts.
      for (int column = 1; column <= 29; ++column) {
        for (int y = 336; y < 350; ++y) {
          // Nothing but the border on row 25.
          for (int x = (column - 1) * 8; x < column * 8; ++x) {
            if ((y == 340 && x >= 10) || x == 10) continue;
            // A failed ASSERT leaves only this hook; the run itself goes on.
            ASSERT_EQ(run.screen().canvas.read_pixel(x, y), 0) << x << "," << y;
          }
        }
      }
    };
    run.keys_at = {{460, {ch('q')}}};
    EXPECT_EQ(run.run(*profile, 1000), 0);
    EXPECT_EQ(run.refresh_frames, (std::vector<std::uint64_t>{150, 300, 450}));
    // Unlike vortenix, these programs end within the frame that reads the key: frame 460 polls
    // once but is not drawn, and frame 461 never polls.
    EXPECT_EQ(run.drawn, 459u);
    for (std::uint64_t f = 1; f <= 460; ++f) EXPECT_EQ(run.polls_in(f), 1) << f;
    EXPECT_EQ(run.polls_in(461), 0);
  }
}

TEST(PeriodicRefresh, TheSoftKeyLineStopsVortenixAtItsFirstPromptWithError5) {
  // With the soft key line on, row 25 is refused to text. Vortenix fails at the pause prompt of
  // frame 100, or at the exit prompt if e ends the loop earlier, and the address tells the two
  // apart. The auto program writes no text and runs through.
  const struct {
    const VariantProfile* profile;
    std::map<std::uint64_t, Keys> keys;
    int status;
    std::uint64_t drawn;
    const char* location;
  } cases[] = {
      {&vortenix_profile(), {}, 5, 99, "1000:00A0"},
      {&vortenix_profile(), {{20, {ch('e')}}}, 5, 20, "1000:0148"},
      {&vortenix_auto_profile(), {}, 0, 200, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profile->name);
    WatchedRun run;
    run.host.push_key(ctrl('T'));
    run.host.push_key(enter);
    run.keys_at = c.keys;
    EXPECT_EQ(run.run(*c.profile, 200), c.status);
    EXPECT_EQ(run.drawn, c.drawn);
    if (c.location) {
      EXPECT_EQ(run.host.output(), std::string("\nIllegal function call in module VORTENIX at "
                                               "address ") +
                                       c.location + "\n");
    } else {
      EXPECT_EQ(run.host.output(), "");
    }
  }
}

using test::CommandResult;
using test::run_command;

TEST(PeriodicRefresh, TheSimulatorWaitsAtEachPauseUntilAKeyIsScripted) {
  const struct {
    const char* arguments;
    int status;
    const char* output_part;
  } cases[] = {
      {"vortenix --frames 150", 3, "waits for a key at frame 100"},
      {"vortenix --frames 250 --key 100:E --key 200:a", 0, "frames=250 "},
      {"vortenix --key 100:a --key 120:e --key 120:x", 0, "frames=120 "},
      {"vortenix --frames 150 --key 0:ctrl+t --key 0:enter", 5,
       "\nIllegal function call in module VORTENIX at address 1000:00A0\n"},
      {"vortenix-auto --frames 320", 0, "frames=320 "},
      {"vortenix-fill --key 200:a", 0, "frames=199 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const CommandResult r =
        run_command(std::string(VORTENIX_SIM_PATH) + " " + c.arguments + " 2>&1");
    EXPECT_EQ(r.status, c.status);
    // The blank after a frame count in the expected parts keeps frames=250 from matching a longer
    // number such as 2500.
    EXPECT_NE(r.output.find(c.output_part), std::string::npos) << r.output;
  }
}

}  // namespace
}  // namespace vtx
