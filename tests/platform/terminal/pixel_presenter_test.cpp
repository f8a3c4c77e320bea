// The pixel presenter: where the image goes, what it holds (read back from
// the sixels and kitty pixels it writes), that only what changed is sent
// and that an unchanged picture sends nothing.
#include "platform/terminal/pixel_presenter.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace vtx {
namespace {

TEST(PixelLayout, TheLargest4By3ImageThatFitsCentred) {
  const struct {
    const char* what;
    PixelProtocol protocol;
    int columns, rows;
    CellPixels cell;
    PixelLayout expected;
  } cases[] = {
      // 120 x 42 cells of 6 x 13: 720 x 533 above the last row; 528 rows
      // of sixels (a multiple of 6), 704 wide.
      {"xterm, sixel", PixelProtocol::Sixel, 120, 42, {6, 13}, {1, 0, 704, 528}},
      // A kitty image covers whole cells and may use the last row too:
      // 42 rows, 546 high, would be 121 columns wide; 41 rows are 533
      // high, 118 columns (708) the nearest to 4:3.
      {"xterm size, kitty", PixelProtocol::Kitty, 120, 42, {6, 13}, {1, 0, 708, 533}},
      // A wide terminal: the height decides (576 of 580), centred across.
      {"wide", PixelProtocol::Sixel, 200, 30, {10, 20}, {61, 0, 768, 576}},
      // A large one: a sixel image at most 1280 x 960; the kitty terminal
      // scales its image to any size.
      {"large, sixel", PixelProtocol::Sixel, 300, 80, {10, 20}, {86, 15, 1280, 960}},
      {"large, kitty", PixelProtocol::Kitty, 300, 80, {10, 20}, {43, 0, 2130, 1600}},
      {"cell size unknown", PixelProtocol::Sixel, 80, 25, {0, 0}, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pixel_layout_for(c.protocol, c.columns, c.rows, c.cell), c.expected) << c.what;
  }
}

// A sixel image read back: its size, its palette (in percent) and its
// pixels' colour numbers (-1 where none was set).
struct SixelPixels {
  int width = 0;
  int height = 0;
  std::map<int, std::array<int, 3>> palette;
  std::map<std::pair<int, int>, int> pixels;  // (x, y) -> colour number
  int at(int x, int y) const {
    const auto it = pixels.find({x, y});
    return it == pixels.end() ? -1 : it->second;
  }
};

// Reads the sixel image at the start of text (after "ESC P ... q").
SixelPixels read_sixel(std::string_view text) {
  SixelPixels image;
  const std::size_t q = text.find('q');
  std::size_t i = q + 1;
  const auto number = [&] {
    int n = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
      n = n * 10 + (text[i++] - '0');
    return n;
  };
  int x = 0;
  int band = 0;
  int colour = 0;
  while (i < text.size() && text[i] != '\x1b') {
    const char c = text[i];
    if (c == '"') {
      ++i;
      number(), ++i, number(), ++i;
      image.width = number();
      ++i;
      image.height = number();
    } else if (c == '#') {
      ++i;
      colour = number();
      if (i < text.size() && text[i] == ';') {
        ++i;
        number();
        std::array<int, 3> rgb{};
        for (int& v : rgb) ++i, v = number();
        image.palette[colour] = rgb;
      }
    } else if (c == '$') {
      x = 0, ++i;
    } else if (c == '-') {
      x = 0, band += 6, ++i;
    } else {
      int count = 1;
      if (c == '!') ++i, count = number();
      const int bits = text[i++] - '?';
      for (int k = 0; k < count; ++k, ++x) {
        for (int r = 0; r < 6; ++r) {
          if (bits & (1 << r)) image.pixels[{x, band + r}] = colour;
        }
      }
    }
  }
  return image;
}

// The bytes of a kitty image sequence's base64 chunks, uncompressed, and
// the first chunk's keys.
struct KittyPixels {
  std::string keys;
  std::vector<std::uint8_t> rgb;
};

KittyPixels read_kitty(std::string_view text) {
  KittyPixels image;
  std::string base64;
  std::size_t at = text.find("\x1b_G");
  while (at != std::string_view::npos) {
    const std::size_t semicolon = text.find(';', at);
    const std::size_t end = text.find("\x1b\\", at);
    if (image.keys.empty()) image.keys = std::string(text.substr(at + 3, semicolon - at - 3));
    base64 += text.substr(semicolon + 1, end - semicolon - 1);
    if (text.substr(at, end - at).find("m=0") != std::string_view::npos) break;
    at = text.find("\x1b_G", end);
  }
  std::vector<std::uint8_t> compressed;
  std::uint32_t word = 0;
  int bits = 0;
  for (const char c : base64) {
    if (c == '=') break;
    const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    word = (word << 6) | static_cast<std::uint32_t>(std::strchr(digits, c) - digits);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      compressed.push_back(static_cast<std::uint8_t>(word >> bits));
    }
  }
  image.rgb.resize(4 << 20);
  uLongf length = image.rgb.size();
  if (uncompress(image.rgb.data(), &length, compressed.data(), compressed.size()) != Z_OK) {
    image.rgb.clear();
  } else {
    image.rgb.resize(length);
  }
  return image;
}

class PixelPresenterTest : public testing::Test {
 protected:
  std::string render(PixelPresenter& presenter,
                     ChangedRows changed = ChangedRows::all(screen_height_px)) {
    std::string out;
    presenter.render(*picture, changed, out);
    return out;
  }
  std::unique_ptr<Picture> picture = std::make_unique<Picture>();
};

TEST_F(PixelPresenterTest, SixelImageOfTheLayoutsSizeAtItsCellThenOnlyTheChangedCells) {
  PixelPresenter presenter(PixelProtocol::Sixel);
  presenter.resize(120, 42, {6, 13});
  (*picture)[pixel_offset(0, 0)] = 1;
  const std::string first = render(presenter);
  // Cleared, the cursor at row 1, column 2, then a sixel image with its
  // size in the raster attributes and the picture's colours.
  EXPECT_EQ(first.rfind("\x1b[0m\x1b[2J\x1b[1;2H\x1bP", 0), 0u) << first.substr(0, 40);
  EXPECT_TRUE(first.ends_with("\x1b\\"));
  const SixelPixels whole = read_sixel(first);
  EXPECT_EQ(whole.width, 704);
  EXPECT_EQ(whole.height, 528);
  EXPECT_EQ(whole.palette.at(1), (std::array{0, 0, 67}));  // blue 0000AA
  EXPECT_EQ(whole.at(0, 0), 1);
  EXPECT_EQ(whole.at(2, 2), 0);  // black is drawn, too
  EXPECT_EQ(whole.at(703, 527), 0);
  EXPECT_EQ(render(presenter), "");
  // A yellow pixel at (320, 175): image pixel (352, 264) and its
  // neighbours; the image sent covers its cells alone: cell column 58
  // (pixel 348), cell row 20 (pixel 260).
  (*picture)[pixel_offset(320, 175)] = 14;
  const std::string second = render(presenter, ChangedRows{175, 176});
  EXPECT_EQ(second.rfind("\x1b[21;60H\x1bP", 0), 0u) << second.substr(0, 20);
  const SixelPixels part = read_sixel(second);
  EXPECT_LE(part.width, 12);
  EXPECT_LE(part.height, 13);
  EXPECT_EQ(part.at(352 - 348, 264 - 260), 14);
  EXPECT_EQ(part.at(0, 0), 0);
  // A change outside the rows it is told of is not looked at.
  (*picture)[pixel_offset(0, 300)] = 14;
  EXPECT_EQ(render(presenter, ChangedRows{0, 10}), "");
  presenter.invalidate();
  EXPECT_EQ(render(presenter).rfind("\x1b[0m\x1b[2J", 0), 0u);
}

TEST_F(PixelPresenterTest, KittyImageIsPlacedOnceThenEditedInPlace) {
  PixelPresenter presenter(PixelProtocol::Kitty);
  presenter.resize(120, 42, {6, 13});
  (*picture)[pixel_offset(639, 349)] = 15;
  const std::string out = render(presenter);
  // The header and the first chunk of pixels in one sequence: nothing
  // between the sequences lands on the screen as text. The image is the
  // picture's 640 x 350 pixels, scaled by the terminal to 118 x 41 cells.
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[2J\x1b[1;2H\x1b_Ga=T,i=1,p=1,q=2,C=1,f=24,o=z,s=640,v=350,"
                      "c=118,r=41,m=",
                      0),
            0u)
      << out.substr(0, 80);
  EXPECT_TRUE(out.ends_with("\x1b\\"));
  const std::regex between("\x1b\\\\[^\x1b]");
  EXPECT_FALSE(std::regex_search(out, between));
  const KittyPixels whole = read_kitty(out);
  ASSERT_EQ(whole.rgb.size(), 640u * 350 * 3);
  EXPECT_EQ(whole.rgb[0], 0);
  EXPECT_EQ(whole.rgb[whole.rgb.size() - 1], 0xFF);  // white at the bottom right
  EXPECT_EQ(render(presenter), "");
  // A change: an edit of the image's rectangle that changed, no new image.
  (*picture)[pixel_offset(100, 10)] = 4;
  const std::string edit = render(presenter, ChangedRows{10, 11});
  EXPECT_EQ(edit.find("\x1b[2J"), std::string::npos);
  const KittyPixels part = read_kitty(edit);
  EXPECT_EQ(part.keys.rfind("a=f,r=1,i=1,q=2,f=24,o=z,", 0), 0u) << part.keys;
  const PixelRect& rect = presenter.last_sent();
  EXPECT_NE(part.keys.find("x=" + std::to_string(rect.x) + ",y=" + std::to_string(rect.y)),
            std::string::npos);
  EXPECT_LE(rect.width * rect.height, 4);
  ASSERT_EQ(part.rgb.size(), static_cast<std::size_t>(rect.width * rect.height * 3));
  EXPECT_EQ(part.rgb[0], 0xAA);  // red AA0000
}

// tmux draws the pane over an image passed through it when it redraws the
// pane: a still picture goes out whole again, nothing cleared before it.
TEST_F(PixelPresenterTest, InsideTmuxAStillPictureIsSentAgainWhenAskedTo) {
  (*picture)[pixel_offset(0, 0)] = 15;
  PixelPresenter alone(PixelProtocol::Sixel);
  alone.resize(120, 42, {6, 13});
  render(alone);
  EXPECT_FALSE(alone.refresh_still());
  EXPECT_EQ(render(alone, ChangedRows{}), "");

  PixelPresenter in_tmux(PixelProtocol::Sixel);
  in_tmux.resize(120, 42, {6, 13});
  in_tmux.reach_through_tmux(OutsideCell{3, 2});
  const std::string first = render(in_tmux);
  EXPECT_EQ(render(in_tmux, ChangedRows{}), "");
  ASSERT_TRUE(in_tmux.refresh_still());
  const std::string again = render(in_tmux, ChangedRows{});
  EXPECT_EQ(again.find("\x1b[2J"), std::string::npos);
  // The same image at the same place outside, through the passthrough.
  EXPECT_EQ(again, first.substr(first.find("\x1bPtmux;")));
  EXPECT_EQ(in_tmux.last_sent(), (PixelRect{0, 0, 704, 528}));
  EXPECT_EQ(render(in_tmux, ChangedRows{}), "");
}

TEST_F(PixelPresenterTest, ASmallerImageKeepsLinesOnePixelThin) {
  // A yellow line one pixel high; the image is about half the picture's
  // height, so nearest-pixel sampling would lose it.
  for (int x = 0; x < screen_width_px; ++x) (*picture)[101 * screen_width_px + x] = 14;
  PixelPresenter presenter(PixelProtocol::Sixel);
  presenter.resize(30, 12, {8, 16});
  ASSERT_LT(presenter.layout().height_px, screen_height_px / 2 + 10);
  const SixelPixels image = read_sixel(render(presenter));
  EXPECT_EQ(image.palette.at(14), (std::array{100, 100, 33}));  // yellow FFFF55
  int yellow_rows = 0;
  for (int y = 0; y < image.height; ++y) yellow_rows += image.at(image.width / 2, y) == 14;
  EXPECT_EQ(yellow_rows, 1);
}

}  // namespace
}  // namespace vtx
