// paint_tiled: the programs' four disc fills, how tile strings become the
// screen-anchored pattern, background rows and the checks in their order.
#include "gfx/paint_tiled.hpp"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "fill_test_support.hpp"
#include "support/program_end.hpp"

namespace vtx {
namespace {

using fill_test::draw_box_outline;
using fill_test::expected_pattern_colour;
using fill_test::picture_screen;
using fill_test::region_around;
using test::error_of;

// Appends each value separately, so a zero is kept as an ordinary byte and does not end the
// string. The cast lets the table hold values above 127 even where char is signed.
std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (const int v : values) s.push_back(static_cast<char>(v));
  return s;
}

// A tile row takes four bytes, so the 16 bytes here make four rows that repeat down the screen.
const std::string tile0 =
    bytes({195, 129, 60, 126, 102, 66, 90, 94, 94, 90, 66, 102, 126, 60, 129, 195});
const std::string tile1 =
    bytes({69, 82, 169, 138, 83, 164, 107, 144, 237, 49, 204, 51, 74, 176, 109, 170});
// The joined tiles have 8 and 12 rows. They must stay below tile0 and tile1, because
// namespace-scope strings in one source file are initialised in the order of their definitions.
const std::string tile2 = tile0 + tile1;
const std::string tile3 = tile2 + tile0;

// The radius-20 outline around (20, 20): the midpoint steps with their
// eight mirror points, the vertical offsets scaled by 187/256.
std::set<std::pair<int, int>> disc_outline() {
  // Only the eighth of the circle with x <= y is listed. The mirror points below swap and negate
  // the two offsets to get the other seven eighths.
  const std::array<std::pair<int, int>, 15> steps{{{0, 20},
                                                   {1, 20},
                                                   {2, 20},
                                                   {3, 20},
                                                   {4, 20},
                                                   {5, 19},
                                                   {6, 19},
                                                   {7, 19},
                                                   {8, 18},
                                                   {9, 18},
                                                   {10, 17},
                                                   {11, 17},
                                                   {12, 16},
                                                   {13, 15},
                                                   {14, 14}}};
  // Adding 128 before the shift rounds to nearest: s(20) = (3740 + 128) >> 8 = 15, so the outline
  // reaches only from row 5 to row 35 while its columns run from 0 to 40.
  const auto s = [](int v) { return (187 * v + 128) >> 8; };
  std::set<std::pair<int, int>> points;
  for (const auto& [x, y] : steps) {
    const int sx = s(x);
    const int sy = s(y);
    for (const auto& p :
         {std::pair{20 + y, 20 - sx}, std::pair{20 - x, 20 - sy}, std::pair{20 - y, 20 + sx},
          std::pair{20 + x, 20 + sy}, std::pair{20 + x, 20 - sy}, std::pair{20 - y, 20 - sx},
          std::pair{20 - x, 20 + sy}, std::pair{20 + y, 20 + sx}}) {
      // The set drops coinciding mirror points. The 15 steps insert 120 points but only 104
      // differ: the first and last steps give four points each instead of eight, and steps 1 and
      // 2, like steps 5 and 6, share a scaled offset.
      points.insert(p);
    }
  }
  return points;
}

TEST(PaintTiled, ProgramsDiscFillsPaintTheWholeInsideWithItsPattern) {
  const struct {
    const std::string* tile;
    std::int16_t colour;
  } sprites[] = {{&tile0, 9}, {&tile1, 10}, {&tile2, 11}, {&tile3, 12}};
  const auto outline = disc_outline();
  // Checks the outline itself first, so that a wrong disc is not mistaken for a wrong fill.
  ASSERT_EQ(outline.size(), 104u);

  for (const auto& sprite : sprites) {
    SCOPED_TRACE(sprite.colour);
    auto screen = picture_screen();
    const auto c = static_cast<Colour>(sprite.colour);
    for (const auto& [x, y] : outline) screen->canvas.plot_pixel(x, y, c);
    // The region has to be collected before painting, because the pattern may contain the border
    // colour and would then look like part of the outline.
    const auto inside = region_around(*screen, 20, 20, c);
    ASSERT_EQ(inside.size(), 871u);

    FillStatistics statistics;
    screen->state.set_first_point(20, 20);
    paint_tiled(*screen, TextString(*sprite.tile), sprite.colour, nullptr,
                FillOptions{.statistics = &statistics});

    // The model starts at 0 everywhere, so comparing whole pictures also catches paint that leaks
    // out of the disc or damages its outline.
    Picture expected{};
    for (const auto& [x, y] : outline) expected[pixel_offset(x, y)] = c;
    for (const auto& [x, y] : inside) {
      expected[pixel_offset(x, y)] = expected_pattern_colour(*sprite.tile, x, y);
    }
    EXPECT_TRUE(screen->canvas.pixels == expected);
    // The inside covers rows 6 to 34, which is 29 rows, the same as the number of entries
    // expected.
    EXPECT_EQ(statistics.entries_added, 29u);
    EXPECT_LE(statistics.most_entries_held, 2u);
    EXPECT_FALSE(statistics.ended_by_repeat);
    // The fill consumes the first point and leaves the pen on the seed.
    EXPECT_EQ(screen->state.pen, (Point16{20, 20}));
    EXPECT_FALSE(screen->state.first_slot.has_value());
  }
}

TEST(PaintTiled, FirstDiscSquareHasTheKnownColourCounts) {
  auto screen = picture_screen();
  for (const auto& [x, y] : disc_outline()) screen->canvas.plot_pixel(x, y, 9);
  screen->state.set_first_point(20, 20);
  paint_tiled(*screen, TextString(tile0), 9, nullptr);
  std::map<int, int> counts;
  for (int y = 0; y <= 40; ++y) {
    for (int x = 0; x <= 40; ++x) ++counts[screen->canvas.read_pixel(x, y)];
  }
  // The counts add up to 41 * 41 = 1681. Of the 815 zeros, 706 lie outside the disc (1681 - 104 -
  // 871) and 109 are painted pattern pixels; of the 266 nines, 104 are the outline.
  const std::map<int, int> expected{{0, 815}, {1, 28},   {3, 214}, {8, 26},
                                    {9, 266}, {12, 223}, {15, 109}};
  EXPECT_EQ(counts, expected);
}

// Every pixel of the inside of the box (100, 100)-(140, 120) gets the
// pattern colour of its own screen position, wherever the seed lies.
TEST(PaintTiled, TileRowsFollowTheScreenAndShortRowsEndInZeros) {
  // The seeds lie in the middle, near corners and off centre, and two cases share a tile, so a
  // pattern anchored to the seed instead of the screen would fail. With the five-byte tile, odd
  // screen rows use the second row: 0xAA lights x = 102 but not x = 101.
  const struct {
    std::string tile;
    std::int16_t seed_x, seed_y;
  } cases[] = {
      {bytes({0x81, 0x42, 0x24, 0x18}), 120, 110},        // one row: every row alike
      {bytes({0xF0, 0x0F, 0xCC, 0x33, 0xAA}), 101, 101},  // second row: 0xAA, 0, 0, 0
      {bytes({1, 2, 4, 8, 16, 32, 64, 128, 3, 5, 6, 9, 12, 10, 7, 11}), 139, 119},
      {bytes({1, 2, 4, 8, 16, 32, 64, 128, 3, 5, 6, 9, 12, 10, 7, 11}), 105, 102},
      {std::string(255, '\x5A'), 110, 110},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.tile.size() << " bytes, seed " << c.seed_x << "," << c.seed_y);
    auto screen = picture_screen();
    draw_box_outline(*screen, 100, 100, 140, 120, 14);
    screen->state.set_first_point(c.seed_x, c.seed_y);
    paint_tiled(*screen, TextString(c.tile), 14, nullptr);
    // Scans the whole screen, not just the box, so the outline must survive and everything beyond
    // it must still be 0.
    for (int y = 0; y < screen_height_px; ++y) {
      for (int x = 0; x < screen_width_px; ++x) {
        const bool inside = x > 100 && x < 140 && y > 100 && y < 120;
        const bool outline = !inside && x >= 100 && x <= 140 && y >= 100 && y <= 120;
        const Colour want = inside ? expected_pattern_colour(c.tile, x, y) : outline ? 14 : 0;
        ASSERT_EQ(screen->canvas.read_pixel(x, y), want) << x << "," << y;
      }
    }
  }
}

TEST(PaintTiled, ExampleTileRowGivesItsEightColours) {
  const std::string tile = bytes({195, 129, 60, 126});
  // Byte k of a row supplies bit k of the colour, and the leftmost pixel uses the highest bit. At
  // x = 1 the bits of 195, 129, 60 and 126 are 1, 0, 0, 1, which gives 1 + 8 = 9.
  const Colour want[] = {3, 9, 12, 12, 12, 12, 9, 3};
  // Compares the helper with literal colours, which gives the other tests that rely on it a fixed
  // footing.
  for (int x = 0; x < 8; ++x) EXPECT_EQ(expected_pattern_colour(tile, x, 0), want[x]);
  auto screen = picture_screen();
  // The inside is the single row y = 1, x 8 to 15. It must repeat the colours of x 0 to 7, since
  // the pattern has a period of eight pixels and this tile has only one row.
  draw_box_outline(*screen, 7, 0, 16, 2, 5);
  screen->state.set_first_point(8, 1);
  paint_tiled(*screen, TextString(tile), 5, nullptr);
  for (int x = 8; x < 16; ++x) EXPECT_EQ(screen->canvas.read_pixel(x, 1), want[x - 8]) << x;
}

// Row 106 is tile row 0 of four zero bytes and already colour 0, so the
// fill passes it only while that row is background-equal.
TEST(PaintTiled, UnchangedRunsAreContinuedOnlyInBackgroundEqualRows) {
  const std::string tile = bytes({0, 0, 0, 0, 0xFF, 0, 0, 0});
  // With no background the zero row counts as background-equal and the fill crosses it. The last
  // background differs from that row only in its fourth byte, so all four bytes must take part in
  // the comparison.
  const struct {
    std::optional<std::string> background;
    bool whole_box;
  } cases[] = {{std::nullopt, true}, {"\xAA", false}, {bytes({0, 0, 0, 1}), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.background ? "background" : "no background");
    auto screen = picture_screen();
    draw_box_outline(*screen, 100, 100, 140, 120, 7);
    const TextString background(c.background.value_or(""));
    screen->state.set_first_point(110, 105);
    // A null pointer means that no background was given; passing an empty string instead is an
    // error, as the next test shows.
    paint_tiled(*screen, TextString(tile), 7, c.background ? &background : nullptr);
    for (int y = 101; y < 120; ++y) {
      // Odd rows use the tile's second row and become colour 1. Even rows stay 0 whether or not
      // the fill passed them, so a blocked fill shows up as paint in row 105 alone.
      const bool painted = y % 2 == 1 && (c.whole_box || y == 105);
      for (int x = 101; x < 140; ++x) {
        ASSERT_EQ(screen->canvas.read_pixel(x, y), painted ? 1 : 0) << x << "," << y;
      }
    }
  }
}

// Several cases break two rules at once, and the result shows which check comes first: text mode,
// then queue capacity, then a seed off the screen, which ends the call without error, and only
// then the strings.
TEST(PaintTiled, ChecksFailInTheirOrder) {
  const std::string one_row = bytes({1, 2, 3, 4});
  // Three tile rows in succession equal to the background row are refused, counted cyclically: in
  // a + b + a + a rows 2, 3 and 0 form such a run, while a + a + b has only two. A one-row tile
  // equal to its background follows itself endlessly and is refused too.
  const std::string a = bytes({9, 9, 9, 9});
  const std::string b = bytes({1, 0, 0, 0});
  const struct {
    const char* name;
    bool text_mode;
    std::int16_t seed_x;
    std::string tile;
    // A short background is completed with zeros like a short tile row: "\x09" becomes 9, 0, 0, 0
    // and so equals all three rows of the nine-byte tile.
    std::optional<std::string> background;
    // A queue of one entry is refused even for a seed off the screen, while two entries are enough
    // to start.
    std::size_t capacity;
    ErrorCode error;
  } cases[] = {
      {"text mode", true, 50, one_row, std::nullopt, 4096, ErrorCode::IllegalFunctionCall},
      {"text mode before queue", true, 50, one_row, std::nullopt, 1,
       ErrorCode::IllegalFunctionCall},
      {"queue of one entry", false, 50, one_row, std::nullopt, 1, ErrorCode::OutOfMemory},
      {"queue before seed outside", false, -1, one_row, std::nullopt, 1, ErrorCode::OutOfMemory},
      {"queue of two entries", false, 50, one_row, std::nullopt, 2, ErrorCode::None},
      {"seed outside before tile", false, 700, "", std::nullopt, 4096, ErrorCode::None},
      {"empty tile", false, 50, "", std::nullopt, 4096, ErrorCode::IllegalFunctionCall},
      {"256-byte tile", false, 50, std::string(256, 'x'), std::nullopt, 4096,
       ErrorCode::IllegalFunctionCall},
      {"255-byte tile", false, 50, std::string(255, 'x'), std::nullopt, 4096, ErrorCode::None},
      {"empty background", false, 50, one_row, "", 4096, ErrorCode::IllegalFunctionCall},
      {"256-byte background", false, 50, one_row, std::string(256, 'x'), 4096,
       ErrorCode::IllegalFunctionCall},
      {"tile before background", false, 50, "", "", 4096, ErrorCode::IllegalFunctionCall},
      {"one row equal to background", false, 50, one_row, one_row, 4096,
       ErrorCode::IllegalFunctionCall},
      {"three rows round the end", false, 50, a + b + a + a, a, 4096,
       ErrorCode::IllegalFunctionCall},
      {"two rows equal", false, 50, a + a + b, a + "tail", 4096, ErrorCode::None},
      {"short background", false, 50, bytes({9, 0, 0, 0, 9, 0, 0, 0, 9}), "\x09", 4096,
       ErrorCode::IllegalFunctionCall},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = picture_screen();
    if (c.text_mode) screen->state.mode = 0;
    const TextString background(c.background.value_or(""));
    screen->state.set_first_point(c.seed_x, 50);
    const ErrorCode error = error_of([&] {
      paint_tiled(*screen, TextString(c.tile), 15, c.background ? &background : nullptr,
                  FillOptions{.queue_capacity = c.capacity});
    });
    EXPECT_EQ(error, c.error);
    // The point is taken before any check, so the pen moves to the seed even when the call fails.
    EXPECT_EQ(screen->state.pen, (Point16{c.seed_x, 50}));
    if (error != ErrorCode::None) {
      // Every failure must come before the first pixel is written.
      EXPECT_TRUE(screen->canvas.pixels == Picture{});
    }
  }
}

TEST(PaintTiled, SeedOnTheBorderOrOffTheScreenPaintsNothing) {
  // The first two seeds lie on the outline. Among the others, 640 and 350 are the first column and
  // row past the screen, which ends at 639 and 349.
  const struct {
    std::int16_t x, y;
  } seeds[] = {{100, 100}, {140, 110}, {-5, 400}, {640, 10}, {10, 350}, {-1, -1}};
  for (const auto& seed : seeds) {
    SCOPED_TRACE(testing::Message() << seed.x << "," << seed.y);
    auto screen = picture_screen();
    draw_box_outline(*screen, 100, 100, 140, 120, 3);
    // The outline is already drawn, so the picture is compared with a copy and not with a blank
    // one.
    const Picture before = screen->canvas.pixels;
    screen->state.set_first_point(seed.x, seed.y);
    EXPECT_EQ(error_of([&] { paint_tiled(*screen, TextString("\xFF\xFF"), 3, nullptr); }),
              ErrorCode::None);
    EXPECT_TRUE(screen->canvas.pixels == before);
    EXPECT_EQ(screen->state.pen, (Point16{seed.x, seed.y}));
  }
}

TEST(PaintTiled, BorderIsResolvedWithoutTouchingTheDrawingColour) {
  // The results fit taking the low eight bits and turning anything above 15 into 15: 271 gives 15,
  // 256 gives 0, -245 gives 11, and -1 gives 255 and then 15.
  const struct {
    std::int16_t border;
    Colour outline;
  } cases[] = {{-1, 15}, {271, 15}, {256, 0}, {-245, 11}, {6, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.border);
    auto screen = picture_screen();
    // A border of colour 0 would be invisible on a 0 background, so that case starts from a
    // picture filled with 1.
    screen->canvas.pixels.fill(c.outline == 0 ? 1 : 0);
    draw_box_outline(*screen, 10, 10, 20, 20, c.outline);
    screen->state.drawing_colour = 4;
    screen->state.set_first_point(15, 15);
    // Only the second byte is set, so every painted pixel is colour 2, which differs from all the
    // borders, both backgrounds and the drawing colour.
    paint_tiled(*screen, TextString(bytes({0, 0xFF, 0, 0})), c.border, nullptr);
    EXPECT_EQ(screen->canvas.read_pixel(15, 15), 2);
    EXPECT_EQ(screen->canvas.read_pixel(10, 15), c.outline);
    // A pixel outside the box keeps its background only if the resolved border really stopped the
    // fill.
    EXPECT_EQ(screen->canvas.read_pixel(25, 25), c.outline == 0 ? 1 : 0);
    EXPECT_EQ(screen->state.drawing_colour, 4);
  }
}

}  // namespace
}  // namespace vtx
