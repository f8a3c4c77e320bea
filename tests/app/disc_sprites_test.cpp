// The tile patterns and the disc sprites: the tiles' bytes, the clean screen
// and the pen after the sprites, and the four captured images.
#include "app/disc_sprites.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "gfx/canvas.hpp"
#include "gfx/circle.hpp"
#include "gfx/paint_tiled.hpp"
#include "gfx/palette.hpp"
#include "support/picture_fixture.hpp"

namespace vtx {
namespace {

using PixelSet = std::set<std::pair<int, int>>;

// Writes the picture as an RGB PNG in the default palette, when the
// environment names a folder for pictures:
//   VORTENIX_PICTURE_DIR=/tmp/pictures build/debug/vortenix_tests
//     --gtest_filter='DiscSprites*'
void write_picture_if_asked(const Picture& picture, const std::string& name) {
  const char* dir = std::getenv("VORTENIX_PICTURE_DIR");
  if (dir == nullptr) return;
  const std::string path = std::string(dir) + "/" + name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr) << path;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_IHDR(png, info, screen_width_px, screen_height_px, 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::array<std::uint8_t, std::size_t{screen_width_px} * 3> row{};
  for (int y = 0; y < screen_height_px; ++y) {
    for (int x = 0; x < screen_width_px; ++x) {
      const Rgb c = default_palette_rgb()[picture[pixel_offset(x, y)] & 15u];
      row[3 * static_cast<std::size_t>(x)] = c.r;
      row[3 * static_cast<std::size_t>(x) + 1] = c.g;
      row[3 * static_cast<std::size_t>(x) + 2] = c.b;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

// The pattern colour of tile at (x, y): bit 7 - x mod 8 of the four plane
// bytes of tile row y mod rows.
int pattern_colour(const TextString& tile, int x, int y) {
  const std::size_t rows = (tile.size() + 3) / 4;
  const std::size_t row = static_cast<std::size_t>(y) % rows;
  int colour = 0;
  for (std::size_t p = 0; p < 4; ++p) {
    const std::size_t k = row * 4 + p;
    const int byte = k < tile.size() ? tile[k] : 0;
    colour |= ((byte >> (7 - x % 8)) & 1) << p;
  }
  return colour;
}

// Colour of pixel (x, y) of a block image that starts at element 0.
int image_colour(const IntegerArray& image, int x, int y) {
  const int w = image[0];
  const int plane_bytes = (w + 7) / 8;
  int colour = 0;
  for (int p = 0; p < 4; ++p) {
    const std::size_t k = 4 + static_cast<std::size_t>((y * 4 + p) * plane_bytes + x / 8);
    const auto word = static_cast<std::uint16_t>(image[k / 2]);
    const int byte = k % 2 == 0 ? word & 0xFF : word >> 8;
    colour |= ((byte >> (7 - x % 8)) & 1) << p;
  }
  return colour;
}

class DiscSpritesTest : public ::testing::Test {
 protected:
  DiscSpritesTest() : screen_(test::new_screen()) { build_tile_patterns(state_); }

  // The outline of radius 20 around (20, 20), drawn on a screen of its own.
  static PixelSet outline() {
    auto scratch = test::new_screen();
    scratch->state.set_first_point(20, 20);
    draw_circle(*scratch, 20.0f, 9);
    PixelSet out;
    for (int y = 0; y <= 40; ++y) {
      for (int x = 0; x <= 40; ++x) {
        if (scratch->canvas.read_pixel(x, y) != 0) out.emplace(x, y);
      }
    }
    return out;
  }

  // Pixels between an outline row's leftmost and rightmost outline pixels
  // that are not outline pixels themselves.
  static PixelSet interior(const PixelSet& outline) {
    std::map<int, std::pair<int, int>> extent;
    for (const auto& [x, y] : outline) {
      auto [it, fresh] = extent.try_emplace(y, x, x);
      it->second.first = std::min(it->second.first, x);
      it->second.second = std::max(it->second.second, x);
    }
    PixelSet out;
    for (const auto& [y, lr] : extent) {
      for (int x = lr.first + 1; x < lr.second; ++x) {
        if (!outline.count({x, y})) out.emplace(x, y);
      }
    }
    return out;
  }

  std::unique_ptr<GraphicsScreen> screen_;
  AnimationState state_;
};

TEST_F(DiscSpritesTest, TilesAreBuiltFromTheirBytesAndEachOther) {
  const std::string tile0("\xC3\x81\x3C\x7E\x66\x42\x5A\x5E\x5E\x5A\x42\x66\x7E\x3C\x81\xC3", 16);
  const std::string tile1("\x45\x52\xA9\x8A\x53\xA4\x6B\x90\xED\x31\xCC\x33\x4A\xB0\x6D\xAA", 16);
  EXPECT_EQ(state_.tiles[0].view(), tile0);
  EXPECT_EQ(state_.tiles[1].view(), tile1);
  EXPECT_EQ(state_.tiles[2].view(), tile0 + tile1);
  EXPECT_EQ(state_.tiles[3].view(), tile0 + tile1 + tile0);
  // The first tile rows read as colours, left to right.
  const int row0[8] = {3, 9, 12, 12, 12, 12, 9, 3};
  const int tile1_row3[8] = {10, 5, 14, 2, 13, 4, 9, 4};
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(pattern_colour(state_.tiles[0], x, 0), row0[x]) << x;
    EXPECT_EQ(pattern_colour(state_.tiles[1], x, 3), tile1_row3[x]) << x;
  }
  for (const IntegerArray& block : state_.blocks) EXPECT_EQ(block, IntegerArray(651, 0));
  EXPECT_TRUE(std::all_of(screen_->canvas.pixels.begin(), screen_->canvas.pixels.end(),
                          [](std::uint8_t p) { return p == 0; }));
}

TEST_F(DiscSpritesTest, SpritesLeaveTheScreenCleanAndThePenAtTheCorner) {
  draw_disc_sprites(*screen_, state_);
  EXPECT_TRUE(std::all_of(screen_->canvas.pixels.begin(), screen_->canvas.pixels.end(),
                          [](std::uint8_t p) { return p == 0; }));
  EXPECT_EQ(screen_->state.pen, (Point16{0, 0}));
  EXPECT_FALSE(screen_->state.first_slot || screen_->state.second_slot);
  for (const IntegerArray& block : state_.blocks) {
    ASSERT_EQ(block.size(), 651u);
    EXPECT_EQ(block[0], 41);
    EXPECT_EQ(block[1], 41);
    for (std::size_t i = 494; i < block.size(); ++i) ASSERT_EQ(block[i], 0) << i;
  }
}

// Steps 1 and 2 of each sprite: outline and fill stay inside the outline's
// rectangle, the outline keeps its colour. Writes sprite_<K>.png when asked.
TEST_F(DiscSpritesTest, EachFilledDiscStaysInItsCorner) {
  const PixelSet ring = outline();
  for (int k = 0; k < 4; ++k) {
    screen_->canvas.pixels.fill(0);
    const auto colour = static_cast<std::int16_t>(9 + k);
    screen_->state.set_first_point(20, 20);
    draw_circle(*screen_, 20.0f, colour);
    screen_->state.set_first_point(20, 20);
    paint_tiled(*screen_, state_.tiles[static_cast<std::size_t>(k)], colour, nullptr);
    write_picture_if_asked(screen_->canvas.pixels, "sprite_" + std::to_string(k) + ".png");
    for (int y = 0; y < screen_height_px; ++y) {
      for (int x = 0; x < screen_width_px; ++x) {
        if (x > 40 || y < 5 || y > 35) {
          ASSERT_EQ(screen_->canvas.read_pixel(x, y), 0) << x << "," << y;
        }
      }
    }
    for (const auto& [x, y] : ring)
      EXPECT_EQ(screen_->canvas.read_pixel(x, y), colour) << x << "," << y;
    EXPECT_EQ(screen_->state.pen, (Point16{20, 20}));
  }
}

// The top row of the outline, (16..24, 5), is the first thing the images
// hold: bytes 0xFF, 0x80 of the outline colour's lowest plane.
TEST_F(DiscSpritesTest, ImagesStartAtTheOutlinesTopRow) {
  draw_disc_sprites(*screen_, state_);
  const std::size_t firsts[] = {63, 66, 63, 69};
  for (std::size_t k = 0; k < 4; ++k) {
    const IntegerArray& block = state_.blocks[k];
    std::size_t first = 2;
    while (first < block.size() && block[first] == 0) ++first;
    EXPECT_EQ(first, firsts[k]) << k;
    ASSERT_LT(first, block.size());
    EXPECT_EQ(block[first], -32513) << k;
  }
}

TEST_F(DiscSpritesTest, ImagesHoldTheFilledDiscs) {
  draw_disc_sprites(*screen_, state_);
  const PixelSet ring = outline();
  const PixelSet inside = interior(ring);
  EXPECT_EQ(ring.size(), 104u);
  EXPECT_EQ(inside.size(), 871u);
  for (std::size_t k = 0; k < 4; ++k) {
    int wrong = 0;
    for (int y = 0; y <= 40; ++y) {
      for (int x = 0; x <= 40; ++x) {
        const int want = ring.count({x, y})     ? static_cast<int>(9 + k)
                         : inside.count({x, y}) ? pattern_colour(state_.tiles[k], x, y)
                                                : 0;
        if (image_colour(state_.blocks[k], x, y) != want) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << "pixels of image " << k << " that differ from the filled disc";
  }

  std::map<int, int> counts;
  for (int y = 0; y <= 40; ++y) {
    for (int x = 0; x <= 40; ++x) ++counts[image_colour(state_.blocks[0], x, y)];
  }
  const std::map<int, int> expected = {{0, 815}, {1, 28},   {3, 214}, {8, 26},
                                       {9, 266}, {12, 223}, {15, 109}};
  EXPECT_EQ(counts, expected);
}

}  // namespace
}  // namespace vtx
