// Reaching the terminal outside tmux: the wrapping and the pane's place
// read from the answers.
#include "platform/terminal/tmux_passthrough.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vtx {
namespace {

TEST(TmuxPassthrough, WrapsWithEveryEscapeDoubled) {
  std::string out;
  append_passthrough("\x1bPq#1~\x1b\\", out);
  EXPECT_EQ(out, "\x1bPtmux;\x1b\x1bPq#1~\x1b\x1b\\\x1b\\");
}

TEST(TmuxPassthrough, ThePanesPlaceComesFromTheCursorRightOfItsCorner) {
  const struct {
    const char* what;
    std::string_view answers;
    std::optional<OutsideCell> expected;
    std::string typed;
  } cases[] = {
      // The pane's corner at row 1, column 82 (1-based): the cursor
      // stood at column 83.
      {"a pane on the right", "\x1b[0n\x1b[1;83R", OutsideCell{81, 0}, ""},
      {"the only pane", "\x1b[0n\x1b[1;2R", OutsideCell{0, 0}, ""},
      {"keys typed meanwhile are kept", "a\x1b[0nb\x1b[12;40Rc", OutsideCell{38, 11}, "abc"},
      {"no answer from outside", "\x1b[0n", std::nullopt, ""},
      {"no answer at all", "", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    std::string typed;
    EXPECT_EQ(read_pane_origin(c.answers, typed), c.expected) << c.what;
    EXPECT_EQ(typed, c.typed) << c.what;
  }
}

}  // namespace
}  // namespace vtx
