// The terminal version in real terminals on a virtual X display, looked at
// as a person would: xterm with its VT340 setting and mlterm (sixel
// images), kitty (its graphics protocol, with Mesa's software OpenGL). A
// screenshot of the window shows the picture's one-pixel lines as thin
// lines at 4:3 and no stray characters beside it, and the terminal's
// settings are the same after the program as before. Each terminal is
// skipped when it is not installed, all of them when Xvfb, xdotool or
// import (imagemagick) is not.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/child_process.hpp"
#include "support/png_file.hpp"
#include "support/terminal_record.hpp"

namespace vtx {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using test::read_file;

bool wait_for(const std::function<bool()>& ready, std::chrono::milliseconds limit = 15s) {
  return test::wait_until(ready, limit);
}

constexpr std::uint32_t black = 0x000000;

// The picture's white (colour 15) as the sixel palette gives it: about.
bool near_white(std::uint32_t c) {
  return (c >> 16 & 0xFF) >= 0xE0 && (c >> 8 & 0xFF) >= 0xE0 && (c & 0xFF) >= 0xE0;
}

// A run of pixels along a line of the screenshot.
struct PixelRun {
  int start = -1;  // -1: none found
  int length = 0;
};

// Along the pixels at(0), at(1), ... at(count - 1): past the leading
// pixels that are not black (the terminal's margin), past the black ones
// (the picture's edge), the first run of pixels of one colour that is not
// black: the picture's outermost line. (A box of the mesh that runs right
// beside the border in another colour is no part of the border's line.)
PixelRun first_line(int count, const std::function<std::uint32_t(int)>& at) {
  int i = 0;
  while (i < count && at(i) != black) ++i;
  while (i < count && at(i) == black) ++i;
  PixelRun run{i < count ? i : -1, 0};
  const std::uint32_t colour = i < count ? at(i) : black;
  while (i < count && at(i) == colour) {
    ++run.length;
    ++i;
  }
  return run;
}

// A terminal emulator and how it is started.
struct TerminalKind {
  const char* name;
  const char* emulator;  // the program
  // Its arguments before the command, for a window with this title.
  std::vector<std::string> (*arguments)(const std::string& title);
  // How long after ENTER the screenshot is taken (later, the mesh's boxes
  // crowd the border's top line).
  std::chrono::milliseconds settle;
  // The program runs in tmux (allow-passthrough on) in the emulator.
  bool through_tmux = false;
};

std::vector<std::string> xterm_arguments(const std::string& title) {
  return {"-ti",       "vt340",
          "-xrm",      "XTerm*decTerminalID: vt340",
          "-xrm",      "XTerm*numColorRegisters: 256",
          "-geometry", "120x42",
          "-title",    title};
}

const TerminalKind terminal_kinds[] = {
    {"xterm", "xterm", xterm_arguments, 700ms},
    // kitty draws through OpenGL: software rendering under Xvfb.
    {"kitty", "kitty",
     [](const std::string& title) {
       return std::vector<std::string>{
           "-T", title, "-o", "initial_window_width=1100", "-o", "initial_window_height=800"};
     },
     1500ms},
    {"mlterm", "mlterm",
     [](const std::string& title) {
       return std::vector<std::string>{"-T", title, "-g", "120x42", "--sb=false"};
     },
     1000ms},
    // Sixel images from inside tmux, through its passthrough.
    {"tmux_in_xterm", "xterm", xterm_arguments, 1000ms, true},
};

// The name GoogleTest looks for to print a parameter.
void PrintTo(const TerminalKind& kind,  // NOLINT(readability-identifier-naming)
             std::ostream* out) {
  *out << kind.name;
}

class RealTerminal : public testing::TestWithParam<TerminalKind> {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", GetParam().emulator, "xdotool", "import", "tmux"}) {
      const auto path = test::find_in_path(tool);
      if (!path && (GetParam().through_tmux || std::string_view(tool) != "tmux")) {
        GTEST_SKIP() << tool << " is not installed";
      }
      paths_.push_back(path.value_or(""));
    }
    char pattern[] = "/tmp/vortenix-xterm-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    start_display();
  }

  void TearDown() override {
    if (!socket_.empty()) {
      test::ChildProcess tmux;
      if (tmux.start({paths_[4], "-L", socket_, "kill-server"}, environment(),
                     dir_.string() + "/tmux.log")) {
        tmux.wait_for(5s);
      }
    }
    xterm_.kill_group();
    xvfb_.kill_group();
    if (!dir_.empty()) {
      std::error_code ignored;
      fs::remove_all(dir_, ignored);
    }
  }

  void start_display() {
    const std::optional<std::string> display = test::start_virtual_display(
        xvfb_, paths_[0], "1280x1024x24", environment(), dir_.string() + "/xvfb.log");
    ASSERT_TRUE(display) << "the virtual display did not start";
    display_ = *display;
  }

  std::vector<std::string> environment() const {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string_view entry(*e);
      if (entry.starts_with("DISPLAY=") || entry.starts_with("VORTENIX_") ||
          entry.starts_with("COLORTERM=") || entry.starts_with("TMUX")) {
        continue;
      }
      env.emplace_back(entry);
    }
    if (!display_.empty()) env.push_back("DISPLAY=" + display_);
    env.emplace_back("LIBGL_ALWAYS_SOFTWARE=1");
    return env;
  }

  std::optional<std::string> tool(const std::vector<std::string>& args) {
    const std::string output = dir_.string() + "/tool.out";
    test::ChildProcess child;
    if (!child.start(args, environment(), output)) return std::nullopt;
    const std::optional<int> status = child.wait_for(10s);
    if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) return std::nullopt;
    return read_file(output);
  }

  std::optional<std::string> xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), paths_[2]);
    return tool(args);
  }

  // Starts program in the terminal (xterm and mlterm: 120 x 42 cells). The
  // shell in it records the settings before and after, the program's
  // process id and its exit status.
  void start(const std::string& program) {
    const std::string bin = std::string(VORTENIX_BIN_DIR) + "/" + program;
    const std::string d = dir_.string();
    std::string script = "stty -g > ";
    script.append(d).append("/before; sh -c 'echo $$ > ").append(d);
    script.append("/pid; exec env VORTENIX_DISPLAY=terminal ").append(bin);
    script.append("'; echo status=$? > ").append(d).append("/status; stty -g > ");
    script.append(d).append("/after");
    title_ = "vortenix-" + std::string(GetParam().name) + "-" + std::to_string(::getpid());
    std::vector<std::string> command{paths_[1]};
    for (std::string& a : GetParam().arguments(title_)) command.push_back(std::move(a));
    command.emplace_back("-e");
    if (GetParam().through_tmux) {
      socket_ = title_;
      const std::string conf = d + "/tmux.conf";
      std::ofstream(conf) << "set -g allow-passthrough on\nset -g status off\n";
      for (const std::string& a : {paths_[4], std::string("-L"), socket_, std::string("-f"), conf,
                                   std::string("new-session")}) {
        command.push_back(a);
      }
    }
    for (const char* a : {"/bin/sh", "-c"}) command.emplace_back(a);
    command.push_back(script);
    ASSERT_TRUE(xterm_.start(command, environment(), d + "/terminal.log"));
    std::optional<std::string> found;
    ASSERT_TRUE(wait_for([&] {
      found = xdotool({"search", "--name", "^" + title_ + "$"});
      return found && !found->empty();
    })) << read_file(dir_ / "terminal.log");
    window_ = found->substr(0, found->find('\n'));
    ASSERT_TRUE(xdotool({"mousemove", "--window", window_, "50", "50"}));
    // Without a window manager the keys go to the window under the
    // pointer; the focus helps, but may be refused while the window maps.
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (xdotool({"windowfocus", window_})) break;
      std::this_thread::sleep_for(100ms);
    }
    std::this_thread::sleep_for(200ms);
  }

  void key(const std::string& name) { ASSERT_TRUE(xdotool({"key", name})); }

  std::optional<test::RgbImage> screenshot() {
    const std::string path = dir_.string() + "/shot.png";
    if (!tool({paths_[3], "-window", window_, path})) return std::nullopt;
    return test::read_png_file(path);
  }

  // The exit status once the program has ended, or -1.
  int exit_status() { return test::recorded_exit_status(dir_, 15s); }
  void expect_settings_restored() { test::expect_settings_restored(dir_); }

  std::vector<std::string> paths_;  // Xvfb, the terminal, xdotool, import, tmux
  std::string socket_;              // tmux's, when the program runs in it
  fs::path dir_;
  std::string display_;
  std::string title_;
  std::string window_;
  test::ChildProcess xvfb_;
  test::ChildProcess xterm_;
};

TEST_P(RealTerminal, TheBorderBoxShowsAsThinLinesAt4By3) {
  start("vortenix-auto");
  // The start prompt, white text in the picture's top-left corner.
  ASSERT_TRUE(wait_for([&] {
    const auto shot = screenshot();
    if (!shot) return false;
    for (int y = 0; y < 30 && y < shot->height; ++y) {
      for (int x = 10; x < 200 && x < shot->width; ++x) {
        if (near_white(shot->at(x, y)) && shot->at(x - 1, y) == black) return true;
      }
    }
    return false;
  })) << "no prompt";
  key("Return");
  std::this_thread::sleep_for(GetParam().settle);
  const auto shot = screenshot();
  ASSERT_TRUE(shot);
  // Each side measured at nine places along it. The frames' boxes may run
  // along the border here and there (at more than half of the places when
  // a busy machine shows a later frame), so the median of where the line
  // starts tells where the border is, and the thinnest of the places that
  // find it there tells its thickness.
  const auto side = [&](bool across, bool from_end, int low, int high) {
    std::vector<PixelRun> runs;
    for (int k = 1; k <= 9; ++k) {
      const int at = low + (high - low) * (k + 2) / 14;
      const int count = across ? shot->width : shot->height;
      runs.push_back(first_line(count, [&](int i) {
        const int along = from_end ? count - 1 - i : i;
        return across ? shot->at(along, at) : shot->at(at, along);
      }));
    }
    std::sort(runs.begin(), runs.end(),
              [](const PixelRun& a, const PixelRun& b) { return a.start < b.start; });
    PixelRun border = runs[4];
    for (const PixelRun& run : runs) {
      if (run.start >= 0 && std::abs(run.start - border.start) <= 1 && run.length < border.length) {
        border = run;
      }
    }
    return border;
  };
  const PixelRun left = side(true, false, 0, shot->height);
  const PixelRun right = side(true, true, 0, shot->height);
  ASSERT_GE(left.start, 0);
  ASSERT_GE(right.start, 0);
  const int box_left = left.start;
  const int box_right = shot->width - 1 - right.start;
  const PixelRun top = side(false, false, box_left, box_right);
  const PixelRun bottom = side(false, true, box_left, box_right);
  ASSERT_GE(top.start, 0);
  ASSERT_GE(bottom.start, 0);
  for (const PixelRun& line : {left, right, top, bottom}) {
    EXPECT_GE(line.length, 1);
    EXPECT_LE(line.length, 3);  // a line one pixel thin in the picture
  }
  // The box spans 621 x 331 of the 640 x 350 pixels; at 4:3 its sides
  // keep the ratio (621 / 640) / (331 / 350) x 4 / 3 = 1.368.
  const double width = box_right - box_left + 1;
  const double height = (shot->height - 1 - bottom.start) - top.start + 1;
  EXPECT_NEAR(width / height, 1.368, 0.03) << width << " x " << height;
  EXPECT_GT(width, 600);  // scaled up to the window, not left small
  // Nothing but the terminal's own background and the picture's black
  // between the window's corner and the box: no stray characters.
  const std::uint32_t margin = shot->at(shot->width - 1, shot->height - 1);
  int stray = 0;
  for (int y = 0; y + 2 < top.start; ++y) {
    for (int x = 0; x + 2 < box_left; ++x)
      stray += shot->at(x, y) != black && shot->at(x, y) != margin;
  }
  EXPECT_EQ(stray, 0);
  if (GetParam().through_tmux) {
    // The picture went through tmux's passthrough: it is no part of the
    // pane's own cells, which hold nothing but spaces.
    test::ChildProcess tmux;
    const std::string pane = dir_.string() + "/pane.txt";
    ASSERT_TRUE(tmux.start({paths_[4], "-L", socket_, "capture-pane", "-p"}, environment(), pane));
    ASSERT_TRUE(tmux.wait_for(5s));
    const std::string text = read_file(pane);
    EXPECT_EQ(text.find_first_not_of(" \n"), std::string::npos) << text;
  }
  key("x");
  EXPECT_EQ(exit_status(), 0);
  expect_settings_restored();
}

TEST_P(RealTerminal, TerminateSignalRestoresTheTerminal) {
  start("vortenix-fill");
  ASSERT_TRUE(wait_for([&] { return !read_file(dir_ / "pid").empty(); }));
  std::this_thread::sleep_for(500ms);
  key("Return");
  std::this_thread::sleep_for(300ms);
  ::kill(std::atoi(read_file(dir_ / "pid").c_str()), SIGTERM);
  EXPECT_EQ(exit_status(), 143);
  expect_settings_restored();
}

INSTANTIATE_TEST_SUITE_P(Terminals, RealTerminal, testing::ValuesIn(terminal_kinds),
                         [](const testing::TestParamInfo<TerminalKind>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace vtx
