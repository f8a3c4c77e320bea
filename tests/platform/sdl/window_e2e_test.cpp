// The three programs in a real window on a virtual X display, driven as a
// person would: typing at the prompt, looking at the window, ending with
// the exit key, closing the window, or with SIGTERM. Skipped when the
// virtual display or the X tools are not installed. Every process started
// here runs in a process group of its own and is killed when a test ends.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/child_process.hpp"
#include "support/gif_frames.hpp"
#include "support/png_file.hpp"

#if __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#define VORTENIX_HAVE_XLIB 1
#endif

extern char** environ;

namespace vtx {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using test::find_in_path;
using Child = test::ChildProcess;

struct Rgb8 {
  int r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb8&, const Rgb8&) = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb8& c) {
  char text[16];
  std::snprintf(text, sizeof text, "%02X%02X%02X", c.r, c.g, c.b);
  return out << text;
}

struct Shot {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
  Rgb8 at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

std::optional<Shot> read_png(const std::string& path) {
  std::optional<test::RgbImage> image = test::read_png_file(path);
  if (!image) return std::nullopt;
  return Shot{image->width, image->height, std::move(image->rgb)};
}

#ifdef VORTENIX_HAVE_XLIB
// Asks the window to close, as a window manager's close button does: the
// WM_DELETE_WINDOW message of the window-manager protocol. The X library is
// loaded at run time, so the tests need not link it. False when it failed.
bool send_close_request(const std::string& display, unsigned long window) {
  void* library = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!library) return false;
  const auto open_display =
      reinterpret_cast<Display* (*)(const char*)>(::dlsym(library, "XOpenDisplay"));
  const auto intern_atom =
      reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(::dlsym(library, "XInternAtom"));
  const auto send_event = reinterpret_cast<Status (*)(Display*, Window, Bool, long, XEvent*)>(
      ::dlsym(library, "XSendEvent"));
  const auto close_display = reinterpret_cast<int (*)(Display*)>(::dlsym(library, "XCloseDisplay"));
  bool sent = false;
  if (open_display && intern_atom && send_event && close_display) {
    if (Display* d = open_display(display.c_str())) {
      XEvent event;
      std::memset(&event, 0, sizeof event);
      event.xclient.type = ClientMessage;
      event.xclient.window = window;
      event.xclient.message_type = intern_atom(d, "WM_PROTOCOLS", False);
      event.xclient.format = 32;
      event.xclient.data.l[0] = static_cast<long>(intern_atom(d, "WM_DELETE_WINDOW", False));
      event.xclient.data.l[1] = CurrentTime;
      sent = send_event(d, window, False, NoEventMask, &event) != 0;
      close_display(d);  // flushes the request
    }
  }
  ::dlclose(library);
  return sent;
}
#endif

constexpr Rgb8 black{0, 0, 0};
constexpr Rgb8 blue{0x00, 0x00, 0xAA};

// Whether the text cell at row, column (from 1) of a 1280 x 960 window holds
// any white pixel.
bool cell_has_white(const Shot& shot, int row, int column) {
  const int top = (row - 1) * 14 * 960 / 350;
  const int bottom = row * 14 * 960 / 350;
  for (int y = top; y < bottom; ++y) {
    for (int x = (column - 1) * 16; x < column * 16; ++x) {
      if (shot.at(x, y) == Rgb8{0xFF, 0xFF, 0xFF}) return true;
    }
  }
  return false;
}

class WindowEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    xvfb_path_ = find_in_path("Xvfb");
    xdotool_path_ = find_in_path("xdotool");
    import_path_ = find_in_path("import");
    if (!xvfb_path_ || !xdotool_path_ || !import_path_) {
      GTEST_SKIP() << "Xvfb, xdotool or import (imagemagick) is not installed";
    }
    char pattern[] = "/tmp/vortenix-e2e-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    start_display();
  }

  void TearDown() override {
    program_.kill_group();
    xvfb_.kill_group();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  void start_display() {
    const std::optional<std::string> display = test::start_virtual_display(
        xvfb_, *xvfb_path_, "1344x1024x24", base_environment(), dir_ + "/xvfb.log");
    ASSERT_TRUE(display) << "the virtual display did not start";
    display_ = *display;
  }

  std::vector<std::string> base_environment() const {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string_view entry(*e);
      if (entry.starts_with("DISPLAY=") || entry.starts_with("WAYLAND_DISPLAY=") ||
          entry.starts_with("SDL_") || entry.starts_with("VORTENIX_")) {
        continue;
      }
      env.emplace_back(entry);
    }
    return env;
  }

  std::vector<std::string> environment() const {
    std::vector<std::string> env = base_environment();
    env.push_back("DISPLAY=" + display_);
    env.push_back("VORTENIX_DISPLAY=window");
    env.push_back("SDL_AUDIODRIVER=dummy");
    env.push_back("VORTENIX_SCREENSHOT_DIR=" + dir_);
    // In a sanitizer build, the system libraries under the window library
    // (D-Bus, the X libraries it loads and unloads) keep some allocations
    // to the end of the process; leak checks of the program's own code are
    // the unit tests' business. Every other sanitizer report still fails.
    std::string asan_options = "ASAN_OPTIONS=detect_leaks=0";
    for (auto& entry : env) {
      if (entry.starts_with("ASAN_OPTIONS=")) {
        asan_options = entry + ":detect_leaks=0";
        entry.clear();
      }
    }
    std::erase(env, std::string{});
    env.push_back(asan_options);
    return env;
  }

  // Runs a tool on the display; its output, or empty when it failed or ran
  // out of time.
  std::optional<std::string> tool(std::vector<std::string> args,
                                  std::chrono::milliseconds limit = 10s) {
    const std::string output = dir_ + "/tool.out";
    Child child;
    if (!child.start(args, environment(), output)) return std::nullopt;
    const std::optional<int> status = child.wait_for(limit);
    if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) return std::nullopt;
    std::string text;
    if (std::FILE* f = std::fopen(output.c_str(), "r")) {
      char buffer[256];
      std::size_t n = 0;
      while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
      std::fclose(f);
    }
    return text;
  }

  std::optional<std::string> xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), *xdotool_path_);
    return tool(args);
  }

  // Starts the program and waits for its window, which gets the pointer
  // and the keyboard. input, when given, becomes its standard input.
  void start_program(const std::string& name, int input = -1) {
    ASSERT_TRUE(program_.start({std::string(VORTENIX_BIN_DIR) + "/" + name}, environment(),
                               dir_ + "/program.log", input));
    std::optional<std::string> found;
    const auto deadline = Clock::now() + 20s;
    while (Clock::now() < deadline && program_.running()) {
      // The title is the program's name and its speed.
      found = xdotool({"search", "--name", "^" + name + " - "});
      if (found && !found->empty()) break;
      std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(found && !found->empty()) << "no window titled " << name << "; log:\n" << log();
    window_ = found->substr(0, found->find('\n'));
    ASSERT_TRUE(xdotool({"mousemove", "--window", window_, "100", "100"}));
    ASSERT_TRUE(xdotool({"windowfocus", "--sync", window_}));
  }

  void keys(std::vector<std::string> names) {
    names.insert(names.begin(), {"key", "--delay", "0", "--window", window_});
    ASSERT_TRUE(xdotool(names));
  }

  std::optional<std::pair<int, int>> window_size() {
    const std::optional<std::string> text = xdotool({"getwindowgeometry", "--shell", window_});
    if (!text) return std::nullopt;
    const auto value = [&](const std::string& key) {
      const std::size_t at = text->find(key + "=");
      return at == std::string::npos ? -1 : std::atoi(text->c_str() + at + key.size() + 1);
    };
    return std::pair{value("WIDTH"), value("HEIGHT")};
  }

  std::optional<Shot> screenshot(const std::string& name) {
    const std::string path = dir_ + "/" + name + ".png";
    if (!tool({*import_path_, "-window", window_, path})) return std::nullopt;
    return read_png(path);
  }

  // The exit status once the program has ended within the time.
  std::optional<int> exit_status(std::chrono::milliseconds limit = 15s) {
    const std::optional<int> status = program_.wait_for(limit);
    if (!status || !WIFEXITED(*status)) return std::nullopt;
    return WEXITSTATUS(*status);
  }

  bool window_gone() {
    const std::optional<std::string> found = xdotool({"search", "--name", "^vortenix"});
    return !found || found->empty();
  }

  std::string log() const {
    std::string text;
    if (std::FILE* f = std::fopen((dir_ + "/program.log").c_str(), "r")) {
      char buffer[256];
      std::size_t n = 0;
      while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
      std::fclose(f);
    }
    return text;
  }

  // Checks the border box (10, 10)-(630, 340) of a 1280 x 960 window in
  // one colour: its left, right and bottom edges (the figures never reach
  // them), two window pixels wide or about 2.7 high, and black beside.
  void expect_border(const Shot& shot, Rgb8 colour) {
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 960);
    EXPECT_NE(colour, black);
    for (const int y : {40, 300, 480, 700, 920}) {
      EXPECT_EQ(shot.at(19, y), black) << "left of the left edge, row " << y;
      EXPECT_EQ(shot.at(20, y), colour) << "left edge, row " << y;
      EXPECT_EQ(shot.at(21, y), colour) << "left edge, row " << y;
      EXPECT_EQ(shot.at(22, y), black) << "right of the left edge, row " << y;
      EXPECT_EQ(shot.at(1259, y), black) << "left of the right edge, row " << y;
      EXPECT_EQ(shot.at(1260, y), colour) << "right edge, row " << y;
      EXPECT_EQ(shot.at(1261, y), colour) << "right edge, row " << y;
      EXPECT_EQ(shot.at(1262, y), black) << "right of the right edge, row " << y;
    }
    // Row 340 of 350 lies at 932.6 to 935.3 of 960: the 4:3 aspect.
    // (Columns right of the pause prompt, which covers x 0 to 215.)
    for (const int x : {500, 800, 1200}) {
      EXPECT_EQ(shot.at(x, 920), black) << "above the bottom edge, column " << x;
      EXPECT_EQ(shot.at(x, 933), colour) << "bottom edge, column " << x;
      EXPECT_EQ(shot.at(x, 934), colour) << "bottom edge, column " << x;
      EXPECT_EQ(shot.at(x, 945), black) << "below the bottom edge, column " << x;
    }
  }

  std::optional<std::string> xvfb_path_;
  std::optional<std::string> xdotool_path_;
  std::optional<std::string> import_path_;
  std::string dir_;
  std::string display_;
  std::string window_;
  Child xvfb_;
  Child program_;
};

// At the default speed of 60 frames a second the first pause comes 1.7 s
// after ENTER: an "e" typed before it ends the frames, the exit prompt
// shows, and one more key ends the program.
TEST_F(WindowEndToEnd, VortenixShowsItsFirstBorderInColourOneAndEndsOnOneE) {
  start_program("vortenix");
  EXPECT_EQ(window_size(), (std::pair{1280, 960}));
  keys({"Return"});
  std::this_thread::sleep_for(500ms);
  keys({"e"});
  std::this_thread::sleep_for(300ms);
  const std::optional<Shot> shot = screenshot("exit-prompt");
  ASSERT_TRUE(shot);
  // The border drawn at start-up is still there (no refresh before the
  // first pause), and "PRESS ANY KEY TO EXIT PROGRAM" fills columns 1 to 29
  // of row 25.
  expect_border(*shot, blue);
  for (const int column : {1, 2, 7, 29}) {
    EXPECT_TRUE(cell_has_white(*shot, 25, column)) << "column " << column;
  }
  EXPECT_FALSE(cell_has_white(*shot, 25, 31));
  ASSERT_TRUE(program_.running()) << "ended before the exit prompt's key";
  keys({"space"});
  EXPECT_EQ(exit_status(), 0) << log();
  EXPECT_TRUE(window_gone());
}

// How many pixels of a 1280 x 960 window are not black; of those, how many
// are not black in later too.
std::pair<int, int> drawn_and_kept(const Shot& earlier, const Shot& later) {
  int drawn = 0;
  int kept = 0;
  for (int y = 0; y < earlier.height; ++y) {
    for (int x = 0; x < earlier.width; ++x) {
      if (earlier.at(x, y) == black) continue;
      ++drawn;
      kept += later.at(x, y) != black;
    }
  }
  return {drawn, kept};
}

// At the default speed the mesh builds up visibly: two pictures 0.4 s apart
// in the first cycle of 150 frames (2.5 s) show the same start-up border,
// and the later one holds the earlier one's outlines and more of them.
// (Figures drawn in colour 0 erase a little of what was there: some 5 %.)
TEST_F(WindowEndToEnd, VortenixAutoBuildsItsMeshAtAWatchableSpeed) {
  start_program("vortenix-auto");
  keys({"Return"});
  std::this_thread::sleep_for(600ms);
  const std::optional<Shot> earlier = screenshot("earlier");
  std::this_thread::sleep_for(400ms);
  const std::optional<Shot> later = screenshot("later");
  ASSERT_TRUE(earlier && later);
  expect_border(*earlier, blue);
  expect_border(*later, blue);
  const auto [drawn, kept] = drawn_and_kept(*earlier, *later);
  const int drawn_later = drawn_and_kept(*later, *later).first;
  EXPECT_GT(kept, drawn * 8 / 10) << drawn << " drawn, " << kept << " kept";
  EXPECT_GT(drawn_later, drawn + drawn / 10) << "earlier " << drawn << ", later " << drawn_later;
  keys({"x"});
  EXPECT_EQ(exit_status(), 0) << log();
}

TEST_F(WindowEndToEnd, VortenixAutoTakesTypedTextAndRunsUntilAnyKey) {
  start_program("vortenix-auto");
  // The 44-character prompt leaves typing to start in column 45.
  keys({"x", "y"});
  std::this_thread::sleep_for(500ms);
  const std::optional<Shot> typed = screenshot("typed");
  ASSERT_TRUE(typed);
  EXPECT_TRUE(cell_has_white(*typed, 1, 44));  // the prompt's last character
  EXPECT_TRUE(cell_has_white(*typed, 1, 45));
  EXPECT_TRUE(cell_has_white(*typed, 1, 46));
  EXPECT_FALSE(cell_has_white(*typed, 1, 48));
  keys({"BackSpace", "BackSpace"});
  std::this_thread::sleep_for(500ms);
  const std::optional<Shot> erased = screenshot("erased");
  ASSERT_TRUE(erased);
  EXPECT_FALSE(cell_has_white(*erased, 1, 46));
  keys({"Return"});
  std::this_thread::sleep_for(1s);
  const std::optional<Shot> shot = screenshot("running");
  ASSERT_TRUE(shot);
  // The border is redrawn at every refresh in the colour of the frame
  // before; the picture is handed over between frames, so all three edges
  // have the same colour.
  expect_border(*shot, shot->at(20, 480));
  ASSERT_TRUE(program_.running());
  keys({"x"});
  EXPECT_EQ(exit_status(), 0) << log();
  EXPECT_TRUE(window_gone());
}

// With the keys on a pipe that has sent ENTER and nothing more yet, the
// program waits in a read of its standard input: the window shows what it
// drew before the wait, the border box.
TEST_F(WindowEndToEnd, RedirectedInputThatWaitsStillShowsThePicture) {
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  start_program("vortenix-auto", fds[0]);
  ::close(fds[0]);
  ASSERT_EQ(::write(fds[1], "\n", 1), 1);
  std::this_thread::sleep_for(1s);
  const std::optional<Shot> shot = screenshot("waiting");
  ASSERT_TRUE(shot);
  expect_border(*shot, blue);
  EXPECT_TRUE(program_.running());
  ASSERT_EQ(::write(fds[1], "x", 1), 1);
  ::close(fds[1]);
  EXPECT_EQ(exit_status(), 0) << log();
}

TEST_F(WindowEndToEnd, VortenixFillSavesAScreenshotOnPrintScreen) {
  start_program("vortenix-fill");
  keys({"Return"});
  std::this_thread::sleep_for(500ms);
  keys({"Print"});
  std::optional<std::filesystem::path> saved;
  for (int i = 0; i < 50 && !saved; ++i) {
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("vortenix-2") && name.ends_with(".png")) saved = entry.path();
    }
    std::this_thread::sleep_for(100ms);
  }
  ASSERT_TRUE(saved) << log();
  std::this_thread::sleep_for(200ms);  // let the file be written completely
  const std::optional<Shot> picture = read_png(saved->string());
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 1280);
  EXPECT_EQ(picture->height, 960);
  // The program did not see the key: it still runs.
  EXPECT_TRUE(program_.running());
  keys({"x"});
  EXPECT_EQ(exit_status(), 0) << log();
}

// Without a window manager nothing keeps to the window's size hints: the
// window itself grows back to its smallest size, 640 x 480.
TEST_F(WindowEndToEnd, TheWindowKeepsItsSmallestSize) {
  start_program("vortenix-auto");
  ASSERT_TRUE(xdotool({"windowsize", window_, "300", "200"}));
  std::optional<std::pair<int, int>> size;
  for (int i = 0; i < 50; ++i) {
    size = window_size();
    if (size == std::pair{640, 480}) break;
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_EQ(size, (std::pair{640, 480}));
  ASSERT_TRUE(xdotool({"windowsize", window_, "1000", "700"}));
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(window_size(), (std::pair{1000, 700}));
  keys({"Return"});
  keys({"x"});
  EXPECT_EQ(exit_status(), 0) << log();
}

// Ctrl+Shift+F5 records about a second of the running mesh at the window's
// pace, the title saying so, and Ctrl+Shift+F5 again saves it. (The X
// server keeps Ctrl+Alt+F5 for switching to a text console and never
// passes it on; the loop's own test gives it as an event.)
TEST_F(WindowEndToEnd, VortenixAutoRecordsASecondOnCtrlShiftF5) {
  start_program("vortenix-auto");
  keys({"Return"});
  std::this_thread::sleep_for(300ms);
  keys({"ctrl+shift+F5"});
  std::this_thread::sleep_for(1s);
  const std::optional<std::string> title = xdotool({"getwindowname", window_});
  keys({"ctrl+shift+F5"});
  ASSERT_TRUE(title);
  EXPECT_TRUE(title->starts_with("vortenix-auto - ") && title->ends_with(" - recording\n"))
      << *title;
  std::optional<std::filesystem::path> saved;
  for (int i = 0; i < 50 && !saved; ++i) {
    if (log().find("recording saved as ") != std::string::npos) {
      for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
        if (entry.path().extension() == ".gif") saved = entry.path();
      }
    }
    std::this_thread::sleep_for(100ms);
  }
  ASSERT_TRUE(saved) << log();
  EXPECT_TRUE(saved->filename().string().starts_with("vortenix-2")) << *saved;
  const test::GifFile gif = test::read_gif(saved->string());
  ASSERT_TRUE(gif.read) << gif.error;
  EXPECT_EQ(gif.width, 640);
  EXPECT_EQ(gif.height, 480);  // at 4:3, as the screenshots
  // Each picture the window showed, kept as long as it was shown: up to 60
  // a second, fewer when a busy machine presents less often, but always a
  // moving picture rather than a still.
  EXPECT_GE(gif.frames.size(), 5u);
  int shown_cs = 0;
  for (const test::GifFrame& frame : gif.frames) shown_cs += frame.delay_cs;
  EXPECT_GE(shown_cs, 80);
  EXPECT_LE(shown_cs, 200);
  // The mesh grows over the recording, inside the blue border of the start.
  ASSERT_FALSE(gif.frames.empty());
  const Picture& first = gif.frames.front().picture;
  const Picture& last = gif.frames.back().picture;
  const auto drawn = [](const Picture& p) {
    return std::count_if(p.begin(), p.end(), [](std::uint8_t c) { return c != 0; });
  };
  EXPECT_GT(drawn(last), drawn(first));
  EXPECT_EQ(last[100 * screen_width_px + 10], 1);
  EXPECT_TRUE(program_.running());
  const std::optional<std::string> after = xdotool({"getwindowname", window_});
  ASSERT_TRUE(after);
  EXPECT_EQ(after->find("recording"), std::string::npos) << *after;
  keys({"x"});
  EXPECT_EQ(exit_status(), 0) << log();
}

TEST_F(WindowEndToEnd, ClosingTheWindowEndsTheProgramInOrder) {
#ifndef VORTENIX_HAVE_XLIB
  GTEST_SKIP() << "the X library's header is not installed";
#else
  start_program("vortenix");
  keys({"Return"});
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(send_close_request(display_, std::stoul(window_)));
  EXPECT_EQ(exit_status(), 0) << log();
  EXPECT_TRUE(window_gone());
#endif
}

// The window destroyed from outside, as a killed or misbehaving client
// does: every later request on it fails, and the program still gets its
// orderly end, in the frame loop and at the prompt alike.
TEST_F(WindowEndToEnd, AWindowDestroyedFromOutsideInTheFrameLoopEndsInOrder) {
  start_program("vortenix-auto");
  keys({"Return"});
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(xdotool({"windowclose", window_}));
  EXPECT_EQ(exit_status(), 0) << log();
}

TEST_F(WindowEndToEnd, AWindowDestroyedFromOutsideAtThePromptEndsInOrder) {
  start_program("vortenix");
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(xdotool({"windowclose", window_}));
  EXPECT_EQ(exit_status(), 0) << log();
}

TEST_F(WindowEndToEnd, SigtermEndsWithStatus143) {
  start_program("vortenix-auto");
  keys({"Return"});
  std::this_thread::sleep_for(300ms);
  program_.signal(SIGTERM);
  EXPECT_EQ(exit_status(), 143) << log();
  EXPECT_TRUE(window_gone());
}

// The X server goes away: the program gets its orderly end, as when its
// window is closed, in the frame loop and at the start prompt alike.
TEST_F(WindowEndToEnd, LosingTheDisplayInTheFrameLoopEndsInOrder) {
  start_program("vortenix-auto");
  keys({"Return"});
  std::this_thread::sleep_for(300ms);
  xvfb_.signal(SIGTERM);
  EXPECT_EQ(exit_status(), 0) << log();
}

// The X server ends (killed outright) while the window records: the
// recording is finished and saved before the process ends, and says so.
TEST_F(WindowEndToEnd, LosingTheDisplayWhileRecordingSavesTheRecording) {
  start_program("vortenix-auto");
  keys({"Return"});
  std::this_thread::sleep_for(300ms);
  keys({"ctrl+shift+F5"});
  std::this_thread::sleep_for(700ms);
  xvfb_.signal(SIGKILL);
  EXPECT_EQ(exit_status(), 0) << log();
  EXPECT_NE(log().find("the connection to the graphical display was lost"), std::string::npos)
      << log();
  EXPECT_NE(log().find("recording saved as " + dir_ + "/vortenix-"), std::string::npos) << log();
  std::vector<std::filesystem::path> recordings;
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
    const std::string name = entry.path().filename().string();
    EXPECT_FALSE(name.ends_with(".part")) << name;
    if (entry.path().extension() == ".gif") recordings.push_back(entry.path());
  }
  ASSERT_EQ(recordings.size(), 1u) << log();
  const test::GifFile gif = test::read_gif(recordings.front().string());
  ASSERT_TRUE(gif.read) << gif.error;
  EXPECT_GE(gif.frames.size(), 3u);
}

TEST_F(WindowEndToEnd, LosingTheDisplayAtThePromptEndsInOrder) {
  start_program("vortenix");
  std::this_thread::sleep_for(300ms);
  xvfb_.signal(SIGTERM);
  EXPECT_EQ(exit_status(), 0) << log();
}

TEST_F(WindowEndToEnd, SigintAtThePromptEndsWithStatus130) {
  start_program("vortenix");
  program_.signal(SIGINT);
  EXPECT_EQ(exit_status(), 130) << log();
}

}  // namespace
}  // namespace vtx
