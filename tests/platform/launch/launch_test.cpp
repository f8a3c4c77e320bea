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
  EXPECT_EQ(
      result.output,
      "vortenix-auto: VORTENIX_DISPLAY=\"term\" is refused: it takes window, terminal or none "
      "(unset: the first that opens)\n");
}

// When no display can be used, one line on standard error says why, and
// nothing of the display libraries' own complaints reaches it. The
// program then runs without a display, on standard input (empty here),
// and says so when that input ends.
TEST(Launch, OneLineSaysWhyNoDisplayCanBeUsed) {
  const std::string program = std::string(VORTENIX_BIN_DIR) + "/vortenix-auto";
  const struct {
    std::string environment;
    std::string line;
  } cases[] = {
      {"VORTENIX_DISPLAY=window",
       "no window: no graphical display is named (DISPLAY and WAYLAND_DISPLAY unset)"},
      {"VORTENIX_DISPLAY=window DISPLAY=:97531 WAYLAND_DISPLAY=wayland-97531",
       "no window: the graphical display (DISPLAY=:97531, WAYLAND_DISPLAY=wayland-97531) cannot "
       "be opened"},
      {"TERM=dumb",
       "no window: no graphical display is named (DISPLAY and WAYLAND_DISPLAY unset); no "
       "terminal: the terminal cannot show the picture (TERM=dumb)"},
  };
  for (const auto& c : cases) {
    // Without a controlling terminal (setsid), with standard error alone
    // collected. In a sanitizer build the D-Bus library that the window
    // library starts keeps allocations to the end of the process; its leak
    // report is no line of the program's (every other report still fails).
    const test::CommandResult result = test::run_command(
        "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 "
        "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER " +
        c.environment + " setsid -w " + program + " </dev/null 2>&1 >/dev/null");
    EXPECT_EQ(result.status, 62) << c.environment;  // "Input past end of file"
    EXPECT_EQ(result.output,
              "vortenix-auto: " + c.line +
                  "; running without a display\n"
                  "vortenix-auto: the keys come from standard input, which has ended\n")
        << c.environment;
  }
}

}  // namespace
}  // namespace vtx
