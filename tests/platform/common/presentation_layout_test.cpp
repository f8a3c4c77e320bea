// The window's picture geometry: 4:3 letterbox, sharp prescale, integer
// scaling and the starting size.
#include "platform/common/presentation_layout.hpp"

#include <gtest/gtest.h>

namespace vtx {
namespace {

// Height limits 1920 x 1080: 1080 * 4 / 3 gives 1440 columns, and half of the 480 spare ones is
// the left edge, 240. Fractions round down, so 2560 x 1600 gets 2133 columns, and an empty output
// gives an empty rectangle.
TEST(SdlPresentationLayout, LetterboxIsTheLargestCentredFourByThreeRectangle) {
  const struct {
    int w, h;
    PixelRect expected;
  } cases[] = {
      {640, 480, {0, 0, 640, 480}},       {1280, 960, {0, 0, 1280, 960}},
      {1920, 1080, {240, 0, 1440, 1080}}, {1000, 480, {180, 0, 640, 480}},
      {640, 1000, {0, 260, 640, 480}},    {2560, 1600, {213, 0, 2133, 1600}},
      {801, 600, {0, 0, 800, 600}},       {0, 0, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(letterbox_rect(c.w, c.h), c.expected) << c.w << "x" << c.h;
}

// Each factor is the target's size over the 640 x 350 picture, rounded up: 1440 / 640 gives 3 and
// 1080 / 350 gives 4.
TEST(SdlPresentationLayout, SharpPrescaleReachesTheTargetByWholeFactors) {
  const struct {
    PixelRect target;
    // Caps both factors: 3840 / 350 would round up to 11 but stays at 8.
    int max_factor;
    WholeFactors expected;
  } cases[] = {
      {{0, 0, 640, 480}, 8, {1, 2}},     {{0, 0, 1280, 960}, 8, {2, 3}},
      {{240, 0, 1440, 1080}, 8, {3, 4}}, {{0, 0, 320, 240}, 8, {1, 1}},
      {{0, 0, 5120, 3840}, 8, {8, 8}},   {{0, 0, 1280, 960}, 2, {2, 2}},
  };
  for (const auto& c : cases) EXPECT_EQ(sharp_prescale(c.target, c.max_factor), c.expected);
}

// At 1920 x 700 three columns a pixel would fit, yet 2 x 2 is expected, nearer to 4:3. An output
// smaller than the picture gets no whole factor: 600 x 300 shrinks it in its own 640:350 shape, to
// 548 x 300.
TEST(SdlPresentationLayout, IntegerScalingKeepsWholeFactorsNearFourByThree) {
  const struct {
    int w, h;
    PixelRect expected;
  } cases[] = {
      {640, 480, {0, 65, 640, 350}},    {1280, 960, {0, 130, 1280, 700}},
      {1280, 1050, {0, 0, 1280, 1050}}, {1920, 1080, {0, 15, 1920, 1050}},
      {1920, 700, {320, 0, 1280, 700}}, {2560, 1440, {0, 20, 2560, 1400}},
      {600, 300, {26, 0, 548, 300}},
  };
  for (const auto& c : cases) EXPECT_EQ(integer_rect(c.w, c.h), c.expected) << c.w << "x" << c.h;
}

// The expected sizes leave 32 columns and 64 rows for the frame: 1600 x 1200 has room for 1568 x
// 1136, and 1512 x 1134 is the largest exact 4:3 size within it.
TEST(SdlPresentationLayout, StartingSizeIsTheLargestFourByThreeThatFitsWithItsFrame) {
  const struct {
    // Without a display the smallest size, 640 x 480, is expected.
    std::optional<WindowSize> display;
    WindowSize expected;
  } cases[] = {
      {std::nullopt, {640, 480}},
      {WindowSize{1344, 1024}, {1280, 960}},  // 1312 x 960 of room
      {WindowSize{1600, 1200}, {1512, 1134}},
      {WindowSize{1920, 1050}, {1312, 984}},  // a panel takes 30 rows
      {WindowSize{1366, 768}, {936, 702}},
      {WindowSize{1366, 728}, {884, 663}},
      {WindowSize{1024, 600}, {712, 534}},
      {WindowSize{672, 544}, {640, 480}},  // just enough room
      {WindowSize{500, 400}, {640, 480}},  // never below the smallest
      {WindowSize{3840, 2130}, {2752, 2064}},
  };
  for (const auto& c : cases) {
    const WindowSize size = initial_window_size(c.display);
    EXPECT_EQ(size, c.expected) << (c.display ? c.display->w : 0) << "x"
                                << (c.display ? c.display->h : 0);
    // Cross-multiplying demands exactly 4:3, with no rounding to hide a stray pixel.
    EXPECT_EQ(size.w * 3, size.h * 4);
  }
}

// Each setting is checked on its own, so two swapped in the mapping would fail here.
TEST(SdlPresentationLayout, ScaleSettings) {
  EXPECT_EQ(scale_mode_of(WindowScale::Sharp), ScaleMode::Sharp);
  EXPECT_EQ(scale_mode_of(WindowScale::Smooth), ScaleMode::Smooth);
  EXPECT_EQ(scale_mode_of(WindowScale::Integer), ScaleMode::Integer);
}

}  // namespace
}  // namespace vtx
