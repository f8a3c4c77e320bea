// The pixel presenter: where the image goes, what it holds, and that an
// unchanged picture sends nothing.
#include "platform/terminal/pixel_presenter.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>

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
      // The kitty image may use the last row too: 546 high is 728 wide.
      {"xterm size, kitty", PixelProtocol::Kitty, 120, 42, {6, 13}, {0, 0, 720, 540}},
      // A wide terminal: the height decides (576 of 580), centred across.
      {"wide", PixelProtocol::Sixel, 200, 30, {10, 20}, {61, 0, 768, 576}},
      // A large one: at most 1280 x 960.
      {"large", PixelProtocol::Kitty, 300, 80, {10, 20}, {86, 16, 1280, 960}},
      {"cell size unknown", PixelProtocol::Sixel, 80, 25, {0, 0}, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pixel_layout_for(c.protocol, c.columns, c.rows, c.cell), c.expected) << c.what;
  }
}

class PixelPresenterTest : public testing::Test {
 protected:
  std::string render(PixelPresenter& presenter) {
    std::string out;
    presenter.render(*picture, out);
    return out;
  }
  std::unique_ptr<Picture> picture = std::make_unique<Picture>();
};

TEST_F(PixelPresenterTest, SixelImageOfTheLayoutsSizeAtItsCellThenNothingUntilAChange) {
  PixelPresenter presenter(PixelProtocol::Sixel);
  presenter.resize(120, 42, {6, 13});
  (*picture)[0] = 1;
  const std::string first = render(presenter);
  // Cleared, the cursor at row 1, column 2, then a sixel image with its
  // size in the raster attributes.
  EXPECT_EQ(first.rfind("\x1b[0m\x1b[2J\x1b[1;2H\x1bP", 0), 0u) << first.substr(0, 40);
  EXPECT_NE(first.find("\"1;1;704;528"), std::string::npos);
  EXPECT_TRUE(first.ends_with("\x1b\\"));
  EXPECT_EQ(render(presenter), "");
  (*picture)[1] = 2;
  const std::string second = render(presenter);
  EXPECT_EQ(second.rfind("\x1b[1;2H\x1bP", 0), 0u);
  presenter.invalidate();
  EXPECT_EQ(render(presenter).rfind("\x1b[0m\x1b[2J", 0), 0u);
}

TEST_F(PixelPresenterTest, KittyImageReplacesTheLastOneInPlace) {
  PixelPresenter presenter(PixelProtocol::Kitty);
  presenter.resize(120, 42, {6, 13});
  const std::string out = render(presenter);
  EXPECT_NE(out.find("\x1b_Ga=T,i=1,p=1,q=2,C=1,f=32,s=720,v=540,m=1"), std::string::npos);
  EXPECT_TRUE(out.ends_with("\x1b_Gm=0\x1b\\"));
}

// Whether the sixel image's palette ("#n;2;r;g;b", in percent) has a
// colour near the yellow 14 (FFFF55: 100, 100, 33).
bool has_yellow(const std::string& sixel) {
  const std::regex entry(R"(#\d+;2;(\d+);(\d+);(\d+))");
  for (auto it = std::sregex_iterator(sixel.begin(), sixel.end(), entry);
       it != std::sregex_iterator(); ++it) {
    const int r = std::stoi((*it)[1]);
    const int g = std::stoi((*it)[2]);
    const int b = std::stoi((*it)[3]);
    if (r >= 95 && g >= 95 && b >= 28 && b <= 38) return true;
  }
  return false;
}

TEST_F(PixelPresenterTest, ASmallerImageKeepsLinesOnePixelThin) {
  // A yellow line one pixel high; the image is about half the picture's
  // height, so nearest-pixel sampling would lose it.
  for (int x = 0; x < screen_width_px; ++x) (*picture)[101 * screen_width_px + x] = 14;
  PixelPresenter presenter(PixelProtocol::Sixel);
  presenter.resize(30, 12, {8, 16});
  ASSERT_LT(presenter.layout().height_px, screen_height_px / 2 + 10);
  EXPECT_TRUE(has_yellow(render(presenter)));
}

}  // namespace
}  // namespace vtx
