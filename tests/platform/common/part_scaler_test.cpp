// Scaling only the changed chunks: after any run of changed frames the
// output is what scaling the whole picture gives, every output pixel that
// changed lies in one of the rectangles listed, and a small change lists
// only a small part of the output.
#include "platform/common/part_scaler.hpp"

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

WholeFactors sharp_factors(int w, int h) {
  return sharp_prescale(PixelRect{0, 0, w, h}, 16);
}

// What scaling the whole picture gives.
std::vector<std::uint32_t> whole_scaling(const Picture& picture, int w, int h) {
  PictureScaler scaler;
  scaler.layout(PixelRect{0, 0, w, h}, ScaleMode::Sharp, sharp_factors(w, h));
  std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  scaler.scale(picture.data(), test_palette(), 0, h, reinterpret_cast<std::uint8_t*>(out.data()),
               w * 4);
  return out;
}

// The chunks in which two pictures differ, and the range of their rows.
ChangedRows differences(const Picture& before, const Picture& after, ChangedColumns& chunks) {
  ChangedRows rows;
  for (int y = 0; y < screen_height_px; ++y) {
    ColumnChunks row = 0;
    for (int c = 0; c < column_chunks; ++c) {
      const auto at = pixel_offset(c * column_chunk_px, y);
      if (!std::equal(before.begin() + static_cast<std::ptrdiff_t>(at),
                      before.begin() + static_cast<std::ptrdiff_t>(at + column_chunk_px),
                      after.begin() + static_cast<std::ptrdiff_t>(at))) {
        row |= ColumnChunks{1} << c;
      }
    }
    chunks.rows[static_cast<std::size_t>(y)] = row;
    if (row != 0) rows.widen(y, y + 1);
  }
  return rows;
}

bool in_a_box(std::span<const PartScaler::Box> boxes, int x, int y) {
  return std::any_of(boxes.begin(), boxes.end(), [&](const PartScaler::Box& b) {
    return x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h;
  });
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

TEST(PartScaler, ChangedChunksKeepTheOutputAsTheWholeScalingAndInItsBoxes) {
  // The benchmark's canvas, a phone's, one smaller than the picture, one
  // of exact whole factors.
  for (const auto& [w, h] : {std::pair{1000, 750}, {1170, 877}, {333, 250}, {1280, 1050}}) {
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    auto picture = std::make_unique<Picture>();
    auto before = std::make_unique<Picture>();
    ChangedColumns chunks;
    PartScaler scaler;
    scaler.layout(w, h, ScaleMode::Sharp, sharp_factors(w, h));
    std::minstd_rand random(7);
    // The first frame is the whole picture.
    for (int y = 0; y < screen_height_px; ++y) {
      for (int x = 0; x < screen_width_px; ++x)
        (*picture)[pixel_offset(x, y)] = (x / 7 + y / 5) % 16;
    }
    chunks.rows.fill(all_column_chunks);
    ChangedRows rows = ChangedRows::all(screen_height_px);
    std::vector<std::uint32_t> shown(scaler.pixels().size(), 0);
    for (int frame = 0; frame < 40; ++frame) {
      scaler.scale(picture->data(), test_palette(), rows, chunks);
      const std::vector<std::uint32_t>& out = scaler.pixels();
      ASSERT_TRUE(out == whole_scaling(*picture, w, h)) << "frame " << frame;
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                static_cast<std::size_t>(x);
          if (out[i] != shown[i]) {
            ASSERT_TRUE(in_a_box(scaler.boxes(), x, y))
                << "frame " << frame << " at " << x << ", " << y;
          }
        }
      }
      for (const PartScaler::Box& b : scaler.boxes()) {
        ASSERT_TRUE(b.x >= 0 && b.y >= 0 && b.w > 0 && b.h > 0 && b.x + b.w <= w && b.y + b.h <= h);
        for (int y = b.y; y < b.y + b.h; ++y) {
          const std::ptrdiff_t at = std::ptrdiff_t{y} * w + b.x;
          std::copy_n(out.begin() + at, b.w, shown.begin() + at);
        }
      }
      *before = *picture;
      for (int i = 0; i < 1 + frame % 3; ++i) draw_something(*picture, random);
      rows = differences(*before, *picture, chunks);
    }
    // No change, no rectangle.
    scaler.scale(picture->data(), test_palette(), ChangedRows{}, chunks);
    EXPECT_TRUE(scaler.boxes().empty());
  }
}

TEST(PartScaler, ALonePixelListsOnlyTheOutputNearIt) {
  auto picture = std::make_unique<Picture>();
  PartScaler scaler;
  scaler.layout(1000, 750, ScaleMode::Sharp, sharp_factors(1000, 750));
  ChangedColumns chunks;
  chunks.rows.fill(all_column_chunks);
  scaler.scale(picture->data(), test_palette(), ChangedRows::all(screen_height_px), chunks);
  chunks.rows.fill(0);
  (*picture)[pixel_offset(300, 200)] = 12;
  chunks.rows[200] = ColumnChunks{1} << (300 / column_chunk_px);
  scaler.scale(picture->data(), test_palette(), ChangedRows{200, 201}, chunks);
  ASSERT_EQ(scaler.boxes().size(), 1u);
  const PartScaler::Box b = scaler.boxes()[0];
  // One chunk of 16 picture pixels and one row, with the output pixels
  // blending them with their neighbours.
  EXPECT_LE(b.w, 16 * 1000 / 640 + 2);
  EXPECT_LE(b.h, 750 / 350 + 2);
  EXPECT_TRUE(in_a_box(scaler.boxes(), 300 * 1000 / 640, 200 * 750 / 350));
  EXPECT_TRUE(scaler.pixels() == whole_scaling(*picture, 1000, 750));
}

}  // namespace
}  // namespace vtx
