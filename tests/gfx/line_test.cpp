// Segments, boxes and filled boxes: exact pixels, clipping, styles, the pen
// and the failures.
#include "gfx/line.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "console/console.hpp"
#include "console/screen_mode.hpp"
#include "runtime/error.hpp"
#include "runtime/message_table.hpp"
#include "support/picture_fixture.hpp"
#include "support/program_end.hpp"

namespace vtx {
namespace {

using Pixel = std::pair<int, int>;  // (x, y)
using PixelList = std::vector<Pixel>;

// The pixels of the segment a-b by the closed formulas, in visiting order,
// without any clipping (the ends may lie anywhere).
PixelList closed_form_pixels(Pixel p, Pixel q) {
  const Pixel a = q.first < p.first ? q : p;
  const Pixel b = q.first < p.first ? p : q;
  const long long d = b.first - a.first;
  const long long e = std::llabs(static_cast<long long>(b.second) - a.second);
  const long long s = b.second < a.second ? -1 : 1;
  PixelList pixels;
  if (d == 0) {
    for (long long k = 0; k <= e; ++k) {
      pixels.emplace_back(a.first, static_cast<int>(a.second + s * k));
    }
  } else if (e < d) {
    for (long long i = 0; i <= d; ++i) {
      pixels.emplace_back(static_cast<int>(a.first + i),
                          static_cast<int>(a.second + s * ((4 * e * i + 3 * d) / (4 * d))));
    }
  } else {
    for (long long k = 0; k <= e; ++k) {
      pixels.emplace_back(static_cast<int>(a.first + (4 * d * k + 3 * e) / (4 * e)),
                          static_cast<int>(a.second + s * k));
    }
  }
  return pixels;
}

// numerator / denominator to the nearest integer, halves away from zero.
long long nearest(long long numerator, long long denominator) {
  const bool negative = (numerator < 0) != (denominator < 0);
  const long long n = std::llabs(numerator);
  const long long d = std::llabs(denominator);
  const long long magnitude = (2 * n + d) / (2 * d);
  return negative ? -magnitude : magnitude;
}

// The visible part of p-q in drawing order, or nothing.
std::optional<std::pair<Pixel, Pixel>> clipped_ends(Pixel p, Pixel q) {
  const auto code = [](Pixel v) {
    return (v.first < 0 ? 1 : 0) | (v.first > 639 ? 2 : 0) | (v.second < 0 ? 4 : 0) |
           (v.second > 349 ? 8 : 0);
  };
  for (;;) {
    if ((code(p) | code(q)) == 0) return std::pair{p, q};
    if ((code(p) & code(q)) != 0) return std::nullopt;
    if (code(p) == 0) std::swap(p, q);
    const long long dx = q.first - p.first;
    const long long dy = q.second - p.second;
    const int c = code(p);
    if ((c & 3) != 0) {
      const int edge = (c & 1) != 0 ? 0 : 639;
      p = {edge, static_cast<int>(p.second + nearest(dy * (edge - p.first), dx))};
    } else {
      const int edge = (c & 4) != 0 ? 0 : 349;
      p = {static_cast<int>(p.first + nearest(dx * (edge - p.second), dy)), edge};
    }
  }
}

// Applies one clipped, styled segment to a model picture.
void model_segment(std::vector<Colour>& picture, Pixel p, Pixel q, Colour colour,
                   std::uint16_t& style) {
  const auto ends = clipped_ends(p, q);
  if (!ends) return;
  for (const Pixel& v : closed_form_pixels(ends->first, ends->second)) {
    const bool bit = (style & 0x8000u) != 0;
    style = static_cast<std::uint16_t>((style << 1) | (bit ? 1u : 0u));
    if (bit) picture[pixel_offset(v.first, v.second)] = colour;
  }
}

class LineTest : public ::testing::Test {
 protected:
  GraphicsScreen& screen() { return picture_.screen(); }

  void draw(Pixel p, Pixel q, std::int16_t colour, std::uint16_t style, std::int16_t shape) {
    screen().state.set_first_point(static_cast<std::int16_t>(p.first),
                                   static_cast<std::int16_t>(p.second));
    screen().state.set_second_point(static_cast<std::int16_t>(q.first),
                                    static_cast<std::int16_t>(q.second));
    draw_line(screen(), colour, style, shape);
  }

  // Every pixel that is not 0, in raster order, with the check that all of
  // them have the given colour.
  PixelList lit_pixels(Colour colour) {
    PixelList lit;
    for (int y = 0; y < screen_height_px; ++y) {
      for (int x = 0; x < screen_width_px; ++x) {
        const Colour c = screen().canvas.read_pixel(x, y);
        if (c == 0) continue;
        EXPECT_EQ(c, colour) << "at " << x << "," << y;
        lit.emplace_back(x, y);
      }
    }
    return lit;
  }

  static PixelList raster_order(PixelList pixels) {
    std::sort(pixels.begin(), pixels.end(), [](Pixel l, Pixel r) {
      return std::pair{l.second, l.first} < std::pair{r.second, r.first};
    });
    pixels.erase(std::unique(pixels.begin(), pixels.end()), pixels.end());
    return pixels;
  }

  // The picture is 0 everywhere except the inline bitmap at (x0, y0), where
  // 'X' is colour and '.' is 0.
  void expect_bitmap(int x0, int y0, const std::vector<std::string>& rows, Colour colour) {
    PixelList expected;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      for (std::size_t c = 0; c < rows[r].size(); ++c) {
        if (rows[r][c] == 'X') {
          expected.emplace_back(x0 + static_cast<int>(c), y0 + static_cast<int>(r));
        }
      }
    }
    EXPECT_EQ(lit_pixels(colour), raster_order(expected));
  }

  test::PictureFixture picture_;
};

TEST_F(LineTest, SegmentsSetExactlyTheRulesPixels) {
  const struct {
    Pixel p, q;
    PixelList pixels;
  } cases[] = {
      {{0, 0}, {4, 1}, {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
      {{4, 1}, {0, 0}, {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
      {{0, 0}, {8, 2}, {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}, {7, 2}, {8, 2}}},
      {{0, 0},
       {3, 10},
       {{0, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 5}, {2, 6}, {2, 7}, {3, 8}, {3, 9}, {3, 10}}},
      {{3, 10},
       {0, 0},
       {{0, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 5}, {2, 6}, {2, 7}, {3, 8}, {3, 9}, {3, 10}}},
      // Rising to the right: the rounding follows the closed formula's sign.
      {{0, 4}, {4, 3}, {{0, 4}, {1, 3}, {2, 3}, {3, 3}, {4, 3}}},
      {{100, 100}, {100, 100}, {{100, 100}}},
      {{639, 349}, {639, 349}, {{639, 349}}},
      {{10, 20}, {14, 16}, {{10, 20}, {11, 19}, {12, 18}, {13, 17}, {14, 16}}},
      {{50, 50}, {54, 54}, {{50, 50}, {51, 51}, {52, 52}, {53, 53}, {54, 54}}},
      {{7, 30}, {7, 26}, {{7, 26}, {7, 27}, {7, 28}, {7, 29}, {7, 30}}},
      {{300, 5}, {296, 5}, {{296, 5}, {297, 5}, {298, 5}, {299, 5}, {300, 5}}},
  };
  Colour colour = 1;
  for (const auto& c : cases) {
    screen().canvas.pixels.fill(0);
    draw(c.p, c.q, colour, solid_style, 0);
    EXPECT_EQ(lit_pixels(colour), raster_order(c.pixels))
        << "(" << c.p.first << "," << c.p.second << ")-(" << c.q.first << "," << c.q.second << ")";
    colour = static_cast<Colour>(colour % 15 + 1);
  }
}

TEST_F(LineTest, ClippedSegmentsStartOnTheRoundedEdgePoint) {
  // Each clipped segment draws the same pixels as the visible segment
  // between its clipped ends, given in drawing order.
  const struct {
    Pixel p, q;
    Pixel visible_p, visible_q;
  } cases[] = {
      {{-10, 0}, {10, 5}, {0, 3}, {10, 5}},
      {{10, 0}, {-10, 5}, {0, 2}, {10, 0}},
      {{-100, 175}, {700, 175}, {0, 175}, {639, 175}},
      {{700, 175}, {-100, 175}, {0, 175}, {639, 175}},
      {{320, -10}, {330, 360}, {320, 0}, {330, 349}},
      {{-1, 0}, {3, 1}, {0, 0}, {3, 1}},
  };
  Colour colour = 2;
  for (const auto& c : cases) {
    screen().canvas.pixels.fill(0);
    draw(c.p, c.q, colour, solid_style, 0);
    const PixelList clipped = lit_pixels(colour);
    screen().canvas.pixels.fill(0);
    draw(c.visible_p, c.visible_q, colour, solid_style, 0);
    EXPECT_EQ(clipped, lit_pixels(colour))
        << "(" << c.p.first << "," << c.p.second << ")-(" << c.q.first << "," << c.q.second << ")";
    EXPECT_FALSE(clipped.empty());
    colour = static_cast<Colour>(colour % 15 + 1);
  }
  // The full-width row, and the two rounding directions of the first two.
  screen().canvas.pixels.fill(0);
  draw({-100, 175}, {700, 175}, 9, solid_style, 0);
  const PixelList row = lit_pixels(9);
  ASSERT_EQ(row.size(), 640u);
  EXPECT_EQ(row.front(), Pixel(0, 175));
  EXPECT_EQ(row.back(), Pixel(639, 175));
  screen().canvas.pixels.fill(0);
  draw({-10, 0}, {10, 5}, 10, solid_style, 0);
  EXPECT_EQ(lit_pixels(10).front(), Pixel(0, 3));
  screen().canvas.pixels.fill(0);
  draw({10, 0}, {-10, 5}, 11, solid_style, 0);
  EXPECT_EQ(screen().canvas.read_pixel(0, 2), 11);
  EXPECT_EQ(screen().canvas.read_pixel(0, 3), 0);
}

TEST_F(LineTest, SegmentsWhollyOutsideDrawNothingAndKeepThePen) {
  const struct {
    Pixel p, q;
  } cases[] = {
      {{-10, 0}, {-1, 349}},        {{640, 0}, {700, 20}},        {{0, -1}, {639, -5}},
      {{0, 350}, {639, 400}},       {{-20, 10}, {10, -20}},       {{660, 340}, {630, 370}},
      {{-32768, -32768}, {-1, -1}}, {{32767, 32767}, {640, 350}},
  };
  for (const auto& c : cases) {
    draw(c.p, c.q, 3, solid_style, 0);
    EXPECT_EQ(screen().state.pen, (Point16{static_cast<std::int16_t>(c.q.first),
                                           static_cast<std::int16_t>(c.q.second)}));
  }
  EXPECT_TRUE(lit_pixels(3).empty());
}

TEST_F(LineTest, StyleRotatesPerVisitedPixelFromTheDrawingStart) {
  const struct {
    Pixel p, q;
    std::uint16_t style;
    PixelList pixels;
  } cases[] = {
      // 12 pixels of 0xF0F0, counted from the left end in both directions.
      {{20, 30},
       {31, 30},
       0xF0F0,
       {{20, 30}, {21, 30}, {22, 30}, {23, 30}, {28, 30}, {29, 30}, {30, 30}, {31, 30}}},
      {{31, 30},
       {20, 30},
       0xF0F0,
       {{20, 30}, {21, 30}, {22, 30}, {23, 30}, {28, 30}, {29, 30}, {30, 30}, {31, 30}}},
      // A vertical segment runs from its first end.
      {{5, 10}, {5, 21}, 0xC000, {{5, 10}, {5, 11}}},
      {{5, 21}, {5, 10}, 0xC000, {{5, 21}, {5, 20}}},
      // An inside first end is exchanged with the clipped one, which then
      // starts the drawing.
      {{5, 340}, {5, 400}, 0xC000, {{5, 348}, {5, 349}}},
      {{5, -50}, {5, 8}, 0xC000, {{5, 0}, {5, 1}}},
      // 18 pixels: the style wraps after 16.
      {{0, 40}, {17, 40}, 0x8000, {{0, 40}, {16, 40}}},
      // A sloped segment runs from its left end.
      {{40, 50}, {36, 52}, 0xA000, {{36, 52}, {38, 51}}},
      {{60, 60}, {60, 70}, 0x0000, {}},
  };
  Colour colour = 4;
  for (const auto& c : cases) {
    screen().canvas.pixels.fill(0);
    draw(c.p, c.q, colour, c.style, 0);
    EXPECT_EQ(lit_pixels(colour), raster_order(c.pixels)) << std::hex << c.style;
    // No style outlives its call: the same segment solid sets every pixel.
    draw(c.p, c.q, colour, solid_style, 0);
    const auto ends = clipped_ends(c.p, c.q);
    ASSERT_TRUE(ends);
    EXPECT_EQ(lit_pixels(colour), raster_order(closed_form_pixels(ends->first, ends->second)));
    colour = static_cast<Colour>(colour % 15 + 1);
  }
}

TEST_F(LineTest, BoxDrawsItsEdgesInOrderWithTheStyleCarriedOver) {
  // Edges: bottom (6 pixels), top (6), right (4), left (4). 0xFF00 sets
  // visits 0-7 and 16-19.
  draw({10, 10}, {15, 13}, 5, static_cast<std::int16_t>(0xFF00), 1);
  expect_bitmap(10, 10,
                {
                    "XX....",
                    "X.....",
                    "X.....",
                    "XXXXXX",
                },
                5);
}

TEST_F(LineTest, BoxCornersInEitherOrderSetTheSamePixelsAndLeaveThePenAtTheSecond) {
  PixelList outline;
  for (int x = 40; x <= 180; ++x) {
    outline.emplace_back(x, 20);
    outline.emplace_back(x, 60);
  }
  for (int y = 21; y < 60; ++y) {
    outline.emplace_back(40, y);
    outline.emplace_back(180, y);
  }
  outline = raster_order(outline);

  draw({40, 20}, {180, 60}, 6, solid_style, 1);
  EXPECT_EQ(lit_pixels(6), outline);
  EXPECT_EQ(screen().state.pen, (Point16{180, 60}));

  screen().canvas.pixels.fill(0);
  draw({180, 60}, {40, 20}, 7, solid_style, 1);
  EXPECT_EQ(lit_pixels(7), outline);
  EXPECT_EQ(screen().state.pen, (Point16{40, 20}));

  // A segment with an empty first slot starts at the pen.
  screen().canvas.pixels.fill(0);
  screen().state.set_second_point(44, 24);
  draw_line(screen(), 8, solid_style, LineShape::Segment);
  EXPECT_EQ(lit_pixels(8), (PixelList{{40, 20}, {41, 21}, {42, 22}, {43, 23}, {44, 24}}));
  EXPECT_EQ(screen().state.pen, (Point16{44, 24}));
  EXPECT_FALSE(screen().state.first_slot.has_value());
  EXPECT_FALSE(screen().state.second_slot.has_value());
  EXPECT_EQ(screen().state.drawing_colour, 8);
}

TEST_F(LineTest, BoxPartlyOutsideClipsEachEdge) {
  draw({-5, 345}, {3, 360}, 9, solid_style, 1);
  // Only the top edge (y 345, x 0..3) and the right edge (x 3) are visible.
  expect_bitmap(0, 345,
                {
                    "XXXX",
                    "...X",
                    "...X",
                    "...X",
                    "...X",
                },
                9);
  EXPECT_EQ(screen().state.pen, (Point16{3, 360}));
}

TEST_F(LineTest, FilledBoxesAreClampedAndIgnoreTheStyle) {
  const struct {
    Pixel p, q;
    int left, top, right, bottom;  // left > right: nothing
  } cases[] = {
      {{-50, 10}, {-10, 40}, 1, 0, 0, 0},
      {{-50, 10}, {10, 40}, 0, 10, 10, 40},
      {{10, 40}, {-50, 10}, 0, 10, 10, 40},
      {{600, 340}, {700, 400}, 600, 340, 639, 349},
      {{-32768, -32768}, {32767, 32767}, 0, 0, 639, 349},
      {{5, 7}, {5, 7}, 5, 7, 5, 7},
      {{0, 350}, {639, 360}, 1, 0, 0, 0},
  };
  Colour colour = 10;
  for (const auto& c : cases) {
    screen().canvas.pixels.fill(0);
    draw(c.p, c.q, colour, 0, 2);
    PixelList expected;
    for (int y = c.top; c.left <= c.right && y <= c.bottom; ++y) {
      for (int x = c.left; x <= c.right; ++x) expected.emplace_back(x, y);
    }
    EXPECT_EQ(lit_pixels(colour), expected)
        << "(" << c.p.first << "," << c.p.second << ")-(" << c.q.first << "," << c.q.second << ")";
    EXPECT_EQ(screen().state.pen, (Point16{static_cast<std::int16_t>(c.q.first),
                                           static_cast<std::int16_t>(c.q.second)}));
    colour = static_cast<Colour>(colour % 15 + 1);
  }
}

TEST_F(LineTest, ColourIsResolvedAndBecomesTheDrawingColour) {
  const struct {
    std::int16_t argument;
    Colour drawn;
  } cases[] = {{-1, 15}, {3, 3}, {16, 15}, {256, 0}, {259, 3}, {-2, 15}};
  for (const auto& c : cases) {
    screen().canvas.pixels.fill(0);
    screen().canvas.plot_pixel(100, 100, 1);
    draw({100, 100}, {101, 100}, c.argument, solid_style, 0);
    EXPECT_EQ(screen().canvas.read_pixel(100, 100), c.drawn) << c.argument;
    EXPECT_EQ(screen().canvas.read_pixel(101, 100), c.drawn) << c.argument;
    EXPECT_EQ(screen().state.drawing_colour, c.drawn) << c.argument;
  }
}

TEST_F(LineTest, UnknownShapesFailAfterThePointsAreTaken) {
  for (const std::int16_t shape : std::initializer_list<std::int16_t>{3, -1, 0x7FFF}) {
    const ErrorCode code = test::error_of([&] { draw({1, 2}, {30, 40}, 12, solid_style, shape); });
    EXPECT_EQ(code, ErrorCode::IllegalFunctionCall) << shape;
    EXPECT_EQ(error_message(code), "Illegal function call");
    EXPECT_EQ(screen().state.pen, (Point16{30, 40}));
    EXPECT_FALSE(screen().state.first_slot.has_value());
    EXPECT_FALSE(screen().state.second_slot.has_value());
  }
  EXPECT_TRUE(lit_pixels(12).empty());
}

TEST_F(LineTest, FarReachingClippingOverflows) {
  // The dividend 2 * r * t has 30 significant bits, the divisor dx 15.
  EXPECT_EQ(test::error_of([&] {
              draw({-17000, 0}, {639, 17638}, 13, solid_style, 0);
            }),
            ErrorCode::Overflow);
  // dy = -32768 over dx = 1: 16 bits against 1.
  EXPECT_EQ(test::error_of([&] {
              draw({-1, 32767}, {0, -1}, 13, solid_style, 0);
            }),
            ErrorCode::Overflow);
  EXPECT_EQ(error_message(ErrorCode::Overflow), "Overflow");
  EXPECT_EQ(screen().state.pen, (Point16{0, -1}));
  // Just inside the limit: 14 more bits are allowed.
  EXPECT_EQ(test::error_of([&] {
              draw({-1, 16384}, {0, 0}, 13, solid_style, 0);
            }),
            ErrorCode::None);
  EXPECT_EQ(lit_pixels(13), (PixelList{{0, 0}}));
}

TEST_F(LineTest, EndsMoreThan32767ApartAreClippedExactly) {
  // The differences do not fit in 16 bits; the clipping works on the exact
  // differences, so the visible part is the true one.
  draw({-32768, -32768}, {32767, 32767}, 14, solid_style, 0);
  PixelList diagonal;
  for (int k = 0; k <= 349; ++k) diagonal.emplace_back(k, k);
  EXPECT_EQ(lit_pixels(14), diagonal);

  screen().canvas.pixels.fill(0);
  draw({-32768, 100}, {32767, 100}, 15, solid_style, 0);
  EXPECT_EQ(lit_pixels(15).size(), 640u);
}

TEST_F(LineTest, SegmentPrimitiveLeavesPenAndSlotsAlone) {
  screen().state.set_first_point(1, 1);
  screen().state.set_second_point(2, 2);
  screen().state.pen = Point16{-7, 9};
  const Viewport& viewport = screen().state.viewport;
  EXPECT_EQ(
      draw_segment(screen().canvas, viewport, Point16{200, 100}, Point16{200, 100}, 3, 0xFFFF),
      0xFFFF);
  EXPECT_EQ(draw_segment(screen().canvas, viewport, Point16{-1, 100}, Point16{-1, 100}, 3, 0x1234),
            0x1234);
  EXPECT_EQ(lit_pixels(3), (PixelList{{200, 100}}));
  EXPECT_EQ(screen().state.pen, (Point16{-7, 9}));
  EXPECT_EQ(screen().state.first_slot, (Point16{1, 1}));
  EXPECT_EQ(screen().state.second_slot, (Point16{2, 2}));

  // It draws with the style it is given and returns it advanced.
  EXPECT_EQ(draw_segment(screen().canvas, viewport, Point16{0, 0}, Point16{2, 0}, 4, 0xC000),
            0x0006);
  EXPECT_EQ(screen().canvas.read_pixel(0, 0), 4);
  EXPECT_EQ(screen().canvas.read_pixel(1, 0), 4);
  EXPECT_EQ(screen().canvas.read_pixel(2, 0), 0);
}

// Random segments and boxes, drawn on the screen and on a model picture made
// by the closed formulas and exactly rounded clipping; the two pictures must
// agree pixel for pixel, and nothing else of the screen may change.
TEST_F(LineTest, RandomSegmentsAndBoxesMatchTheClosedFormulas) {
  std::mt19937 random(20261222);
  const auto pick = [&](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random);
  };
  std::vector<Colour> model(screen_pixel_count, 0);
  const Palette palette = screen().state.palette;
  for (int round = 0; round < 3000; ++round) {
    Pixel p, q;
    switch (round % 3) {
      case 0:  // within 8191 pixels of the edges: never an overflow
        p = {pick(-8191, 639 + 8191), pick(-8191, 349 + 8191)};
        q = {pick(-8191, 639 + 8191), pick(-8191, 349 + 8191)};
        break;
      case 1:  // near the picture
        p = {pick(-40, 680), pick(-40, 390)};
        q = {pick(-40, 680), pick(-40, 390)};
        break;
      default:  // short, mostly inside
        p = {pick(0, 639), pick(0, 349)};
        q = {p.first + pick(-20, 20), p.second + pick(-20, 20)};
        break;
    }
    const auto colour = static_cast<Colour>(round % 15 + 1);
    const auto style = static_cast<std::uint16_t>(round % 2 == 0 ? 0xFFFF : pick(0, 0xFFFF));
    const bool box = round % 5 == 4;
    draw(p, q, colour, style, box ? 1 : 0);
    std::uint16_t register_model = style;
    if (box) {
      model_segment(model, {p.first, q.second}, q, colour, register_model);
      model_segment(model, p, {q.first, p.second}, colour, register_model);
      model_segment(model, {q.first, p.second}, q, colour, register_model);
      model_segment(model, p, {p.first, q.second}, colour, register_model);
    } else {
      model_segment(model, p, q, colour, register_model);
    }
    ASSERT_TRUE(std::equal(model.begin(), model.end(), screen().canvas.pixels.begin()))
        << "round " << round << ": (" << p.first << "," << p.second << ")-(" << q.first << ","
        << q.second << ") style " << std::hex << style;
    if (round % 50 == 49) {
      std::fill(model.begin(), model.end(), Colour{0});
      screen().canvas.pixels.fill(0);
    }
  }
  EXPECT_EQ(screen().state.palette.values, palette.values);
  EXPECT_EQ(screen().state.palette.border, palette.border);
}

// Over the whole 16-bit range a segment either stops with an overflow before
// any pixel is set, or draws exactly what the model draws.
TEST_F(LineTest, AnySixteenBitEndsDrawTheModelOrOverflow) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> coordinate(-32768, 32767);
  std::vector<Colour> model(screen_pixel_count, 0);
  int overflows = 0;
  for (int round = 0; round < 3000; ++round) {
    const Pixel p{coordinate(random), coordinate(random)};
    const Pixel q{coordinate(random), coordinate(random)};
    const auto colour = static_cast<Colour>(round % 15 + 1);
    const ErrorCode code = test::error_of([&] { draw(p, q, colour, solid_style, 0); });
    if (code == ErrorCode::Overflow) {
      ++overflows;
    } else {
      ASSERT_EQ(code, ErrorCode::None);
      std::uint16_t style = 0xFFFF;
      model_segment(model, p, q, colour, style);
    }
    ASSERT_TRUE(std::equal(model.begin(), model.end(), screen().canvas.pixels.begin()))
        << "round " << round << ": (" << p.first << "," << p.second << ")-(" << q.first << ","
        << q.second << ")";
  }
  EXPECT_GT(overflows, 0);
}

// Outline boxes over the whole 16-bit range, solid (drawn as clamped
// runs) and with patterns (drawn as four clipped segments): the same pixels
// as the model's four clipped segments. Box edges never overflow.
TEST_F(LineTest, AnySixteenBitBoxesDrawTheModel) {
  std::mt19937 random(1302);
  const auto pick = [&](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random);
  };
  // Anywhere, or near one of the picture's edges so that boxes are cut.
  const auto coordinate = [&](int size) {
    switch (pick(0, 2)) {
      case 0:
        return pick(-32768, 32767);
      case 1:
        return pick(-3, 3) + (pick(0, 1) == 0 ? 0 : size - 1);
      default:
        return pick(-60, size + 60);
    }
  };
  std::vector<Colour> model(screen_pixel_count, 0);
  for (int round = 0; round < 3000; ++round) {
    const Pixel p{coordinate(640), coordinate(350)};
    const Pixel q{coordinate(640), coordinate(350)};
    const auto colour = static_cast<Colour>(round % 15 + 1);
    const auto style = static_cast<std::uint16_t>(round % 4 == 3 ? pick(0, 0xFFFF) : 0xFFFF);
    ASSERT_EQ(test::error_of([&] { draw(p, q, colour, style, 1); }), ErrorCode::None);
    std::uint16_t register_model = style;
    model_segment(model, {p.first, q.second}, q, colour, register_model);
    model_segment(model, p, {q.first, p.second}, colour, register_model);
    model_segment(model, {q.first, p.second}, q, colour, register_model);
    model_segment(model, p, {p.first, q.second}, colour, register_model);
    ASSERT_TRUE(std::equal(model.begin(), model.end(), screen().canvas.pixels.begin()))
        << "round " << round << ": (" << p.first << "," << p.second << ")-(" << q.first << ","
        << q.second << ") style " << std::hex << style;
    if (round % 20 == 19) {
      std::fill(model.begin(), model.end(), Colour{0});
      screen().canvas.pixels.fill(0);
    }
  }
}

// Every slope of segments up to 64 pixels each way, in all four
// directions, and long random ones: exactly the closed formulas' pixels and
// nothing else on their rows or the rows next to them. The runs of shallow
// segments are written as overlapping word stores, whose sizes change at
// 2, 4, 8, 16 and 32 pixels a row.
TEST_F(LineTest, SolidSegmentsOfEverySlopeSetTheClosedFormulasPixelsAndNoOthers) {
  std::mt19937 random(64);
  const auto pick = [&](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random);
  };
  const auto check = [&](Pixel p, Pixel q) {
    draw(p, q, 9, solid_style, 0);
    const PixelList expected = closed_form_pixels(p, q);
    const int top = std::max(std::min(p.second, q.second) - 1, 0);
    const int bottom = std::min(std::max(p.second, q.second) + 1, screen_height_px - 1);
    std::size_t lit = 0;
    for (int y = top; y <= bottom; ++y) {
      for (int x = 0; x < screen_width_px; ++x)
        lit += screen().canvas.read_pixel(x, y) != 0 ? 1 : 0;
    }
    bool all_there = true;
    for (const Pixel& v : expected) {
      all_there = all_there && screen().canvas.read_pixel(v.first, v.second) == 9;
      screen().canvas.plot_pixel(v.first, v.second, 0);
    }
    return all_there && lit == expected.size();
  };
  for (int major = 0; major <= 64; ++major) {
    for (int minor = 0; minor <= major; ++minor) {
      for (const int sign : {1, -1}) {
        const Pixel from{100, 175};
        const Pixel shallow{100 + major, 175 + sign * minor};
        const Pixel steep{100 + minor, 175 + sign * major};
        ASSERT_TRUE(check(from, shallow)) << major << " " << minor << " " << sign;
        ASSERT_TRUE(check(shallow, from)) << major << " " << minor << " " << sign;
        ASSERT_TRUE(check(from, steep)) << major << " " << minor << " " << sign;
        ASSERT_TRUE(check(steep, from)) << major << " " << minor << " " << sign;
      }
    }
  }
  for (int round = 0; round < 2000; ++round) {
    const Pixel p{pick(0, 639), pick(0, 349)};
    // Flat ones often, so that long runs a row occur.
    const Pixel q{pick(0, 639),
                  round % 2 == 0 ? std::clamp(p.second + pick(-12, 12), 0, 349) : pick(0, 349)};
    ASSERT_TRUE(check(p, q)) << p.first << "," << p.second << " " << q.first << "," << q.second;
  }
}

}  // namespace
}  // namespace vtx
