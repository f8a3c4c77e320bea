// Scaling only the stale pixels: after any run of marked changes the
// output is what scaling the whole picture gives (inside its target, and
// nothing written beside it), every output pixel written lies in one of
// the rectangles noted (or the band past their cap), and a small change
// notes only a small part of the output.
#include "platform/common/stale_scaler.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "gfx/canvas.hpp"
#include "platform/common/presentation_layout.hpp"

namespace vtx {
namespace {

std::array<std::uint32_t, 16> test_palette() {
  std::array<std::uint32_t, 16> p{};
  for (std::uint32_t i = 0; i < 16; ++i) p[i] = 0xFF000000u | i * 0x00100F07u;
  return p;
}

// An output of width x height pixels, pitch_px pixels a row, showing the
// picture in target; pixels outside the target hold a mark of their own.
struct Output {
  int width;
  int height;
  int pitch_px;
  PixelRect target;
  ScaleMode mode;

  WholeFactors prescale() const {
    return mode == ScaleMode::Sharp ? sharp_prescale(target, 16) : WholeFactors{1, 1};
  }
  std::vector<std::uint32_t> blank() const {
    std::vector<std::uint32_t> pixels(
        static_cast<std::size_t>(pitch_px) * static_cast<std::size_t>(height), 0x12345678u);
    return pixels;
  }
  int pitch() const { return pitch_px * 4; }
};

std::uint8_t* bytes(std::vector<std::uint32_t>& pixels) {
  return reinterpret_cast<std::uint8_t*>(pixels.data());
}

// What scaling the whole picture gives.
std::vector<std::uint32_t> whole_scaling(const Picture& picture, const Output& o) {
  PictureScaler scaler;
  scaler.layout(o.target, o.mode, o.prescale());
  std::vector<std::uint32_t> out = o.blank();
  scaler.scale(picture.data(), test_palette(), o.target.y, o.target.y + o.target.h, bytes(out),
               o.pitch());
  return out;
}

// The chunks in which two pictures differ, each with the span of its
// pixels that differ, and the range of their rows.
ChangedRows differences(const Picture& before, const Picture& after, ChangedColumns& chunks) {
  ChangedRows rows;
  for (int y = 0; y < screen_height_px; ++y) {
    chunks.rows[static_cast<std::size_t>(y)] = 0;
    for (int c = 0; c < column_chunks; ++c) {
      int first = column_chunk_px;
      int last = -1;
      for (int i = 0; i < column_chunk_px; ++i) {
        const auto at = pixel_offset(c * column_chunk_px + i, y);
        if (before[at] == after[at]) continue;
        first = std::min(first, i);
        last = i;
      }
      if (last >= 0) chunks.note(y, c, static_cast<ChunkSpan>(first << 4 | last));
    }
    if (chunks.rows[static_cast<std::size_t>(y)] != 0) rows.widen(y, y + 1);
  }
  return rows;
}

// The same chunks, every pixel of them named.
void whole_chunks(ChangedColumns& chunks) {
  for (auto& spans : chunks.spans) spans.fill(whole_chunk_span);
}

// Copies the rectangles noted (or the band) from out to shown, checking
// each lies in the target.
void copy_written(const StaleScaler& scaler, const Output& o, const std::vector<std::uint32_t>& out,
                  std::vector<std::uint32_t>& shown) {
  const StaleScaler::Rect band = scaler.band();
  const std::span<const StaleScaler::Rect> rects =
      scaler.too_many_rects() ? std::span<const StaleScaler::Rect>(&band, 1) : scaler.rects();
  const PixelRect& t = o.target;
  for (const StaleScaler::Rect& r : rects) {
    ASSERT_TRUE(r.x >= t.x && r.y >= t.y && r.w > 0 && r.h > 0 && r.x + r.w <= t.x + t.w &&
                r.y + r.h <= t.y + t.h)
        << r.x << ", " << r.y << " " << r.w << " x " << r.h;
    for (int y = r.y; y < r.y + r.h; ++y) {
      const std::ptrdiff_t at = std::ptrdiff_t{y} * o.pitch_px + r.x;
      std::copy_n(out.begin() + at, r.w, shown.begin() + at);
    }
  }
}

// Draws what a frame of the animation draws: box outlines, now and then a
// filled box or a lone pixel, in random colours.
void draw_something(Picture& picture, std::minstd_rand& random) {
  const auto pick = [&](int below) {
    return static_cast<int>(random() % static_cast<unsigned>(below));
  };
  const int x0 = pick(screen_width_px);
  const int y0 = pick(screen_height_px);
  const int x1 = std::min(screen_width_px - 1, x0 + pick(300));
  const int y1 = std::min(screen_height_px - 1, y0 + pick(200));
  const auto colour = static_cast<std::uint8_t>(pick(16));
  const auto set = [&](int x, int y) { picture[pixel_offset(x, y)] = colour; };
  switch (pick(4)) {
    case 0:
      set(x0, y0);
      break;
    case 1:
      for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) set(x, y);
      }
      break;
    default:
      for (int x = x0; x <= x1; ++x) {
        set(x, y0);
        set(x, y1);
      }
      for (int y = y0; y <= y1; ++y) {
        set(x0, y);
        set(x1, y);
      }
  }
}

TEST(StaleScaler, MarkedChangesKeepTheOutputAsTheWholeScalingAndInItsRects) {
  const std::vector<Output> outputs = {
      // Web canvases, the picture over the whole output: the benchmark's,
      // a phone's, one smaller than the picture, one of exact factors.
      {1000, 750, 1000, {0, 0, 1000, 750}, ScaleMode::Sharp},
      {1170, 877, 1170, {0, 0, 1170, 877}, ScaleMode::Sharp},
      {333, 250, 333, {0, 0, 333, 250}, ScaleMode::Sharp},
      {1280, 1050, 1280, {0, 0, 1280, 1050}, ScaleMode::Sharp},
      // Window surfaces: the picture in a rectangle of a larger output,
      // its rows longer than the output is wide.
      {1100, 800, 1104, letterbox_rect(1100, 800), ScaleMode::Sharp},
      {1100, 800, 1104, letterbox_rect(1100, 800), ScaleMode::Smooth},
      {1400, 900, 1400, integer_rect(1400, 900), ScaleMode::Integer},
  };
  // Rectangles along the chunks, and joined by a cost of a rectangle.
  for (const int rect_cost : {0, 400})
    for (const Output& o : outputs) {
      SCOPED_TRACE(testing::Message() << o.width << " x " << o.height << " mode "
                                      << static_cast<int>(o.mode) << " rect cost " << rect_cost);
      auto picture = std::make_unique<Picture>();
      auto before = std::make_unique<Picture>();
      ChangedColumns chunks;
      StaleScaler scaler;
      scaler.layout(o.target, o.mode, o.prescale(), test_palette());
      scaler.set_rect_cost(rect_cost);
      std::vector<std::uint32_t> out = o.blank();
      std::vector<std::uint32_t> shown = o.blank();
      std::minstd_rand random(7);
      // The first frame is the whole picture.
      for (int y = 0; y < screen_height_px; ++y) {
        for (int x = 0; x < screen_width_px; ++x)
          (*picture)[pixel_offset(x, y)] = static_cast<std::uint8_t>((x / 7 + y / 5) % 16);
      }
      for (int frame = 0; frame < 40; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        scaler.scale(picture->data(), bytes(out), o.pitch());
        ASSERT_TRUE(out == whole_scaling(*picture, o));
        copy_written(scaler, o, out, shown);
        ASSERT_TRUE(shown == out) << "a pixel written outside the rects";
        scaler.forget_written();
        // Changes marked one by one before they are shown; some frames as
        // whole chunks, the others narrowed to the pixels that differ.
        for (int i = 0; i < 1 + frame % 3; ++i) {
          *before = *picture;
          draw_something(*picture, random);
          const ChangedRows rows = differences(*before, *picture, chunks);
          if (frame % 4 == 1) whole_chunks(chunks);
          scaler.mark(rows, &chunks);
        }
        if (frame == 20) {
          // Nothing shown: all of the target in the first colour.
          scaler.mark_all();
          scaler.scale(nullptr, bytes(out), o.pitch());
          ASSERT_TRUE(out == whole_scaling(Picture{}, o));
          scaler.forget_written();
          shown = out;
          // Then the whole picture again, with a change marked before it is
          // shown.
          scaler.mark_all();
          *before = *picture;
          draw_something(*picture, random);
          scaler.mark(differences(*before, *picture, chunks), &chunks);
        }
      }
      // Rows marked with no chunk named: nothing stale, nothing written.
      scaler.scale(picture->data(), bytes(out), o.pitch());
      scaler.forget_written();
      chunks = ChangedColumns{};
      scaler.mark(ChangedRows::all(screen_height_px), &chunks);
      EXPECT_FALSE(scaler.stale());
      scaler.scale(picture->data(), bytes(out), o.pitch());
      EXPECT_TRUE(scaler.rects().empty());
      EXPECT_FALSE(scaler.too_many_rects());
    }
}

TEST(StaleScaler, ALonePixelNotesOnlyTheOutputNearIt) {
  auto picture = std::make_unique<Picture>();
  const Output o{1000, 750, 1000, {0, 0, 1000, 750}, ScaleMode::Sharp};
  StaleScaler scaler;
  scaler.layout(o.target, o.mode, o.prescale(), test_palette());
  std::vector<std::uint32_t> out = o.blank();
  scaler.scale(picture->data(), bytes(out), o.pitch());
  scaler.forget_written();
  (*picture)[pixel_offset(300, 200)] = 12;
  ChangedColumns chunks;
  chunks.note(200, 300 / column_chunk_px, (300 % column_chunk_px) * 0x11);
  scaler.mark(ChangedRows{200, 201}, &chunks);
  scaler.scale(picture->data(), bytes(out), o.pitch());
  ASSERT_EQ(scaler.rects().size(), 1u);
  const StaleScaler::Rect r = scaler.rects()[0];
  // One chunk of 16 picture pixels and one row, with the output pixels
  // blending them with their neighbours.
  EXPECT_LE(r.w, 16 * 1000 / 640 + 2);
  EXPECT_LE(r.h, 750 / 350 + 2);
  EXPECT_TRUE(r.x <= 300 * 1000 / 640 && 300 * 1000 / 640 < r.x + r.w);
  EXPECT_TRUE(r.y <= 200 * 750 / 350 && 200 * 750 / 350 < r.y + r.h);
  EXPECT_TRUE(out == whole_scaling(*picture, o));
}

TEST(StaleScaler, WithACostOfARectangleSlantedLinesTakeFewPixelsBesideThem) {
  // Lines across the picture at several slants, and a box outline: with a
  // cost of a rectangle, the rectangles hold what changed and about that
  // cost beside it each; along the chunks, a slanted line takes in a
  // triangle of unchanged pixels a rectangle.
  const Output o{1352, 1014, 1352, letterbox_rect(1352, 1014), ScaleMode::Sharp};
  constexpr int rect_cost = 400;
  for (const int run : {1, 3, 8}) {
    SCOPED_TRACE(testing::Message() << "slant " << run << " across a row down");
    auto picture = std::make_unique<Picture>();
    StaleScaler scaler;
    scaler.layout(o.target, o.mode, o.prescale(), test_palette());
    scaler.set_rect_cost(rect_cost);
    std::vector<std::uint32_t> out = o.blank();
    scaler.scale(picture->data(), bytes(out), o.pitch());
    scaler.forget_written();
    std::vector<std::uint32_t> shown = out;
    auto before = std::make_unique<Picture>(*picture);
    // Each line ends where it would leave the picture on the right.
    for (int y = 20; y < 330; ++y) {
      const int left = 40 + (y - 20) * run / 2;
      if (left + run > screen_width_px) break;
      for (int x = 0; x < run; ++x) (*picture)[pixel_offset(left + x, y)] = 11;
    }
    for (int x = 100; x < 500; ++x) (*picture)[pixel_offset(x, 100)] = 5;
    for (int y = 100; y < 300; ++y) (*picture)[pixel_offset(100, y)] = 5;
    ChangedColumns chunks;
    scaler.mark(differences(*before, *picture, chunks), &chunks);
    const std::vector<std::uint32_t> old = out;
    scaler.scale(picture->data(), bytes(out), o.pitch());
    ASSERT_FALSE(scaler.too_many_rects());
    copy_written(scaler, o, out, shown);
    EXPECT_TRUE(shown == out);
    EXPECT_TRUE(out == whole_scaling(*picture, o));
    std::int64_t changed = 0;
    for (std::size_t i = 0; i < out.size(); ++i) changed += out[i] != old[i] ? 1 : 0;
    std::int64_t area = 0;
    for (const StaleScaler::Rect& r : scaler.rects()) area += std::int64_t{r.w} * r.h;
    const auto count = static_cast<std::int64_t>(scaler.rects().size());
    EXPECT_LE(area, 2 * changed + count * rect_cost) << count << " rectangles";
    EXPECT_LE(count * rect_cost, 2 * changed + std::int64_t{40} * rect_cost) << area << " pixels";
  }
}

TEST(StaleScaler, PastTheCapOfRectsTheBandOfRowsWrittenStandsForThem) {
  // Every other chunk of every third row changed: each of those rows takes
  // a rectangle a chunk, far more than the cap.
  const Output o{1100, 800, 1104, letterbox_rect(1100, 800), ScaleMode::Sharp};
  auto picture = std::make_unique<Picture>();
  StaleScaler scaler;
  scaler.layout(o.target, o.mode, o.prescale(), test_palette());
  std::vector<std::uint32_t> out = o.blank();
  scaler.scale(picture->data(), bytes(out), o.pitch());
  scaler.forget_written();
  std::vector<std::uint32_t> shown = out;
  ChangedColumns chunks;
  const ChangedRows rows{10, 329};
  for (int y = rows.first; y < rows.end; y += 3) {
    for (int c = 0; c < column_chunks; c += 2) {
      (*picture)[pixel_offset(c * column_chunk_px + 5, y)] = 9;
      chunks.note(y, c, 5 << 4 | 5);
    }
  }
  scaler.mark(rows, &chunks);
  scaler.scale(picture->data(), bytes(out), o.pitch());
  ASSERT_TRUE(scaler.too_many_rects());
  EXPECT_TRUE(scaler.rects().empty());
  const StaleScaler::Rect band = scaler.band();
  PictureScaler layout;
  layout.layout(o.target, o.mode, o.prescale());
  const ChangedRows output_rows = layout.output_rows(rows);
  EXPECT_EQ(band.x, o.target.x);
  EXPECT_EQ(band.w, o.target.w);
  EXPECT_EQ(band.y, output_rows.first);
  EXPECT_EQ(band.h, output_rows.count());
  copy_written(scaler, o, out, shown);
  EXPECT_TRUE(shown == out);
  EXPECT_TRUE(out == whole_scaling(*picture, o));
  scaler.forget_written();
  EXPECT_FALSE(scaler.too_many_rects());
}

}  // namespace
}  // namespace vtx
