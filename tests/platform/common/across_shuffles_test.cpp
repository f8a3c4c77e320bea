// Scaling across with byte shuffles gives, for any piece of a row, the
// pixels the plain scaling across gives.
#include "platform/common/across_shuffles.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "gfx/canvas.hpp"
#include "platform/common/picture_scaler.hpp"

namespace vtx {
namespace {

// Every channel of every colour distinct, so that a channel taken from the
// wrong place shows.
std::array<std::uint32_t, 16> distinct_palette() {
  std::array<std::uint32_t, 16> p{};
  for (std::uint32_t i = 0; i < 16; ++i) {
    p[i] = (0x11u * i) | (0xF0u - 7u * i) << 8 | (0x35u + 11u * i) << 16 | (0xC0u ^ i) << 24;
  }
  return p;
}

TEST(AcrossShuffles, AnyPieceOfARowIsThePlainScalingAcross) {
  // A row of every colour next to every other, with bits above the colour
  // set (only the low four name it).
  std::array<std::uint8_t, screen_width_px> row{};
  for (std::size_t x = 0; x < row.size(); ++x) {
    row[x] = static_cast<std::uint8_t>(((x * 7 + x / 16) % 16) | (x % 3 == 0 ? 0xA0 : 0));
  }
  const auto palette = distinct_palette();
  struct Case {
    ScaleMode mode;
    PixelRect target;
    WholeFactors prescale;
  };
  for (const Case& c : {Case{ScaleMode::Sharp, {16, 0, 1352, 1014}, {2, 2}},
                        Case{ScaleMode::Sharp, {0, 0, 1366, 1024}, {2, 2}},
                        Case{ScaleMode::Smooth, {0, 0, 1000, 750}, {1, 1}},
                        Case{ScaleMode::Sharp, {0, 0, 390, 292}, {1, 1}},
                        Case{ScaleMode::Integer, {0, 0, 1280, 960}, {1, 1}}}) {
    PictureScaler scaler;
    scaler.layout(c.target, c.mode, c.prescale);
    AcrossShuffles shuffles;
    shuffles.layout(scaler.column_taps(), palette);
    if (!shuffles.on()) GTEST_SKIP() << "this machine has no byte shuffles";
    // The picture: the row as row 5, the rest of another colour.
    std::vector<std::uint8_t> picture(screen_pixel_count, 9);
    std::copy(row.begin(), row.end(), picture.begin() + pixel_offset(0, 5));
    const int w = c.target.w;
    std::vector<std::uint32_t> plain(static_cast<std::size_t>(w));
    scaler.scale_across(picture.data(), palette, 5, c.target.x, c.target.x + w, plain.data());
    int differing = 0;
    for (const int j0 : {0, 1, 2, 3, 5, 77, w / 2, w - 13, w - 5, w - 4, w - 1}) {
      for (int count = 1; count <= 13 && j0 + count <= w; ++count) {
        std::vector<std::uint32_t> out(static_cast<std::size_t>(count) + 1, 0xDEADBEEFu);
        shuffles.scale(picture.data() + pixel_offset(0, 5), j0, j0 + count, out.data());
        for (int i = 0; i < count; ++i) {
          const auto at = static_cast<std::size_t>(i);
          differing += out[at] != plain[static_cast<std::size_t>(j0) + at];
        }
        differing += out[static_cast<std::size_t>(count)] != 0xDEADBEEFu;  // nothing past it
      }
    }
    // A whole row at once.
    std::vector<std::uint32_t> whole(static_cast<std::size_t>(w));
    shuffles.scale(picture.data() + pixel_offset(0, 5), 0, w, whole.data());
    EXPECT_EQ(whole, plain) << w << " wide";
    EXPECT_EQ(differing, 0) << w << " wide";
  }
}

TEST(AcrossShuffles, OffWhereFourColumnsReadTooFarApart) {
  // Squeezed to a tenth of its width, four output columns read 40 picture
  // pixels: more than one load holds.
  PictureScaler scaler;
  scaler.layout(PixelRect{0, 0, 64, 48}, ScaleMode::Smooth, WholeFactors{1, 1});
  AcrossShuffles shuffles;
  shuffles.layout(scaler.column_taps(), distinct_palette());
  EXPECT_FALSE(shuffles.on());
}

}  // namespace
}  // namespace vtx
