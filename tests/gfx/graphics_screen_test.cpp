// The screen's point slots, pixel primitives and colour resolution.
#include "gfx/graphics_screen.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "console/console.hpp"
#include "console/screen_mode.hpp"
#include "runtime/error.hpp"
#include "support/picture_fixture.hpp"
#include "support/program_end.hpp"

namespace vtx {
namespace {

// A screen in text mode, as at the program's start, with its console for
// the mode switch.
class GraphicsScreenTest : public ::testing::Test {
 protected:
  GraphicsScreen& screen() { return picture_.screen(); }

  test::PictureFixture picture_{test::ScreenStart::TextMode};
  Console& console_ = picture_.console();
};

TEST_F(GraphicsScreenTest, TakingAPointMovesThePenAndTellsWhetherItIsInside) {
  set_screen_mode(screen(), console_, 9);
  const struct {
    std::int16_t x, y;
    bool inside;
  } cases[] = {
      {-5, 400, false}, {0, 0, true},     {639, 349, true}, {640, 0, false},        {0, 350, false},
      {-1, 100, false}, {100, -1, false}, {320, 175, true}, {-32768, 32767, false},
  };
  for (const auto& c : cases) {
    screen().state.set_second_point(c.x, c.y);
    const TakenPoint taken = screen().state.take_second_point();
    EXPECT_EQ(taken.x, c.x);
    EXPECT_EQ(taken.y, c.y);
    EXPECT_EQ(taken.inside, c.inside) << c.x << "," << c.y;
    EXPECT_EQ(screen().state.pen, (Point16{c.x, c.y}));
    EXPECT_FALSE(screen().state.second_slot.has_value());
  }
  // An empty slot gives the pen, unmoved, with the flag false even inside.
  screen().state.pen = Point16{50, 60};
  for (int i = 0; i < 2; ++i) {
    const TakenPoint taken =
        i == 0 ? screen().state.take_first_point() : screen().state.take_second_point();
    EXPECT_EQ(taken.x, 50);
    EXPECT_EQ(taken.y, 60);
    EXPECT_FALSE(taken.inside);
    EXPECT_EQ(screen().state.pen, (Point16{50, 60}));
  }
  // The two slots are separate.
  screen().state.set_first_point(1, 2);
  screen().state.set_second_point(3, 4);
  EXPECT_EQ(screen().state.take_second_point().x, 3);
  EXPECT_EQ(screen().state.take_first_point().x, 1);
}

TEST_F(GraphicsScreenTest, TakingAPointInTextModeIsIllegal) {
  screen().state.set_first_point(10, 20);
  EXPECT_EQ(test::error_of([&] { screen().state.take_first_point(); }),
            ErrorCode::IllegalFunctionCall);
  // The point was consumed and moved the pen before the failure.
  EXPECT_EQ(screen().state.pen, (Point16{10, 20}));
  EXPECT_FALSE(screen().state.first_slot.has_value());
  screen().state.set_second_point(30, 40);
  EXPECT_EQ(test::error_of([&] { screen().state.take_second_point(); }),
            ErrorCode::IllegalFunctionCall);
  // With nothing in the slot no point is taken.
  EXPECT_EQ(test::error_of([&] { screen().state.take_first_point(); }), ErrorCode::None);
}

TEST_F(GraphicsScreenTest, PixelPrimitivesReplaceColours) {
  set_screen_mode(screen(), console_, 9);
  screen().canvas.fill_span(0, 349, 640, 5);
  screen().canvas.fill_span(10, 349, 3, 6);
  screen().canvas.fill_span(20, 349, 0, 7);
  screen().canvas.plot_pixel(11, 349, 1);
  EXPECT_TRUE(test::rows_are(screen(), 0, 349, 0));
  const std::uint8_t* row = screen().canvas.row(349);
  for (int x = 0; x < 640; ++x) {
    const Colour expected = x == 11 ? 1 : (x >= 10 && x <= 12) ? 6 : 5;
    EXPECT_EQ(row[x], expected) << x;
    EXPECT_EQ(screen().canvas.read_pixel(x, 349), expected) << x;
  }
}

// Spans are stored as overlapping words up to 16 pixels and by memset from
// there; columns one row apart. Each sets exactly its own pixels, also at
// the picture's first and last pixel.
TEST(CanvasStores, SpansAndColumnsSetExactlyTheirPixels) {
  const auto canvas = std::make_unique<Canvas>();
  const auto expected = std::make_unique<Picture>();
  const auto check = [&](std::size_t offset, std::size_t count, std::size_t step, Colour c) {
    for (std::size_t k = 0; k < count; ++k) (*expected)[offset + k * step] = c;
    return canvas->pixels == *expected;
  };
  Colour colour = 1;
  for (std::size_t count = 0; count <= 40; ++count) {
    for (const std::size_t offset :
         {std::size_t{0}, std::size_t{3}, std::size_t{1000}, screen_pixel_count - count}) {
      canvas->store_span(offset, count, colour);
      ASSERT_TRUE(check(offset, count, 1, colour)) << count << " at " << offset;
      colour = static_cast<Colour>(colour % 15 + 1);
    }
  }
  for (const std::size_t rows : {0u, 1u, 2u, 349u, 350u}) {
    canvas->store_column(pixel_offset(639, 350 - static_cast<int>(rows)), rows, colour);
    ASSERT_TRUE(check(pixel_offset(639, 350 - static_cast<int>(rows)), rows, 640, colour)) << rows;
    colour = static_cast<Colour>(colour % 15 + 1);
    canvas->store_column_pair(pixel_offset(5, 0), pixel_offset(600, 0), rows, colour);
    check(pixel_offset(5, 0), rows, 640, colour);
    ASSERT_TRUE(check(pixel_offset(600, 0), rows, 640, colour)) << rows;
    colour = static_cast<Colour>(colour % 15 + 1);
  }
}

TEST(ResolveColour, MinusOneIsTheForegroundAndOthersKeepTheirLowByteUpTo15) {
  const struct {
    std::int16_t argument;
    Colour colour;
  } cases[] = {
      {-1, 15},  {0, 0},   {15, 15}, {16, 15},  {255, 15}, {256, 0},
      {271, 15}, {257, 1}, {-2, 15}, {-256, 0}, {-255, 1}, {32767, 15},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(resolve_colour(c.argument), c.colour) << c.argument;
  }
}

}  // namespace
}  // namespace vtx
