// Circle outlines: exact pixel sets, radius conversion, errors, clipping at
// the screen's edges and far outside it, and the pen.
#include "gfx/circle.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "runtime/error.hpp"
#include "support/picture_fixture.hpp"
#include "support/program_end.hpp"

namespace vtx {
namespace {

using PixelSet = std::set<std::pair<int, int>>;

class CircleTest : public ::testing::Test {
 protected:
  CircleTest() : screen_(test::new_screen()) {}

  GraphicsScreen& screen() { return *screen_; }

  // Every pixel that is not colour 0, relative to (dx, dy).
  PixelSet drawn(int dx = 0, int dy = 0) const {
    // Pixels of colour 0 cannot be told from the background here, so a circle must be drawn in
    // another colour to show up in the set.
    PixelSet out;
    for (int y = 0; y < screen_height_px; ++y) {
      for (int x = 0; x < screen_width_px; ++x) {
        if (screen_->canvas.read_pixel(x, y) != 0) out.emplace(x - dx, y - dy);
      }
    }
    return out;
  }

  // Clears the picture first, so the set holds this circle alone, and returns offsets from the
  // centre, so circles drawn at different places can be compared. The centre has to be set for
  // each call because draw_circle empties the slot. The pixels stay on the canvas afterwards, and
  // callers read their colours from there.
  PixelSet circle_at(int x, int y, float radius, std::int16_t colour) {
    screen_->canvas.pixels.fill(0);
    screen_->state.set_first_point(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
    draw_circle(*screen_, radius, colour);
    return drawn(x, y);
  }

  // The centre is well inside the screen, so an error comes from the radius, the colour or the
  // mode. The canvas is left as it is, which lets the caller check that nothing was drawn.
  ErrorCode error_of(float radius, std::int16_t colour) {
    screen_->state.set_first_point(100, 100);
    return test::error_of([&] { draw_circle(*screen_, radius, colour); });
  }

 private:
  std::unique_ptr<GraphicsScreen> screen_;
};

TEST_F(CircleTest, SmallRadiiPlotTheirExactPixels) {
  // Vertical offsets shrink by 187/256 with rounding. For radius 2, (187 * 2 + 128) >> 8 = 1, so
  // the top pixel is at (0, -1) and not (0, -2); for radius 1 the result is still 1.
  const struct {
    float radius;
    std::int16_t colour;
    PixelSet pixels;
  } cases[] = {
      {0.0f, 3, {{0, 0}}},
      {1.0f, 5, {{1, 0}, {-1, 0}, {0, 1}, {0, -1}}},
      {2.0f,
       7,
       {{2, 0},
        {-2, 0},
        {2, 1},
        {2, -1},
        {-2, 1},
        {-2, -1},
        {1, 1},
        {1, -1},
        {-1, 1},
        {-1, -1},
        {0, 1},
        {0, -1}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(circle_at(100, 100, c.radius, c.colour), c.pixels) << c.radius;
    for (const auto& [x, y] : c.pixels) {
      EXPECT_EQ(screen().canvas.read_pixel(100 + x, 100 + y), c.colour) << c.radius;
    }
  }
}

TEST_F(CircleTest, RadiusTwentyIsTheSpritesOutline) {
  const PixelSet pixels = circle_at(20, 20, 20.0f, 9);
  // The midpoint steps (x, y) of radius 20, mirrored with the vertical
  // offsets scaled by 187/256.
  const int steps[][2] = {{0, 20},  {1, 20},  {2, 20},  {3, 20},  {4, 20},
                          {5, 19},  {6, 19},  {7, 19},  {8, 18},  {9, 18},
                          {10, 17}, {11, 17}, {12, 16}, {13, 15}, {14, 14}};
  // Adding 128, half of 256, rounds to nearest: s(20) = 3868 >> 8 = 15, which is why the outline
  // reaches 20 pixels sideways but 15 up and down.
  const auto s = [](int v) { return (187 * v + 128) >> 8; };
  PixelSet expected;
  for (const auto& [x, y] : steps) {
    for (const int sx : {-1, 1}) {
      for (const int sy : {-1, 1}) {
        // Each step gives the point and its swap across the diagonal; the scaling is applied after
        // the swap, to whichever value is vertical. The set merges coincident pixels: 15 steps
        // give 120 points but 104 pixels, as s(1) and s(2) are both 1 and the zero offsets have no
        // mirror.
        expected.emplace(sx * x, sy * s(y));
        expected.emplace(sx * y, sy * s(x));
      }
    }
  }
  EXPECT_EQ(pixels, expected);
  EXPECT_EQ(pixels.size(), 104u);

  // The flat runs at the extremes follow from steps 0 to 4. At the top, x runs from -4 to 4, 9
  // pixels; at the sides, s(4) = 3 limits y to -3 to 3, 7 pixels.
  int top = 0, bottom = 0, left = 0, right = 0;
  for (const auto& [x, y] : pixels) {
    EXPECT_TRUE(x >= -20 && x <= 20 && y >= -15 && y <= 15) << x << "," << y;
    if (y == -15) {
      ++top;
      EXPECT_LE(std::abs(x), 4);
    }
    if (y == 15) {
      ++bottom;
      EXPECT_LE(std::abs(x), 4);
    }
    if (x == -20) {
      ++left;
      EXPECT_LE(std::abs(y), 3);
    }
    if (x == 20) {
      ++right;
      EXPECT_LE(std::abs(y), 3);
    }
  }
  EXPECT_EQ(top, 9);
  EXPECT_EQ(bottom, 9);
  EXPECT_EQ(left, 7);
  EXPECT_EQ(right, 7);
  for (const auto& [x, y] : pixels) EXPECT_EQ(screen().canvas.read_pixel(20 + x, 20 + y), 9);
}

TEST_F(CircleTest, RadiusRoundsToNearestWithHalvesToEven) {
  const PixelSet r20 = circle_at(200, 150, 20.0f, 4);
  const PixelSet r22 = circle_at(200, 150, 22.0f, 4);
  // Without this difference the comparisons below would prove nothing. 20.5 goes down to 20 and
  // 21.5 up to 22; rounding halves up would turn 20.5 into 21.
  EXPECT_NE(r20, r22);
  EXPECT_EQ(circle_at(200, 150, 20.5f, 4), r20);
  EXPECT_EQ(circle_at(200, 150, 20.4f, 4), r20);
  EXPECT_EQ(circle_at(200, 150, 19.6f, 4), r20);
  EXPECT_EQ(circle_at(200, 150, 21.5f, 4), r22);
}

TEST_F(CircleTest, BadArgumentsFailBeforeDrawing) {
  // The sign bit decides before the size: -0.0 and a NaN with its sign set are illegal calls,
  // while a positive NaN is an overflow. 32767.5 rounds to the even 32768, one more than 16 bits
  // hold.
  const struct {
    float radius;
    std::int16_t colour;
    ErrorCode code;
  } cases[] = {
      {-0.0f, 9, ErrorCode::IllegalFunctionCall},
      {-1.0f, 9, ErrorCode::IllegalFunctionCall},
      {-std::numeric_limits<float>::quiet_NaN(), 9, ErrorCode::IllegalFunctionCall},
      {10.0f, -2, ErrorCode::IllegalFunctionCall},
      {10.0f, -32768, ErrorCode::IllegalFunctionCall},
      {32767.5f, 9, ErrorCode::Overflow},
      {32768.0f, 9, ErrorCode::Overflow},
      {1e30f, 9, ErrorCode::Overflow},
      {std::numeric_limits<float>::infinity(), 9, ErrorCode::Overflow},
      {std::numeric_limits<float>::quiet_NaN(), 9, ErrorCode::Overflow},
  };
  for (const auto& c : cases) {
    // A colour that none of the cases asks for, so a failed call that stored its colour would be
    // noticed.
    screen().state.drawing_colour = 2;
    EXPECT_EQ(error_of(c.radius, c.colour), c.code) << c.radius << " " << c.colour;
    EXPECT_TRUE(drawn().empty()) << c.radius;
    EXPECT_EQ(screen().state.drawing_colour, 2) << c.radius;
  }
  // A colour error is found before a radius error.
  EXPECT_EQ(error_of(-1.0f, -2), ErrorCode::IllegalFunctionCall);
  // The radius 40000 alone would give Overflow, so the code returned here shows which check comes
  // first.
  EXPECT_EQ(error_of(40000.0f, -2), ErrorCode::IllegalFunctionCall);
}

TEST_F(CircleTest, ColourResolvesAndBecomesTheDrawingColour) {
  // The results match the low byte limited to 15: 16 gives 15, 256 gives 0 and 271 (256 + 15)
  // gives 15. -1 is accepted, although -2 is refused.
  const struct {
    std::int16_t colour;
    Colour drawn;
  } cases[] = {{-1, 15}, {0, 0}, {12, 12}, {16, 15}, {256, 0}, {271, 15}};
  for (const auto& c : cases) {
    // The background is 1 and not 0 because one case draws in colour 0, which would not show on a
    // cleared picture. (51, 50) is the right-hand pixel of the radius 1 circle, and the centre
    // must keep its 1.
    screen().canvas.pixels.fill(1);
    screen().state.set_first_point(50, 50);
    draw_circle(screen(), 1.0f, c.colour);
    EXPECT_EQ(screen().canvas.read_pixel(51, 50), c.drawn) << c.colour;
    EXPECT_EQ(screen().canvas.read_pixel(50, 50), 1) << c.colour;
    EXPECT_EQ(screen().state.drawing_colour, c.drawn) << c.colour;
  }
}

TEST_F(CircleTest, PenEndsAtTheCentreAndAnEmptySlotUsesThePen) {
  // This circle lies wholly off the screen, yet the pen still moves to its centre and the slot is
  // still emptied.
  screen().state.set_first_point(-300, 500);
  draw_circle(screen(), 5.0f, 3);
  EXPECT_EQ(screen().state.pen, (Point16{-300, 500}));
  EXPECT_FALSE(screen().state.first_slot.has_value());
  EXPECT_TRUE(drawn().empty());

  screen().state.pen = Point16{100, 100};
  const PixelSet expected = circle_at(100, 100, 5.0f, 3);
  screen().canvas.pixels.fill(0);
  screen().state.pen = Point16{100, 100};
  // No first point is set before this call, so the centre has to come from the pen.
  draw_circle(screen(), 5.0f, 3);
  EXPECT_EQ(drawn(100, 100), expected);
  EXPECT_EQ(screen().state.pen, (Point16{100, 100}));
}

TEST_F(CircleTest, TextModeIsRefused) {
  screen().state.mode = 0;
  EXPECT_EQ(error_of(10.0f, 9), ErrorCode::IllegalFunctionCall);
  EXPECT_TRUE(drawn().empty());
}

// A circle cut by the screen's edges draws exactly the on-screen part of the
// same circle drawn whole in the middle of the screen.
TEST_F(CircleTest, ClippedCirclesDrawTheirOnScreenPixelsOnly) {
  std::mt19937 random(20261222);
  // 237 keeps the reference circle whole: its vertical reach is (187 * 237 + 128) >> 8 = 173, so
  // around row 175 it spans rows 2 to 348.
  std::uniform_int_distribution<int> radius_of(0, 237);
  std::uniform_int_distribution<int> x_of(-300, 940);
  std::uniform_int_distribution<int> y_of(-250, 600);
  const auto on_screen = [](int x, int y) {
    return x >= 0 && x < screen_width_px && y >= 0 && y < screen_height_px;
  };
  const struct {
    int x, y, r;
  } fixed[] = {{0, 0, 20}, {639, 349, 20}, {639, 0, 100}, {-20, 175, 20}, {320, 365, 20}};
  std::vector<std::array<int, 3>> cases;
  for (const auto& f : fixed) cases.push_back({f.x, f.y, f.r});
  for (int i = 0; i < 60; ++i) cases.push_back({x_of(random), y_of(random), radius_of(random)});
  for (const auto& [xc, yc, r] : cases) {
    const PixelSet whole = circle_at(320, 175, static_cast<float>(r), 6);
    PixelSet expected;
    for (const auto& [x, y] : whole) {
      if (on_screen(xc + x, yc + y)) expected.emplace(x, y);
    }
    EXPECT_EQ(circle_at(xc, yc, static_cast<float>(r), 6), expected)
        << xc << "," << yc << " r " << r;
  }
}

// Centres anywhere in the 16-bit range with the largest radii: no pixel
// outside the screen is written (the pixel primitives assert it) and the
// arithmetic never overflows.
TEST_F(CircleTest, HugeCirclesAndFarCentresStayOnTheScreen) {
  const struct {
    std::int16_t x, y;
    float radius;
    // Whether part of the outline crosses the screen. From x -32500, radius 32767 reaches column
    // 267, and from x 32767, radius 32447 reaches column 320. Around (320, 175), radius 16383 puts
    // the whole outline outside.
    bool draws;
  } cases[] = {
      {320, 175, 32767.4f, false},     {-32500, 175, 32767.0f, true},
      {32767, 32767, 32767.0f, false}, {-32768, -32768, 32767.0f, false},
      {32767, 175, 32447.0f, true},    {320, -32768, 16384.0f, false},
      {320, 175, 16383.0f, false},
  };
  for (const auto& c : cases) {
    screen().canvas.pixels.fill(0);
    screen().state.set_first_point(c.x, c.y);
    draw_circle(screen(), c.radius, 11);
    EXPECT_EQ(!drawn().empty(), c.draws) << c.x << "," << c.y << " r " << c.radius;
    EXPECT_EQ(screen().state.pen, (Point16{c.x, c.y}));
  }
}

}  // namespace
}  // namespace vtx
