// The programs drawing into a window another program made, on a virtual X
// display, as a screensaver runs them: -window-id into a plain window of a
// helper program, -root into the root window, and --demo in a window of
// their own passing the pauses without a key. Skipped when the virtual
// display or the X tools are not installed. Every process started here
// runs in a process group of its own and is killed when a test ends.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.hpp"
#include "support/png_file.hpp"

namespace vtx {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::ChildProcess;
using test::find_in_path;

constexpr std::uint32_t black = 0x000000;

std::string file_text(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// What a person sees of the mesh in a screenshot: the picture inside the
// rectangle x, y, w, h, as the count of pixels that are not black and the
// colours they take.
struct MeshSeen {
  std::size_t drawn = 0;
  std::set<std::uint32_t> colours;
};

MeshSeen mesh_in(const test::RgbImage& shot, int x0, int y0, int w, int h) {
  MeshSeen seen;
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) {
      const std::uint32_t c = shot.at(x, y);
      if (c == black) continue;
      ++seen.drawn;
      seen.colours.insert(c);
    }
  }
  return seen;
}

class GivenWindowEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    xvfb_path_ = find_in_path("Xvfb");
    import_path_ = find_in_path("import");
    if (!xvfb_path_ || !import_path_) {
      GTEST_SKIP() << "Xvfb or import (imagemagick) is not installed";
    }
    char pattern[] = "/tmp/vortenix-given-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    const std::optional<std::string> display = test::start_virtual_display(
        xvfb_, *xvfb_path_, "800x600x24", base_environment(), dir_ + "/xvfb.log");
    ASSERT_TRUE(display) << "the virtual display did not start";
    display_ = *display;
  }

  void TearDown() override {
    program_.kill_group();
    holder_.kill_group();
    xvfb_.kill_group();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  static std::vector<std::string> base_environment() {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string_view entry(*e);
      if (entry.starts_with("DISPLAY=") || entry.starts_with("WAYLAND_DISPLAY=") ||
          entry.starts_with("SDL_") || entry.starts_with("VORTENIX_") ||
          entry.starts_with("XSCREENSAVER_") || entry.starts_with("ASAN_OPTIONS=")) {
        continue;
      }
      env.emplace_back(entry);
    }
    // The system libraries under the window library keep some allocations
    // to the end of the process; see window_e2e_test.cpp.
    env.emplace_back("ASAN_OPTIONS=detect_leaks=0");
    return env;
  }

  std::vector<std::string> environment() const {
    std::vector<std::string> env = base_environment();
    env.emplace_back("DISPLAY=" + display_);
    env.emplace_back("SDL_AUDIODRIVER=dummy");
    return env;
  }

  // Opens the helper's window; its number.
  std::string open_helper_window(int width, int height) {
    const std::string out = dir_ + "/holder.out";
    EXPECT_TRUE(holder_.start({std::string(VORTENIX_BIN_DIR) + "/vortenix-test-window",
                               std::to_string(width), std::to_string(height)},
                              environment(), out));
    const auto deadline = Clock::now() + 10s;
    while (Clock::now() < deadline) {
      const std::string text = file_text(out);
      if (text.find('\n') != std::string::npos) return text.substr(0, text.find('\n'));
      std::this_thread::sleep_for(20ms);
    }
    return {};
  }

  void start(const std::string& program, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), std::string(VORTENIX_BIN_DIR) + "/" + program);
    ASSERT_TRUE(program_.start(arguments, environment(), dir_ + "/program.log"));
  }

  std::optional<test::RgbImage> screenshot(const std::string& window, const std::string& name) {
    const std::string path = dir_ + "/" + name + ".png";
    ChildProcess tool;
    if (!tool.start({*import_path_, "-window", window, path}, environment())) return std::nullopt;
    const std::optional<int> status = tool.wait_for(10s);
    if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) return std::nullopt;
    return test::read_png_file(path);
  }

  // SIGTERM; the exit status and how long the program took to end.
  std::pair<std::optional<int>, Clock::duration> terminate() {
    const auto sent = Clock::now();
    program_.signal(SIGTERM);
    const std::optional<int> status = program_.wait_for(5s);
    const auto took = Clock::now() - sent;
    if (!status || !WIFEXITED(*status)) return {std::nullopt, took};
    return {WEXITSTATUS(*status), took};
  }

  // What the program wrote on standard error. In the builds with the
  // address checker, the checker's own one-line note that the program
  // switches stacks (its turns) comes first; it is the checker's, not the
  // program's, and is left out.
  std::string log() const {
    std::string text = file_text(dir_ + "/program.log");
    const std::string note = "WARNING: ASan doesn't fully support makecontext/swapcontext";
    if (text.starts_with("==") && text.find(note) != std::string::npos) {
      const std::size_t line_end = text.find('\n');
      if (line_end != std::string::npos && text.find(note) < line_end) text.erase(0, line_end + 1);
    }
    return text;
  }

  // The window's properties as xprop lists them; empty without xprop.
  std::optional<std::string> properties_of(const std::string& window) {
    const std::optional<std::string> xprop = find_in_path("xprop");
    if (!xprop) return std::nullopt;
    const std::string out = dir_ + "/xprop.out";
    ChildProcess tool;
    if (!tool.start({*xprop, "-id", window}, environment(), out)) return std::nullopt;
    if (!tool.wait_for(10s)) return std::nullopt;
    return file_text(out);
  }

  std::optional<std::string> xvfb_path_;
  std::optional<std::string> import_path_;
  std::string dir_;
  std::string display_;
  ChildProcess xvfb_;
  ChildProcess holder_;
  ChildProcess program_;
};

TEST_F(GivenWindowEndToEnd, DrawsTheMeshIntoAWindowItIsGivenAndEndsAtOnceOnSigterm) {
  // A window wider than 4:3: the picture is 400 x 300 in its middle, with
  // black at both sides where the helper's window was white.
  const std::string window = open_helper_window(600, 300);
  ASSERT_FALSE(window.empty());
  const std::optional<std::string> marks_before = properties_of(window);
  start("vortenix-auto", {"-window-id", window});
  std::this_thread::sleep_for(2s);
  ASSERT_TRUE(program_.running()) << log();
  const std::optional<test::RgbImage> shot = screenshot(window, "mesh");
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->width, 600);
  ASSERT_EQ(shot->height, 300);
  for (const int y : {0, 150, 299}) {
    EXPECT_EQ(shot->at(0, y), black) << "left of the picture, row " << y;
    EXPECT_EQ(shot->at(99, y), black) << "left of the picture, row " << y;
    EXPECT_EQ(shot->at(500, y), black) << "right of the picture, row " << y;
    EXPECT_EQ(shot->at(599, y), black) << "right of the picture, row " << y;
  }
  // The mesh: many pixels in many of the 16 colours, and no white of the
  // helper's window left.
  const MeshSeen seen = mesh_in(*shot, 100, 0, 400, 300);
  EXPECT_GT(seen.drawn, 400u * 300u / 10) << "too little of the mesh";
  EXPECT_GE(seen.colours.size(), 8u);
  EXPECT_EQ(mesh_in(*shot, 0, 0, 100, 300).drawn, 0u);

  const auto [status, took] = terminate();
  EXPECT_EQ(status, 143) << log();
  EXPECT_LT(took, 200ms);
  EXPECT_EQ(log(), "");
  // The display is untouched: the helper's window is still there, with the
  // properties it had.
  EXPECT_TRUE(screenshot(window, "after"));
  EXPECT_TRUE(holder_.running());
  EXPECT_EQ(properties_of(window), marks_before);
}

// A display that stops answering (the X server stopped) leaves the main
// thread waiting inside the window library; SIGTERM still ends the
// program at once with status 143.
TEST_F(GivenWindowEndToEnd, SigtermEndsItAtOnceWhileTheDisplayStalls) {
  const std::string window = open_helper_window(400, 300);
  ASSERT_FALSE(window.empty());
  start("vortenix-auto", {"-window-id", window});
  std::this_thread::sleep_for(1s);
  ASSERT_TRUE(program_.running()) << log();
  xvfb_.signal(SIGSTOP);
  std::this_thread::sleep_for(300ms);
  const auto [status, took] = terminate();
  xvfb_.signal(SIGCONT);
  EXPECT_EQ(status, 143);
  EXPECT_LT(took, 400ms);
}

TEST_F(GivenWindowEndToEnd, FollowsTheWindowsNewSize) {
  const std::string window = open_helper_window(400, 300);
  ASSERT_FALSE(window.empty());
  start("vortenix-fill", {"--window-id=" + window});
  std::this_thread::sleep_for(1s);
  const std::optional<std::string> xdotool = find_in_path("xdotool");
  if (!xdotool) GTEST_SKIP() << "xdotool is not installed";
  ChildProcess resize;
  ASSERT_TRUE(resize.start({*xdotool, "windowsize", window, "300", "500"}, environment()));
  ASSERT_TRUE(resize.wait_for(10s));
  std::this_thread::sleep_for(700ms);
  const std::optional<test::RgbImage> shot = screenshot(window, "resized");
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->width, 300);
  ASSERT_EQ(shot->height, 500);
  // 300 x 225 in the middle: rows 137 to 361.
  EXPECT_EQ(mesh_in(*shot, 0, 0, 300, 137).drawn, 0u);
  EXPECT_EQ(mesh_in(*shot, 0, 363, 300, 137).drawn, 0u);
  EXPECT_GT(mesh_in(*shot, 0, 137, 300, 225).drawn, 1000u);
  EXPECT_EQ(terminate().first, 143);
}

TEST_F(GivenWindowEndToEnd, DrawsOnTheRootWindow) {
  start("vortenix", {"-root"});
  std::this_thread::sleep_for(2s);
  ASSERT_TRUE(program_.running()) << log();
  const std::optional<test::RgbImage> shot = screenshot("root", "root");
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->width, 800);
  ASSERT_EQ(shot->height, 600);
  const MeshSeen seen = mesh_in(*shot, 0, 0, 800, 600);
  EXPECT_GT(seen.drawn, 800u * 600u / 20);
  EXPECT_GE(seen.colours.size(), 6u);
  EXPECT_EQ(terminate().first, 143);
}

TEST_F(GivenWindowEndToEnd, AWindowThatIsNotThereOrGoesAwayEndsWithOneLine) {
  start("vortenix-auto", {"-window-id", "0x3fffff0"});
  const std::optional<int> status = program_.wait_for(10s);
  ASSERT_TRUE(status && WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 1);
  EXPECT_EQ(log(),
            "vortenix-auto: cannot draw into the window 0x3fffff0: the window 67108848 does not "
            "exist on the display (DISPLAY=" +
                display_ + ")\n");

  const std::string window = open_helper_window(320, 240);
  ASSERT_FALSE(window.empty());
  ChildProcess second;
  ASSERT_TRUE(second.start({std::string(VORTENIX_BIN_DIR) + "/vortenix-auto", "-window-id", window},
                           environment(), dir_ + "/program.log"));
  std::this_thread::sleep_for(1s);
  ASSERT_TRUE(second.running());
  holder_.kill_group();
  const std::optional<int> gone = second.wait_for(10s);
  ASSERT_TRUE(gone && WIFEXITED(*gone));
  EXPECT_EQ(WEXITSTATUS(*gone), 1);
  char hex[32];
  std::snprintf(hex, sizeof hex, "0x%lx", std::stoul(window));
  EXPECT_EQ(log(),
            "vortenix-auto: the window " + std::string(hex) + " went away; the program ends\n");
}

// vortenix pauses every 100 frames until a key comes; in demo mode the
// host gives it. At 1000 frames a second with one-second pauses a cycle is
// 1.1 s, and after 3.5 s the program is past its third pause (frame 300):
// over the next 1.5 s the picture still changes.
TEST_F(GivenWindowEndToEnd, VortenixInDemoModePassesItsPausesWithoutAKey) {
  start("vortenix", {"--demo", "-speed", "1000", "-demo-pause", "1"});
  std::this_thread::sleep_for(3500ms);
  ASSERT_TRUE(program_.running()) << log();
  std::optional<test::RgbImage> last = screenshot("root", "demo0");
  ASSERT_TRUE(last);
  int changes = 0;
  for (int i = 1; i <= 6; ++i) {
    std::this_thread::sleep_for(250ms);
    std::optional<test::RgbImage> shot = screenshot("root", "demo" + std::to_string(i));
    ASSERT_TRUE(shot);
    if (shot->rgb != last->rgb) ++changes;
    last = std::move(shot);
  }
  EXPECT_GE(changes, 2) << "the picture no longer changes";
  EXPECT_EQ(terminate().first, 143);
}

}  // namespace
}  // namespace vtx
