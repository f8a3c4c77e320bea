// The built programs' start: a setting with a value it does not take ends
// the program at once with exit status 2 and one line naming the setting.
#include <gtest/gtest.h>

#include <string>

#include "support/command.hpp"

namespace vtx {
namespace {

TEST(Launch, ARefusedSettingEndsWithStatusTwoAndOneLine) {
  const test::CommandResult result = test::run_command(
      "VORTENIX_DISPLAY=term " + std::string(VORTENIX_BIN_DIR) + "/vortenix-auto </dev/null 2>&1");
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.output,
            "vortenix: VORTENIX_DISPLAY=\"term\" is refused: it takes window, terminal or none "
            "(unset: the first that opens)\n");
}

// The environment without a display, and without a controlling terminal
// (setsid). In a sanitizer build the D-Bus library that the window library
// starts keeps allocations to the end of the process; its leak report is
// no line of the program's (every other report still fails).
constexpr const char* without_display =
    "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 "
    "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER ";

// When no display can be used, one line on standard error says why, and
// nothing of the display libraries' own complaints reaches it. The
// program then runs without a display, on standard input (empty here),
// and says so when that input ends.
TEST(Launch, OneLineSaysWhyNoDisplayCanBeUsed) {
  const std::string program = std::string(VORTENIX_BIN_DIR) + "/vortenix-auto";
  const test::CommandResult result =
      test::run_command(std::string(without_display) + "TERM=dumb setsid -w " + program +
                        " </dev/null 2>&1 >/dev/null");
  EXPECT_EQ(result.status, 62);  // "Input past end of file"
  EXPECT_EQ(result.output,
            "vortenix: no window: no graphical display is named (DISPLAY and WAYLAND_DISPLAY "
            "unset); no terminal: the terminal cannot show the picture (TERM=dumb); running "
            "without a display\n"
            "vortenix: the keys come from standard input, which has ended\n");
}

// A display asked for by name that cannot be used ends the program at once
// with one line and status 1, as a refused setting does.
TEST(Launch, ADisplayAskedForThatCannotOpenEndsWithStatusOne) {
  const std::string program = std::string(VORTENIX_BIN_DIR) + "/vortenix-auto";
  const struct {
    std::string environment;
    std::string line;
  } cases[] = {
      {"VORTENIX_DISPLAY=window",
       "no window (VORTENIX_DISPLAY=window): no graphical display is named (DISPLAY and "
       "WAYLAND_DISPLAY unset)"},
      {"VORTENIX_DISPLAY=window DISPLAY=:97531 WAYLAND_DISPLAY=wayland-97531",
       "no window (VORTENIX_DISPLAY=window): the graphical display (DISPLAY=:97531, "
       "WAYLAND_DISPLAY=wayland-97531) cannot be opened"},
      {"VORTENIX_DISPLAY=terminal TERM=dumb",
       "no terminal (VORTENIX_DISPLAY=terminal): the terminal cannot show the picture "
       "(TERM=dumb)"},
  };
  for (const auto& c : cases) {
    const test::CommandResult result =
        test::run_command(std::string(without_display) + c.environment + " setsid -w " + program +
                          " </dev/null 2>&1 >/dev/null");
    EXPECT_EQ(result.status, 1) << c.environment;
    EXPECT_EQ(result.output, "vortenix-auto: " + c.line + "\n") << c.environment;
  }
}

// --help and --version answer on standard output with status 0 and start
// nothing; an argument a program does not take is refused with one line and
// the usage on standard error, status 2.
TEST(Launch, HelpVersionAndRefusedArguments) {
  for (const char* name : {"vortenix", "vortenix-auto", "vortenix-fill", "vortenix-saver"}) {
    const std::string program =
        std::string(without_display) + std::string(VORTENIX_BIN_DIR) + "/" + name;
    const test::CommandResult help = test::run_command(program + " --help </dev/null 2>/dev/null");
    EXPECT_EQ(help.status, 0) << name;
    EXPECT_TRUE(help.output.starts_with("Usage: " + std::string(name) + " [OPTION]...\n"))
        << help.output;
    const test::CommandResult version =
        test::run_command(program + " --version </dev/null 2>/dev/null");
    EXPECT_EQ(version.status, 0) << name;
    EXPECT_EQ(version.output, std::string(name) + " " VORTENIX_VERSION "\n");
    const test::CommandResult refused =
        test::run_command(program + " --nonsense </dev/null 2>&1 >/dev/null");
    EXPECT_EQ(refused.status, 2) << name;
    const std::string first_line = std::string(name) + ": unknown argument \"--nonsense\"\n";
    EXPECT_TRUE(refused.output.starts_with(first_line + "Usage: " + name)) << refused.output;
    const test::CommandResult nothing_out =
        test::run_command(program + " foo </dev/null 2>/dev/null");
    EXPECT_EQ(nothing_out.status, 2) << name;
    EXPECT_EQ(nothing_out.output, "") << name;
  }
}

}  // namespace
}  // namespace vtx
