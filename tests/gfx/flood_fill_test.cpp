// The span-queue flood fill: the solid fill of the pen command, regions
// with holes in background-equal rows (which the procedure as written
// circles for ever), a full queue, and a randomised check of its rules.
#include "gfx/flood_fill.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <random>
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

// Guards every fill here, so that a fill which does not end fails its test
// instead of hanging it.
constexpr std::uint64_t guard_steps = 20'000'000;

// The outline of a square with a smaller square inside it, colour 4; the
// region between them holds (110, 130).
void draw_ring(GraphicsScreen& screen) {
  draw_box_outline(screen, 100, 100, 180, 160, 4);
  draw_box_outline(screen, 130, 120, 150, 140, 4);
}

TEST(FloodFill, SolidFillPaintsTheRegionAndNothingElse) {
  const struct {
    const char* name;
    bool ring;
    Colour colour;
    std::int16_t seed_x, seed_y;
  } cases[] = {
      {"box", false, 6, 150, 150},
      {"ring", true, 6, 110, 130},
      {"ring, seed right of the hole", true, 13, 170, 125},
      // The extent of each row is found before it is painted, so a fill in
      // the border colour still covers the whole region.
      {"in the border colour", true, 4, 110, 130},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = picture_screen();
    if (c.ring) {
      draw_ring(*screen);
    } else {
      draw_box_outline(*screen, 100, 100, 180, 160, 4);
    }
    Picture expected = screen->canvas.pixels;
    for (const auto& [x, y] : region_around(*screen, c.seed_x, c.seed_y, 4)) {
      expected[pixel_offset(x, y)] = c.colour;
    }
    FillStatistics statistics;
    paint_solid(*screen, Point16{c.seed_x, c.seed_y}, c.colour, 4,
                FillOptions{.statistics = &statistics, .step_limit = guard_steps});
    EXPECT_TRUE(screen->canvas.pixels == expected);
    EXPECT_FALSE(statistics.ended_by_repeat);
    EXPECT_FALSE(statistics.stopped_at_step_limit);
  }
}

TEST(FloodFill, SeedOnTheBorderPaintsNothing) {
  auto screen = picture_screen();
  draw_ring(*screen);
  const Picture before = screen->canvas.pixels;
  FillStatistics statistics;
  paint_solid(*screen, Point16{130, 125}, 9, 4, FillOptions{.statistics = &statistics});
  EXPECT_TRUE(screen->canvas.pixels == before);
  EXPECT_EQ(statistics.entries_added, 0u);
}

// When every row of the pattern is background-equal, unchanged runs are
// passed on in every row and entries go round the hole without end. The
// fill stops once its queue repeats with nothing painted in between, and
// leaves exactly what the endless procedure leaves. A row that is not
// background-equal passes on only what changed, so there the procedure
// ends by itself.
TEST(FloodFill, RegionWithAHoleInBackgroundEqualRowsEnds) {
  const struct {
    const char* name;
    std::string tile;
    Colour old_colour;  // of the region before the fill
    bool circles;
  } cases[] = {
      {"colour 0 over colour 0", std::string(4, '\0'), 0, true},
      {"colour 0 over colour 3", std::string(4, '\0'), 3, true},
      {"three zero rows", std::string(12, '\0'), 9, true},
      {"five zero bytes", std::string(5, '\0'), 14, true},
      {"every other row zero", std::string("\0\0\0\0\xFF\x0F\0\0", 8), 0, false},
      {"one zero row in three", std::string("\x81\x42\0\x18\0\0\0\0\x3C\0\xFF\0", 12), 9, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = picture_screen();
    draw_ring(*screen);
    const auto region = region_around(*screen, 110, 130, 4);
    for (const auto& [x, y] : region) screen->canvas.plot_pixel(x, y, c.old_colour);
    Picture expected = screen->canvas.pixels;
    for (const auto& [x, y] : region) {
      expected[pixel_offset(x, y)] = expected_pattern_colour(c.tile, x, y);
    }
    const TilePattern pattern = TilePattern::from_bytes(c.tile);
    auto literal = picture_screen();
    literal->canvas.pixels = screen->canvas.pixels;

    FillStatistics statistics;
    SpanQueue queue(default_span_queue_capacity);
    flood_fill(*screen, queue, Point16{110, 130}, pattern, TileRow{}, 4,
               FillOptions{.statistics = &statistics, .step_limit = guard_steps});
    EXPECT_EQ(statistics.ended_by_repeat, c.circles);
    EXPECT_FALSE(statistics.stopped_at_step_limit);
    EXPECT_TRUE(screen->canvas.pixels == expected);

    // Without the repeat test a circling fill is still going after many
    // times as many steps, and has painted the same pixels.
    FillStatistics literal_statistics;
    SpanQueue literal_queue(default_span_queue_capacity);
    flood_fill(*literal, literal_queue, Point16{110, 130}, pattern, TileRow{}, 4,
               FillOptions{.statistics = &literal_statistics,
                           .step_limit = 10 * statistics.entries_processed + 10'000,
                           .end_on_repeat = false});
    EXPECT_EQ(literal_statistics.stopped_at_step_limit, c.circles);
    EXPECT_TRUE(literal->canvas.pixels == screen->canvas.pixels);
    if (!c.circles) {
      EXPECT_EQ(literal_statistics.entries_processed, statistics.entries_processed);
    }
  }
}

// The case from the field: the pen command's fill in colour 0 from between
// two nested square outlines returns.
TEST(FloodFill, SolidFillInColourZeroAroundAHoleReturns) {
  auto screen = picture_screen();
  draw_ring(*screen);
  const Picture before = screen->canvas.pixels;
  FillStatistics statistics;
  paint_solid(*screen, Point16{110, 130}, 0, 4,
              FillOptions{.statistics = &statistics, .step_limit = guard_steps});
  EXPECT_TRUE(statistics.ended_by_repeat);
  EXPECT_FALSE(statistics.stopped_at_step_limit);
  EXPECT_TRUE(screen->canvas.pixels == before);
}

// Pattern pixels in the border colour do not cut the run being painted
// (every pixel of the ring gets its colour) but are border for every later
// scan: here they split the ring into strips, so the entries that would go
// round the hole in these background-equal rows stop by themselves.
TEST(FloodFill, PatternPixelsInTheBorderColourStopLaterScans) {
  const struct {
    Colour stripe;
    bool circles;
  } cases[] = {{4, false}, {6, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.stripe));
    // Colour 2 with a stripe of colour c.stripe at x mod 8 = 4.
    std::string tile(4, '\0');
    for (int column = 0; column < 8; ++column) {
      const int colour = column == 4 ? c.stripe : 2;
      for (int plane = 0; plane < 4; ++plane) {
        if ((colour >> plane) & 1) tile[plane] = static_cast<char>(tile[plane] | (0x80 >> column));
      }
    }
    const TilePattern pattern = TilePattern::from_bytes(tile);
    auto screen = picture_screen();
    draw_ring(*screen);
    Picture expected = screen->canvas.pixels;
    for (const auto& [x, y] : region_around(*screen, 110, 130, 4)) {
      expected[pixel_offset(x, y)] = x % 8 == 4 ? c.stripe : 2;
    }
    FillStatistics statistics;
    SpanQueue queue(default_span_queue_capacity);
    flood_fill(*screen, queue, Point16{110, 130}, pattern, pattern.row(0), 4,
               FillOptions{.statistics = &statistics, .step_limit = guard_steps});
    EXPECT_TRUE(screen->canvas.pixels == expected);
    EXPECT_EQ(statistics.ended_by_repeat, c.circles);
    EXPECT_FALSE(statistics.stopped_at_step_limit);
  }
}

TEST(FloodFill, FullQueueFailsWithOutOfMemoryAndKeepsWhatWasPainted) {
  // A box with a comb of walls hanging from its top: above row 125 every
  // row splits into nine runs.
  const auto comb = [](GraphicsScreen& screen) {
    draw_box_outline(screen, 100, 100, 200, 150, 4);
    for (int x = 110; x < 200; x += 10) {
      for (int y = 100; y <= 125; ++y) screen.canvas.plot_pixel(x, y, 4);
    }
  };
  auto reference = picture_screen();
  comb(*reference);
  const auto region = region_around(*reference, 105, 140, 4);
  FillStatistics complete;
  paint_solid(*reference, Point16{105, 140}, 11, 4, FillOptions{.statistics = &complete});
  ASSERT_GT(complete.most_entries_held, 4u);

  for (const std::size_t capacity : {2u, 3u, 4u}) {
    SCOPED_TRACE(capacity);
    auto screen = picture_screen();
    comb(*screen);
    const Picture before = screen->canvas.pixels;
    FillStatistics statistics;
    EXPECT_EQ(error_of([&] {
                paint_solid(*screen, Point16{105, 140}, 11, 4,
                            FillOptions{.queue_capacity = capacity, .statistics = &statistics});
              }),
              ErrorCode::OutOfMemory);
    EXPECT_EQ(statistics.most_entries_held, capacity);
    // The seed row and the rows up to the comb were painted before the
    // queue ran full; every changed pixel is a painted region pixel.
    for (int x = 101; x < 200; ++x) EXPECT_EQ(screen->canvas.read_pixel(x, 140), 11) << x;
    int painted = 0;
    for (int i = 0; i < screen_pixel_count; ++i) {
      if (screen->canvas.pixels[i] != before[i]) {
        ++painted;
        EXPECT_EQ(screen->canvas.pixels[i], 11);
        EXPECT_EQ(reference->canvas.pixels[i], 11);
      }
    }
    EXPECT_LT(painted, static_cast<int>(region.size()));
  }
}

// Random pictures, seeds, patterns and borders: a fill never paints a border
// pixel, every pixel it changes gets its pattern colour, it always ends, and
// up to where it ends it is step for step the procedure without the repeat
// test.
TEST(FloodFill, RandomFillsKeepTheRules) {
  std::mt19937 random(20261222);
  const auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  constexpr std::uint64_t literal_steps = 200'000;
  int repeats = 0;
  int overflows = 0;
  for (int trial = 0; trial < 150; ++trial) {
    SCOPED_TRACE(trial);
    auto screen = picture_screen();
    const auto border = static_cast<Colour>(below(16));
    const int w = 4 + below(150);
    const int h = 3 + below(90);
    const int x0 = below(screen_width_px - w);
    const int y0 = below(screen_height_px - h);
    const int density = below(45);
    const int colours = 1 + below(16);
    draw_box_outline(*screen, x0, y0, x0 + w, y0 + h, border);
    for (int y = y0 + 1; y < y0 + h; ++y) {
      for (int x = x0 + 1; x < x0 + w; ++x) {
        screen->canvas.plot_pixel(
            x, y, below(100) < density ? border : static_cast<Colour>(below(colours)));
      }
    }
    std::string tile(static_cast<std::size_t>(1 + below(64)), '\0');
    for (auto& byte : tile) byte = static_cast<char>(below(256));
    for (std::size_t row = 0; row < tile.size(); row += 4) {
      if (below(100) < 40) {
        for (std::size_t i = row; i < row + 4 && i < tile.size(); ++i) tile[i] = 0;
      }
    }
    if (below(4) == 0) tile = std::string(4, below(2) == 0 ? '\0' : '\xFF');
    const TilePattern pattern = TilePattern::from_bytes(tile);
    TileRow background{};
    if (below(4) == 0) background = pattern.row(below(pattern.row_count()));
    const std::size_t capacity = below(3) == 0 ? 8 : default_span_queue_capacity;
    const Point16 seed{static_cast<std::int16_t>(x0 + below(w + 1)),
                       static_cast<std::int16_t>(y0 + below(h + 1))};

    const Picture before = screen->canvas.pixels;
    auto literal = picture_screen();
    literal->canvas.pixels = before;

    FillStatistics statistics;
    SpanQueue queue(capacity);
    const ErrorCode error = error_of([&] {
      flood_fill(*screen, queue, seed, pattern, background, border,
                 FillOptions{.statistics = &statistics, .step_limit = guard_steps});
    });
    ASSERT_FALSE(statistics.stopped_at_step_limit);
    for (int y = 0; y < screen_height_px; ++y) {
      for (int x = 0; x < screen_width_px; ++x) {
        const auto at = pixel_offset(x, y);
        if (screen->canvas.pixels[at] != before[at]) {
          ASSERT_NE(before[at], border) << x << "," << y;
          ASSERT_EQ(screen->canvas.pixels[at], pattern.colour_at(x, y)) << x << "," << y;
        }
      }
    }

    FillStatistics literal_statistics;
    SpanQueue literal_queue(capacity);
    const ErrorCode literal_error = error_of([&] {
      flood_fill(*literal, literal_queue, seed, pattern, background, border,
                 FillOptions{.statistics = &literal_statistics,
                             .step_limit = literal_steps,
                             .end_on_repeat = false});
    });
    if (statistics.entries_processed < literal_steps) {
      EXPECT_EQ(literal_error, error);
      EXPECT_EQ(literal_statistics.stopped_at_step_limit, statistics.ended_by_repeat);
      EXPECT_TRUE(literal->canvas.pixels == screen->canvas.pixels);
      if (!statistics.ended_by_repeat) {
        EXPECT_EQ(literal_statistics.entries_added, statistics.entries_added);
      }
    }
    repeats += statistics.ended_by_repeat ? 1 : 0;
    overflows += error == ErrorCode::OutOfMemory ? 1 : 0;
  }
  // The pictures are to reach both kinds of ending besides the plain one.
  EXPECT_GT(repeats, 0);
  EXPECT_GT(overflows, 0);
}

}  // namespace
}  // namespace vtx
