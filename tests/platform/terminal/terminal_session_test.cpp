// The programs on a terminal, driven as a person would through tmux: the
// picture, the keys, the exit status, and the terminal settings put back.
// Skipped when tmux is not installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/font.hpp"
#include "support/command.hpp"
#include "support/terminal_record.hpp"

namespace vtx {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string run(const std::string& command) {
  return test::run_command(command).output;
}

using test::read_file;

bool font_has_glyphs() {
  for (const auto row : glyph_table()['P']) {
    if (row != 0) return true;
  }
  return false;
}

// One tmux server of its own, with one 80 x 25 pane running a program.
class TerminalSession : public testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is missing";
    static int serial = 0;
    socket_ = "vtx-test-" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
    dir_ = fs::temp_directory_path() / socket_;
    fs::create_directories(dir_);
  }

  void TearDown() override {
    if (socket_.empty()) return;
    tmux("kill-server");
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  std::string tmux(const std::string& arguments) {
    return run("tmux -L " + socket_ + " -f /dev/null " + arguments + " 2>/dev/null");
  }

  // Starts program in the pane. The pane's shell records the settings
  // before and after, the program's process id and its exit status. It
  // runs the program as a job of its own (set -m), as an interactive shell
  // does, so that a stop signal really stops it.
  // input, when given, is a command whose output becomes standard input.
  void start(const std::string& program, const std::string& environment = "",
             const std::string& input = "") {
    const std::string bin = std::string(VORTENIX_BIN_DIR) + "/" + program;
    const std::string d = dir_.string();
    const std::string feed = input.empty() ? "" : input + " | ";
    const std::string script =
        "set -m; ulimit -c 0; (stty -g > " + d + "/before; " + feed + "sh -c 'echo \\$\\$ > " + d +
        "/pid; exec env VORTENIX_DISPLAY=terminal " + environment + " " + bin +
        "'; echo status=\\$? > " + d + "/status; stty -g > " + d + "/after); sleep 60";
    tmux("-u new-session -d -x 80 -y 25 \"" + script + "\"");
    ASSERT_TRUE(wait_for([&] { return picture_shown(); })) << "the program never drew its picture";
  }

  // The program's picture is on the pane (the shell's screen has no colours).
  bool picture_shown() { return capture_colours().find("\x1b[48;") != std::string::npos; }

  std::string capture_text() { return tmux("capture-pane -p"); }
  std::string capture_colours() { return tmux("capture-pane -p -e"); }
  void keys(const std::string& names) { tmux("send-keys " + names); }
  void signal_program(const std::string& name) {
    run("kill -" + name + " " + read_file(dir_ / "pid"));
  }
  std::string pane_settings() {
    const std::string tty = tmux("display-message -p '#{pane_tty}'");
    return run("stty -g -F " + tty.substr(0, tty.find('\n')));
  }

  static bool wait_for(const std::function<bool()>& ready, std::chrono::milliseconds limit = 20s) {
    return test::wait_until(ready, limit);
  }

  // The exit status once the program has ended, or -1.
  int exit_status() { return test::recorded_exit_status(dir_, 20s); }
  void expect_settings_restored() { test::expect_settings_restored(dir_); }

  // Colour 1 (blue) of the border, as foreground or background.
  bool border_shown() {
    const std::string c = capture_colours();
    return c.find("38;2;0;0;170m") != std::string::npos ||
           c.find("48;2;0;0;170m") != std::string::npos;
  }

  // The border box (10, 10)-(630, 340) as the 80 x 25 pane shows it:
  // block symbols in the first row from the second column on, then on each
  // row one in the second column and one in the 79th, with nothing
  // between (whichever symbols the terminal version picks).
  bool border_box_drawn() {
    std::istringstream text(capture_text());
    std::vector<std::u32string> rows;
    for (std::string row; std::getline(text, row);) rows.push_back(code_points(row));
    if (rows.size() < 24 || rows[0].size() < 72) return false;
    for (std::size_t c = 1; c < 72; ++c) {
      if (rows[0][c] == U' ') return false;
    }
    for (std::size_t r = 1; r < 23; ++r) {
      const std::u32string& row = rows[r];
      if (row.size() != 79 || row[0] != U' ' || row[1] == U' ' || row[78] == U' ') return false;
      if (row.substr(2, 76) != std::u32string(76, U' ')) return false;
    }
    return true;
  }

  // The characters of UTF-8 text.
  static std::u32string code_points(const std::string& text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
      const auto byte = static_cast<unsigned char>(text[i]);
      const int length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
      char32_t c = length == 1 ? byte : byte & (0x7F >> length);
      for (int k = 1; k < length && i + k < text.size(); ++k) {
        c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
      }
      out += c;
      i += static_cast<std::size_t>(length);
    }
    return out;
  }

  std::string socket_;
  fs::path dir_;
};

TEST_F(TerminalSession, AutoShowsThePromptAnimatesAfterEnterAndEndsOnAnyKey) {
  start("vortenix-auto");
  if (font_has_glyphs()) {
    EXPECT_TRUE(wait_for([&] {
      return capture_text().find("Press any key to end; press <ENTER> to start") == 0;
    })) << capture_text();
    // White text (colour 15) on black (colour 0).
    EXPECT_TRUE(std::regex_search(capture_colours(),
                                  std::regex("\x1b\\[38;2;255;255;255m(\x1b\\[48;2;0;0;0m)?Press")))
        << capture_colours();
  }
  keys("Enter");
  EXPECT_TRUE(wait_for([&] { return border_shown(); })) << capture_colours();
  keys("x");
  EXPECT_EQ(exit_status(), 0);
  expect_settings_restored();
  // The pane's title is still the one tmux gave it (the host's name): no
  // query that tmux keeps as a title reached it.
  EXPECT_EQ(tmux("display -p '#{pane_title}'"), tmux("display -p '#{host}'"));
}

TEST_F(TerminalSession, ATypedCharacterStaysVisibleUnderTheLineEditorsCursor) {
  start("vortenix-auto");
  if (!font_has_glyphs()) GTEST_SKIP() << "text cannot be read back without the font";
  keys("a b Left");
  const std::string prompt = "Press any key to end; press <ENTER> to start";
  EXPECT_TRUE(wait_for([&] { return capture_text().rfind(prompt + "ab\n", 0) == 0; }))
      << capture_text();
  // The b under the cursor, black on white.
  EXPECT_TRUE(wait_for([&] {
    return std::regex_search(capture_colours(),
                             std::regex("\x1b\\[38;2;0;0;0m\x1b\\[48;2;255;255;255mb|"
                                        "\x1b\\[48;2;255;255;255m\x1b\\[38;2;0;0;0mb"));
  })) << capture_colours();
  keys("Enter");
  EXPECT_TRUE(wait_for([&] { return border_shown(); }));
  keys("x");
  EXPECT_EQ(exit_status(), 0);
  expect_settings_restored();
}

TEST_F(TerminalSession, ASmallTerminalSaysWhatTheTextNeeds) {
  start("vortenix-auto");
  tmux("resize-window -x 40 -y 12");
  EXPECT_TRUE(wait_for([&] {
    return capture_text().find("Needs 80 x 25 for text (now 40 x 12)") != std::string::npos;
  })) << capture_text();
  keys("Enter");
  keys("x");
  EXPECT_EQ(exit_status(), 0);
  expect_settings_restored();
}

TEST_F(TerminalSession, VortenixEndsOnEThenAnyKey) {
  start("vortenix");
  keys("Enter");
  EXPECT_TRUE(wait_for([&] { return border_shown(); }));
  // The key that ends a pause, then "e" for the frames after it.
  keys("xe");
  if (font_has_glyphs()) {
    EXPECT_TRUE(wait_for([&] {
      return capture_text().find("PRESS ANY KEY TO EXIT PROGRAM") != std::string::npos;
    })) << capture_text();
  } else {
    std::this_thread::sleep_for(300ms);
  }
  keys("Space");
  EXPECT_EQ(exit_status(), 0);
  expect_settings_restored();
}

TEST_F(TerminalSession, TerminateSignalEndsWithStatus143AndRestores) {
  start("vortenix-fill");
  keys("Enter");
  EXPECT_TRUE(wait_for([&] { return border_shown(); }));
  signal_program("TERM");
  EXPECT_EQ(exit_status(), 143);
  expect_settings_restored();
}

TEST_F(TerminalSession, FatalSignalsRestoreTheTerminalBeforeTheyEndTheProcess) {
  for (const auto& [name, number] : {std::pair{"QUIT", 3}, std::pair{"SEGV", 11}}) {
    TearDown();
    SetUp();
    start("vortenix-auto");
    signal_program(name);
    EXPECT_EQ(exit_status(), 128 + number) << name;
    expect_settings_restored();
    EXPECT_TRUE(wait_for([&] { return !picture_shown(); })) << name;
  }
}

TEST_F(TerminalSession, StopAndContinuePutTheTerminalBackAndTakeItAgain) {
  start("vortenix-auto");
  const std::string raw = pane_settings();
  signal_program("TSTP");
  // Stopped: the shell's settings and screen are back.
  EXPECT_TRUE(wait_for([&] { return pane_settings() == read_file(dir_ / "before"); }))
      << pane_settings();
  EXPECT_TRUE(wait_for([&] { return !picture_shown(); }));
  signal_program("CONT");
  EXPECT_TRUE(wait_for([&] { return pane_settings() == raw; }));
  EXPECT_TRUE(wait_for([&] { return picture_shown(); }));
  keys("Enter");
  EXPECT_TRUE(wait_for([&] { return border_shown(); }));
  keys("q");
  EXPECT_EQ(exit_status(), 0);
  expect_settings_restored();
}

TEST_F(TerminalSession, BreakAtThePromptShowsTheKeyPromptAndRepeatsTheReport) {
  start("vortenix-auto");
  keys("C-c");
  const bool readable = font_has_glyphs();
  if (readable) {
    EXPECT_TRUE(wait_for([&] {
      return capture_text().find("Hit any key to return to system") != std::string::npos;
    })) << capture_text();
  } else {
    std::this_thread::sleep_for(300ms);  // text cannot be read back without the font
  }
  EXPECT_EQ(read_file(dir_ / "status"), "");  // waiting for the key
  keys("Space");
  EXPECT_EQ(exit_status(), 0);
  expect_settings_restored();
  if (readable) {
    // The report is repeated on the shell's screen once the picture is gone.
    EXPECT_NE(capture_text().find("*Break*"), std::string::npos) << capture_text();
  }
}

TEST_F(TerminalSession, RedirectedInputGivesTheKeysWhileTheTerminalShowsThePicture) {
  // ENTER for the start prompt; while the program waits for the next byte
  // the terminal shows its picture, the border box; the x ends it.
  start("vortenix-auto", "", "(printf '\\\\r'; sleep 2; printf x)");
  EXPECT_TRUE(wait_for([&] { return border_box_drawn(); }, 1500ms)) << capture_text();
  EXPECT_EQ(read_file(dir_ / "status"), "");  // still waiting for the x
  EXPECT_EQ(exit_status(), 0);
  expect_settings_restored();
}

TEST_F(TerminalSession, TerminateSignalEndsAProgramWaitingForRedirectedInput) {
  // Without the signal the line that comes after 10 s would end the run
  // with status 0.
  start("vortenix-auto", "", "(sleep 10; echo)");
  signal_program("TERM");
  EXPECT_EQ(exit_status(), 143);
  expect_settings_restored();
}

TEST_F(TerminalSession, ResizedTerminalGetsThePictureLaidOutAgain) {
  start("vortenix-auto");
  keys("Enter");
  EXPECT_TRUE(wait_for([&] { return border_shown(); }));
  // 170 x 52: two cells across and down for each text cell, centred (5
  // columns and 1 row to spare at the top left); the border's top line,
  // at pixel row 10 of text cell (1, 0), is in the pane's third row.
  tmux("resize-window -x 170 -y 52");
  const auto third_row = [&] {
    const std::string text = capture_text();
    const std::size_t first = text.find('\n');
    const std::size_t second = text.find('\n', first + 1);
    const std::size_t third = text.find('\n', second + 1);
    return text.substr(second + 1, third - second - 1);
  };
  EXPECT_TRUE(wait_for([&] { return third_row().find_first_not_of(' ') == 7; })) << capture_text();
  keys("x");
  EXPECT_EQ(exit_status(), 0);
}

TEST_F(TerminalSession, BellRingsOnTheTerminal) {
  start("vortenix-auto");
  EXPECT_EQ(tmux("display-message -p '#{window_bell_flag}'"), "0\n");
  keys("Up");  // the start prompt's editor rings for Up
  EXPECT_TRUE(wait_for([&] { return tmux("display-message -p '#{window_bell_flag}'") == "1\n"; }));
  keys("Enter");
  keys("x");
  EXPECT_EQ(exit_status(), 0);
}

TEST_F(TerminalSession, ColoursFallBackTo256OnRequest) {
  start("vortenix-auto", "VORTENIX_TERMINAL_COLOURS=256");
  keys("Enter");
  // tmux reports a 256-colour code as 38;5;n or 48;5;n.
  EXPECT_TRUE(wait_for([&] { return capture_colours().find(";5;19m") != std::string::npos; }))
      << capture_colours();
  keys("x");
  EXPECT_EQ(exit_status(), 0);
}

}  // namespace
}  // namespace vtx
