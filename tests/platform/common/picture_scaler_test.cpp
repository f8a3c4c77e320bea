// The window's own scaling: whole factors and integer scaling show every
// picture pixel as a block of output pixels of its colour, sharp scaling
// blends only where two picture pixels meet, and the changed picture rows
// and columns map onto the output rows and columns that show them.
#include "platform/common/picture_scaler.hpp"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "gfx/canvas.hpp"

namespace vtx {
namespace {

// A palette of distinct grey-free colours: colour i is i in every channel
// but the top one, which is 0.
std::array<std::uint32_t, 16> test_palette() {
  std::array<std::uint32_t, 16> p{};
  for (std::uint32_t i = 0; i < 16; ++i) p[i] = (i * 16u) << 16 | (i * 16u) << 8 | (i * 16u);
  return p;
}

struct Output {
  int w, h;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                  static_cast<std::size_t>(x)];
  }
};

Output scaled(const Picture& picture, const PictureScaler& scaler, int w, int h) {
  Output out{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, 0xDEADBEEF)};
  const PixelRect& t = scaler.target();
  scaler.scale(picture.data(), test_palette(), t.y, t.y + t.h,
               reinterpret_cast<std::uint8_t*>(out.pixels.data()), w * 4);
  return out;
}

std::unique_ptr<Picture> checkered() {
  auto p = std::make_unique<Picture>();
  for (int y = 0; y < screen_height_px; ++y) {
    for (int x = 0; x < screen_width_px; ++x) (*p)[pixel_offset(x, y)] = (x + 3 * y) % 16;
  }
  return p;
}

TEST(PictureScaler, WholeFactorsShowEachPixelAsABlockOfItsColour) {
  const auto picture = checkered();
  const auto palette = test_palette();
  for (const ScaleMode mode : {ScaleMode::Sharp, ScaleMode::Integer}) {
    PictureScaler scaler;
    // Exactly 2 x 3: the linear step of sharp scaling has nothing to blend.
    scaler.layout(PixelRect{4, 2, 1280, 1050}, mode, WholeFactors{2, 3});
    const Output out = scaled(*picture, scaler, 1290, 1054);
    for (const auto& [x, y] : {std::pair{0, 0}, {1, 2}, {639, 349}, {300, 100}}) {
      const std::uint32_t colour = palette[(*picture)[pixel_offset(x, y)]];
      for (int dy = 0; dy < 3; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          EXPECT_EQ(out.at(4 + 2 * x + dx, 2 + 3 * y + dy), colour) << x << "," << y;
        }
      }
    }
    // Outside the target nothing is written.
    EXPECT_EQ(out.at(3, 500), 0xDEADBEEFu);
    EXPECT_EQ(out.at(500, 1), 0xDEADBEEFu);
  }
}

TEST(PictureScaler, SharpScalingBlendsOnlyWherePicturePixelsMeet) {
  PictureScaler scaler;
  scaler.layout(PixelRect{0, 0, 1352, 1014}, ScaleMode::Sharp, WholeFactors{3, 3});
  int blended = 0;
  for (const auto& tap : scaler.column_taps()) {
    if (tap.weight != 0) {
      ++blended;
      EXPECT_EQ(tap.b, tap.a + 1);  // two neighbours, never further apart
    }
  }
  // Most output columns show one picture column alone.
  EXPECT_GT(blended, 0);
  EXPECT_LT(blended, 1352 / 2);
  EXPECT_EQ(scaler.column_taps().front().a, 0);
  EXPECT_EQ(scaler.column_taps().back().a, screen_width_px - 1);
  EXPECT_EQ(scaler.row_taps().back().a, screen_height_px - 1);
}

TEST(PictureScaler, ChangedRowsAndColumnsReachTheOutputThatShowsThem) {
  PictureScaler scaler;
  scaler.layout(PixelRect{10, 20, 1280, 1050}, ScaleMode::Integer, WholeFactors{2, 3});
  EXPECT_EQ(scaler.output_rows(ChangedRows{5, 7}), (ChangedRows{35, 41}));
  EXPECT_EQ(scaler.output_columns(16, 32), (ChangedRows{42, 74}));
  EXPECT_TRUE(scaler.output_rows(ChangedRows{}).empty());
  // With blending, an output row between two picture rows shows both.
  scaler.layout(PixelRect{0, 0, 1352, 1014}, ScaleMode::Sharp, WholeFactors{3, 3});
  const ChangedRows one = scaler.output_rows(ChangedRows{100, 101});
  for (int y = one.first; y < one.end; ++y) {
    const auto& tap = scaler.row_taps()[static_cast<std::size_t>(y)];
    EXPECT_TRUE(tap.a == 100 || tap.b == 100) << y;
  }
  EXPECT_GE(one.count(), 2);
  EXPECT_LE(one.count(), 4);
}

// Scaling each picture row across once and then copying or blending the
// rows scaled across gives every output pixel that scaling whole gives.
TEST(PictureScaler, RowsScaledAcrossAndThenBlendedAreTheWholeScaling) {
  const auto picture = checkered();
  const auto palette = test_palette();
  struct Case {
    ScaleMode mode;
    PixelRect target;
    WholeFactors prescale;
  };
  for (const Case& c : {Case{ScaleMode::Sharp, {16, 32, 1352, 1014}, {3, 3}},
                        Case{ScaleMode::Smooth, {0, 0, 1000, 750}, {1, 1}},
                        Case{ScaleMode::Integer, {5, 2, 1280, 1050}, {2, 3}},
                        Case{ScaleMode::Sharp, {0, 0, 500, 375}, {1, 2}}}) {
    PictureScaler scaler;
    scaler.layout(c.target, c.mode, c.prescale);
    const int w = c.target.x + c.target.w;
    const Output whole = scaled(*picture, scaler, w, c.target.y + c.target.h);
    std::vector<std::uint32_t> across(static_cast<std::size_t>(screen_height_px) * c.target.w);
    const auto row = [&](int y) {
      return across.data() + static_cast<std::ptrdiff_t>(y) * c.target.w;
    };
    for (int y = 0; y < screen_height_px; ++y) {
      scaler.scale_across(picture->data(), palette, y, c.target.x, w, row(y));
    }
    std::vector<std::uint32_t> out(static_cast<std::size_t>(c.target.w));
    int differing = 0;
    for (int y = c.target.y; y < c.target.y + c.target.h; ++y) {
      const auto& tap = scaler.row_taps()[static_cast<std::size_t>(y - c.target.y)];
      blend_rows(row(tap.a), row(tap.b), tap.weight, out.data(), c.target.w);
      for (int x = 0; x < c.target.w; ++x) {
        differing += out[static_cast<std::size_t>(x)] != whole.at(c.target.x + x, y);
      }
    }
    EXPECT_EQ(differing, 0) << c.target.w << " x " << c.target.h;
  }
}

// Blending rows of any length, as the pieces of a row are, gives each
// pixel what blending it alone gives, and writes nothing past the count.
TEST(PictureScaler, BlendingRowsOfAnyLengthBlendsEachPixelAndNoMore) {
  std::array<std::uint32_t, 11> upper{};
  std::array<std::uint32_t, 11> lower{};
  for (std::size_t i = 0; i < upper.size(); ++i) {
    upper[i] = 0x01030507u * static_cast<std::uint32_t>(i + 1);
    lower[i] = 0xFFFFFFFFu - 0x02060A0Eu * static_cast<std::uint32_t>(i);
  }
  constexpr std::uint32_t untouched = 0x5A5A5A5Au;
  for (int count = 0; count <= 11; ++count) {
    for (const std::uint32_t weight : {1u, 100u, 255u}) {
      std::array<std::uint32_t, 12> out{};
      out.fill(untouched);
      blend_rows(upper.data(), lower.data(), weight, out.data(), count);
      for (int i = 0; i < 12; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const std::uint32_t expected =
            i < count ? blend_pixels(upper[at], lower[at], weight) : untouched;
        EXPECT_EQ(out[at], expected)
            << "count " << count << ", pixel " << i << ", weight " << weight;
      }
    }
  }
}

TEST(PictureScaler, BlendingMixesEachChannelByItsWeight) {
  EXPECT_EQ(blend_pixels(0x00000000u, 0xFFFFFFFFu, 0), 0x00000000u);
  EXPECT_EQ(blend_pixels(0x00000000u, 0xFFFFFFFFu, 128), 0x7F7F7F7Fu);
  EXPECT_EQ(blend_pixels(0x10203040u, 0x10203040u, 77), 0x10203040u);
  EXPECT_EQ(blend_pixels(0xFF000000u, 0x00FF0000u, 64), 0xBF3F0000u);
}

}  // namespace
}  // namespace vtx
