// The four points' motion from their start values at the frames where
// something happens.
#include "app/moving_point.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/main_flow.hpp"

namespace vtx {
namespace {

// Replays the four points from their start values and compares them with worked positions, then
// runs them far longer to hold the field's limits. points_after builds a fresh set on each call
// and moves the points in place, so no state passes from one case to the next. The second test
// keeps one set moving and compares it with a copy of the start values.
std::array<MovingPoint, 4> points_after(int frames) {
  auto points = initial_points();
  for (int f = 0; f < frames; ++f) {
    for (MovingPoint& p : points) move_point(p);
  }
  return points;
}

TEST(MovingPoint, PositionsAtTheListedFrames) {
  // The frames sit around the bounces: point 0 has y 299 after frame 31, the next step would give
  // 308, so it is held at 300 and dy turns to -9.
  const struct {
    int frame;
    std::size_t point;
    MovingPoint expected;
  } cases[] = {
      {1, 0, {21, 29, 1, 9}},      {1, 1, {43, 67, 3, 7}},       {1, 2, {165, 65, 5, 5}},
      {1, 3, {187, 83, 7, 3}},     {31, 0, {51, 299, 1, 9}},     {32, 0, {52, 300, 1, -9}},
      {33, 0, {53, 291, 1, -9}},   {58, 3, {580, 254, -7, 3}},   {65, 0, {85, 10, 1, 9}},
      {66, 0, {86, 19, 1, 9}},     {100, 0, {120, 282, 1, -9}},  {100, 1, {340, 171, 3, 7}},
      {100, 2, {500, 40, -5, -5}}, {100, 3, {286, 222, -7, -3}},
  };
  for (const auto& c : cases) {
    const MovingPoint p = points_after(c.frame)[c.point];
    if (c.frame == 58) {
      // Only x and dx are given for P4's bounce.
      EXPECT_EQ(p.x, 580) << c.frame;
      EXPECT_EQ(p.dx, -7) << c.frame;
      continue;
    }
    EXPECT_EQ(p, c.expected) << "frame " << c.frame << " point " << c.point + 1;
  }
  EXPECT_EQ(points_after(57)[3].x, 579);
  EXPECT_EQ(points_after(57)[3].dx, 7);
}

TEST(MovingPoint, StaysInTheFieldWithItsSpeedForLongRuns) {
  auto points = initial_points();
  const auto start = points;
  for (int f = 0; f < 100000; ++f) {
    for (std::size_t i = 0; i < points.size(); ++i) {
      move_point(points[i]);
      ASSERT_GE(points[i].x, 20);
      ASSERT_LE(points[i].x, 580);
      ASSERT_GE(points[i].y, 10);
      ASSERT_LE(points[i].y, 300);
      // A bounce turns the sign, so only the size is compared.
      ASSERT_EQ(std::abs(points[i].dx), std::abs(start[i].dx));
      ASSERT_EQ(std::abs(points[i].dy), std::abs(start[i].dy));
    }
  }
}

}  // namespace
}  // namespace vtx
