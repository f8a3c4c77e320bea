// The terminal's loop in this process, on a pipe instead of a terminal: the
// bytes typed become keys, the picture is drawn when it changed, the stop
// requests, and a whole run of vortenix-auto on the threaded host.
#include "platform/terminal/terminal_loop.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/variant_profile.hpp"
#include "platform/common/system_clock.hpp"
#include "platform/common/threaded_host.hpp"
#include "support/console_streams.hpp"

namespace vtx {
namespace {

using namespace std::chrono_literals;

class PipePort final : public TerminalPort {
 public:
  PipePort() {
    int fds[2];
    if (::pipe(fds) == 0) {
      read_end_ = fds[0];
      write_end_ = fds[1];
    }
  }
  ~PipePort() override {
    if (read_end_ >= 0) ::close(read_end_);
    close_input();
  }
  PipePort(const PipePort&) = delete;
  PipePort& operator=(const PipePort&) = delete;

  // What the user types.
  void type(std::string_view bytes) const {
    ASSERT_EQ(::write(write_end_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void close_input() {
    if (write_end_ >= 0) ::close(write_end_);
    write_end_ = -1;
  }

  int input_fd() const override { return read_end_; }
  void size(int& c, int& r) const override {
    c = columns;
    r = rows;
  }
  void write_all(std::string_view bytes) override {
    written += bytes;
    // A terminal answers the status request that ends each frame.
    if (answers && bytes.find("\x1b[5n") != std::string_view::npos) type("\x1b[0n");
  }
  bool take_resized() override { return std::exchange(resized, false); }
  bool take_redraw() override { return std::exchange(redraw, false); }
  void restore() override { restored = true; }

  int columns = 80;
  int rows = 25;
  bool resized = false;
  bool redraw = false;
  bool restored = false;
  bool answers = true;
  std::string written;

 private:
  int read_end_ = -1;
  int write_end_ = -1;
};

// Keeps the last picture it was asked to draw.
class KeptPicture final : public TerminalRenderer {
 public:
  void resize(int columns, int rows) override { sizes.emplace_back(columns, rows); }
  void invalidate() override { ++invalidated; }
  bool refresh_still() override {
    ++still_asked;
    return send_still_again;
  }
  void render(const Picture& p, const ChangedRows& changed, std::string& out) override {
    rows = changed;
    *picture = p;
    out += "<frame>";
  }

  std::vector<std::pair<int, int>> sizes;
  int invalidated = 0;
  int still_asked = 0;            // refresh_still calls
  bool send_still_again = false;  // what refresh_still answers
  ChangedRows rows;               // the changed rows of the last frame
  std::unique_ptr<Picture> picture = std::make_unique<Picture>();
};

class TerminalLoopTest : public testing::Test {
 protected:
  TerminalLoop& loop(KeysFrom from = KeysFrom::Terminal) {
    if (!loop_)
      loop_ =
          std::make_unique<TerminalLoop>(port_, renderer_, handover_, keys_, bell_, speed_, from);
    return *loop_;
  }
  // Turns the loop until ready holds, for at most a second.
  template <typename Ready>
  bool turn_until(Ready ready) {
    const auto end = std::chrono::steady_clock::now() + 1s;
    while (!ready()) {
      if (std::chrono::steady_clock::now() > end) return false;
      loop().turn();
    }
    return true;
  }
  // Turns the loop for a while (several frame intervals).
  void turn_for(std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) loop().turn();
  }
  std::vector<KeyEvent> take_keys() {
    std::vector<KeyEvent> out;
    while (keys_.key_state() == KeyState::Waiting) out.push_back(*keys_.wait_key());
    return out;
  }

  PipePort port_;
  KeptPicture renderer_;
  PictureHandover handover_;
  KeyBuffer keys_;
  TerminalBell bell_;
  SpeedControl speed_{FrameSpeed{60}};
  std::unique_ptr<TerminalLoop> loop_;
};

TEST_F(TerminalLoopTest, TypedBytesBecomeKeys) {
  loop();
  port_.type("a\x1b[A\r");
  ASSERT_TRUE(turn_until([&] { return keys_.key_state() == KeyState::Waiting; }));
  turn_for(50ms);
  EXPECT_EQ(take_keys(), (std::vector<KeyEvent>{{'a', 0x1E}, {0, 0x48}, {13, 0x1C}}));
  // A lone ESC is the Esc key once its wait is over.
  port_.type("\x1b");
  ASSERT_TRUE(turn_until([&] { return keys_.key_state() == KeyState::Waiting; }));
  EXPECT_EQ(take_keys(), (std::vector<KeyEvent>{{27, 0x01}}));
  EXPECT_FALSE(keys_.stop_requested());
}

TEST_F(TerminalLoopTest, CtrlF10ToF12SetTheSpeedAndReachNoProgram) {
  loop();
  port_.type("\x1b[23;5~");
  ASSERT_TRUE(turn_until([&] { return speed_.speed() == FrameSpeed{30}; }));
  port_.type("\x1b[24;5~\x1b[24;5~x");
  ASSERT_TRUE(turn_until([&] { return keys_.key_state() == KeyState::Waiting; }));
  EXPECT_EQ(speed_.speed(), FrameSpeed{120});
  EXPECT_EQ(take_keys(), (std::vector<KeyEvent>{{'x', 0x2D}}));
  // Ctrl+F10: the speed of the start again.
  port_.type("\x1b[21;5~y");
  ASSERT_TRUE(turn_until([&] { return keys_.key_state() == KeyState::Waiting; }));
  EXPECT_EQ(speed_.speed(), FrameSpeed{60});
  EXPECT_EQ(take_keys(), (std::vector<KeyEvent>{{'y', 0x15}}));
}

TEST_F(TerminalLoopTest, DrawsOnlyWhenThePictureChanged) {
  auto pixels = std::make_unique<Canvas>();
  loop();
  ASSERT_EQ(renderer_.sizes, (std::vector<std::pair<int, int>>{{80, 25}}));
  turn_for(100ms);
  EXPECT_EQ(loop().drawn_frames(), 0u);  // nothing to show yet
  pixels->store_pixel(1000, 9);
  handover_.attach(pixels->pixels.data(), &pixels->changed_rows());
  ASSERT_TRUE(turn_until([&] { return loop().drawn_frames() == 1; }));
  EXPECT_EQ((*renderer_.picture)[1000], 9);
  // Asked for and handed over again, but unchanged: not drawn again.
  for (int i = 0; i < 4; ++i) {
    handover_.service();
    turn_for(40ms);
  }
  EXPECT_EQ(loop().drawn_frames(), 1u);
  pixels->store_pixel(1000, 10);
  handover_.service();
  ASSERT_TRUE(turn_until([&] { return loop().drawn_frames() == 2; }));
  EXPECT_EQ((*renderer_.picture)[1000], 10);
  // A new size: laid out again and drawn whole.
  turn_for(100ms);
  port_.columns = 170;
  port_.rows = 52;
  port_.resized = true;
  ASSERT_TRUE(turn_until([&] { return loop().drawn_frames() == 3; }));
  EXPECT_EQ(renderer_.sizes.back(), (std::pair{170, 52}));
  port_.redraw = true;
  ASSERT_TRUE(turn_until([&] { return loop().drawn_frames() == 4; }));
  EXPECT_EQ(renderer_.invalidated, 1);
}

// A renderer whose picture something else may draw over (images through
// tmux) is asked, once the picture has stayed the same for a while,
// whether to send it again.
TEST_F(TerminalLoopTest, AStillPictureIsOfferedToBeSentAgain) {
  renderer_.send_still_again = true;
  auto pixels = std::make_unique<Canvas>();
  loop();
  handover_.attach(pixels->pixels.data(), &pixels->changed_rows());
  ASSERT_TRUE(turn_until([&] { return loop().drawn_frames() == 1; }));
  turn_for(TerminalLoop::still_refresh_interval / 2);
  EXPECT_EQ(renderer_.still_asked, 0);
  EXPECT_EQ(loop().drawn_frames(), 1u);
  turn_for(TerminalLoop::still_refresh_interval * 3 / 4);
  EXPECT_EQ(renderer_.still_asked, 1);
  EXPECT_EQ(loop().drawn_frames(), 2u);
  EXPECT_TRUE(renderer_.rows.empty());  // drawn again with no rows changed
}

TEST_F(TerminalLoopTest, AFrameWaitsUntilTheTerminalHasTakenTheLastOne) {
  port_.answers = false;
  auto pixels = std::make_unique<Canvas>();
  loop();
  handover_.attach(pixels->pixels.data(), &pixels->changed_rows());
  ASSERT_TRUE(turn_until([&] { return loop().drawn_frames() == 1; }));
  EXPECT_TRUE(port_.written.ends_with("<frame>\x1b[5n"));
  pixels->store_pixel(0, 3);
  handover_.service();
  turn_for(150ms);
  EXPECT_EQ(loop().drawn_frames(), 1u);  // no answer yet
  port_.type("x\x1b[0n");
  ASSERT_TRUE(turn_until([&] { return loop().drawn_frames() == 2; }));
  EXPECT_EQ(take_keys(), (std::vector<KeyEvent>{{'x', 0x2D}}));  // the answer is no key
}

TEST_F(TerminalLoopTest, KeysTypedBeforeTheLoopBeganReachTheProgram) {
  loop().push_early_bytes("a\x1b[B");
  EXPECT_EQ(take_keys(), (std::vector<KeyEvent>{{'a', 0x1E}, {0, 0x50}}));
}

TEST_F(TerminalLoopTest, TheBellRingsBetweenFrames) {
  bell_.ring();
  ASSERT_TRUE(turn_until([&] { return port_.written.find('\a') != std::string::npos; }));
}

TEST_F(TerminalLoopTest, WithRedirectedInputOnlyCtrlCIsReadAndStops) {
  loop(KeysFrom::RedirectedInput);
  port_.type("ab\r");
  turn_for(100ms);
  EXPECT_EQ(keys_.key_state(), KeyState::Empty);
  port_.type("\x03");
  ASSERT_TRUE(turn_until([&] { return keys_.stop_requested(); }));
  EXPECT_EQ(keys_.stop_exit_status(), 130);
}

TEST_F(TerminalLoopTest, ATerminalThatGoesAwayStopsTheProgramAsAHangUp) {
  loop();
  port_.close_input();
  ASSERT_TRUE(turn_until([&] { return keys_.stop_requested(); }));
  EXPECT_EQ(keys_.stop_exit_status(), 129);
}

// The picture holds the border box (10, 10)-(630, 340) in colour c.
bool border_in(const Picture& p, std::uint8_t c) {
  const auto at = [&](int x, int y) {
    return p[static_cast<std::size_t>(y) * screen_width_px + x];
  };
  for (const int y : {10, 100, 200, 340}) {
    if (at(10, y) != c || at(630, y) != c) return false;
  }
  for (const int x : {10, 320, 630}) {
    if (at(x, 340) != c) return false;
  }
  return at(9, 200) == 0 && at(631, 200) == 0;
}

TEST(TerminalLoopRun, VortenixAutoStartsOnEnterShowsItsBorderAndEndsOnAKey) {
  PipePort port;
  KeptPicture renderer;
  TerminalBell bell;
  SystemClock clock;
  test::ConsoleStreams streams;
  ThreadedHost host(clock, streams, bell, FrameSpeed{});
  TerminalLoop loop(port, renderer, host.handover(), host.keys(), bell, host.speed_control(),
                    KeysFrom::Terminal);
  host.start(vortenix_auto_profile());
  port.type("\r");
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (!border_in(*renderer.picture, 1) && std::chrono::steady_clock::now() < end) loop.turn();
  EXPECT_TRUE(border_in(*renderer.picture, 1));
  port.type("x");
  while (!host.finished().load() && std::chrono::steady_clock::now() < end) loop.turn();
  ASSERT_TRUE(host.finished().load());
  EXPECT_EQ(host.join(), 0);
}

}  // namespace
}  // namespace vtx
