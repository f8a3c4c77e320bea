// The block symbol choice for an 8 x 8 patch of picture colours.
#include <gtest/gtest.h>

#include <functional>

#include "platform/terminal/symbol_choice.hpp"

namespace vtx {
namespace {

SymbolPatch patch_of(const std::function<std::uint8_t(int column, int row)>& colour) {
  SymbolPatch patch{};
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 8; ++c) patch[static_cast<std::size_t>(r * 8 + c)] = colour(c, r);
  }
  return patch;
}

TEST(SymbolChoice, TheShapeThatSplitsThePatchIntoItsColours) {
  const struct {
    const char* what;
    std::function<std::uint8_t(int, int)> colour;
    SymbolChoice expected;
  } cases[] = {
      {"one colour", [](int, int) { return 3; }, {U' ', 0, 3}},
      {"upper half", [](int, int r) { return r < 4 ? 14 : 1; }, {U'\u2580', 14, 1}},
      // The lower half is the upper half with the colours swapped.
      {"lower half", [](int, int r) { return r < 4 ? 1 : 14; }, {U'\u2580', 1, 14}},
      {"a line one column wide at the left",
       [](int c, int) { return c == 0 ? 12 : 0; },
       {U'\u258F', 12, 0}},
      {"a line two rows high at the bottom",
       [](int, int r) { return r >= 6 ? 10 : 0; },
       {U'\u2582', 10, 0}},
      {"upper right quadrant",
       [](int c, int r) { return c >= 4 && r < 4 ? 5 : 0; },
       {U'\u259D', 5, 0}},
      {"diagonal quadrants",
       [](int c, int r) { return (c < 4) == (r < 4) ? 9 : 2; },
       {U'\u259A', 9, 2}},
      // A third colour cannot be shown: the two most common win.
      {"three colours",
       [](int c, int r) { return c == 7 && r == 7 ? 4
                                 : c < 4          ? 15
                                                  : 0; },
       {U'\u258C', 15, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(choose_symbol(patch_of(c.colour)), c.expected) << c.what;
}

}  // namespace
}  // namespace vtx
