// A run of figures leaves what drawing each figure with draw_line leaves.
#include "gfx/figure_run.hpp"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <span>

#include "runtime/error.hpp"
#include "support/picture_fixture.hpp"
#include "support/program_end.hpp"

namespace vtx {
namespace {

// Random runs of figures whose corners mostly come from four points, as a
// frame's do (so boxes share edges and segments repeat), with one or two
// colours, any style, filled boxes, ends off the picture and a viewport
// smaller than it, and now and then a few solid outline boxes taken
// together. The pen and the drawing colour match after every figure,
// the picture whenever the run is finished (now and then in the middle).
TEST(FigureRunTest, RunsOfFiguresDrawWhatDrawLineDraws) {
  const auto run_screen = test::new_screen();
  const auto plain = test::new_screen();
  std::mt19937 random(20261224);
  const auto pick = [&](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random);
  };
  for (int round = 0; round < 600; ++round) {
    const Viewport viewport = round % 2 == 0 ? Viewport{} : Viewport{30, 600, 20, 300, 0, 0};
    run_screen->state.viewport = viewport;
    plain->state.viewport = viewport;
    std::array<Point16, 4> points;
    for (Point16& point : points) {
      const bool far = pick(0, 5) == 0;
      point = Point16{static_cast<std::int16_t>(far ? pick(-40, 680) : pick(0, 639)),
                      static_cast<std::int16_t>(far ? pick(-40, 390) : pick(0, 349))};
    }
    const auto corner = [&] {
      if (pick(0, 9) == 0) {
        return Point16{static_cast<std::int16_t>(pick(-40, 680)),
                       static_cast<std::int16_t>(pick(-40, 390))};
      }
      return Point16{points[static_cast<std::size_t>(pick(0, 3))].x,
                     points[static_cast<std::size_t>(pick(0, 3))].y};
    };
    FigureRun run(*run_screen);
    for (int figure = 0; figure < 14; ++figure) {
      const auto colour = static_cast<std::int16_t>(round % 3 == 0 ? pick(1, 2) : 1);
      if (pick(0, 5) == 0) {
        // Solid outline boxes taken together.
        std::array<FigureRun::BoxCorners, 4> boxes;
        const auto count = static_cast<std::size_t>(pick(1, 4));
        for (std::size_t i = 0; i < count; ++i) boxes[i] = {corner(), corner()};
        run.draw_boxes(std::span<const FigureRun::BoxCorners>(boxes).first(count), colour);
        for (std::size_t i = 0; i < count; ++i) {
          plain->state.set_first_point(boxes[i].first.x, boxes[i].first.y);
          plain->state.set_second_point(boxes[i].second.x, boxes[i].second.y);
          draw_line(*plain, colour, solid_style, LineShape::Box);
        }
        ASSERT_EQ(run_screen->state.pen, plain->state.pen)
            << "round " << round << " figure " << figure;
        ASSERT_EQ(run_screen->state.drawing_colour, plain->state.drawing_colour);
        ASSERT_FALSE(run_screen->state.first_slot || run_screen->state.second_slot);
        continue;
      }
      const Point16 first = corner();
      const Point16 second = corner();
      const auto style =
          static_cast<std::uint16_t>(pick(0, 5) == 0 ? pick(0, 0xFFFF) : solid_style);
      const int kind = pick(0, 9);
      const auto shape =
          kind == 0 ? LineShape::FilledBox : (kind < 6 ? LineShape::Box : LineShape::Segment);
      // An empty first slot starts at the pen, as the closed figure does.
      const bool from_pen = shape == LineShape::Segment && pick(0, 1) == 1;
      for (GraphicsScreen* screen : {run_screen.get(), plain.get()}) {
        if (!from_pen) screen->state.set_first_point(first.x, first.y);
        screen->state.set_second_point(second.x, second.y);
      }
      run.draw_line(colour, style, shape);
      draw_line(*plain, colour, style, shape);
      ASSERT_EQ(run_screen->state.pen, plain->state.pen)
          << "round " << round << " figure " << figure;
      ASSERT_EQ(run_screen->state.drawing_colour, plain->state.drawing_colour);
      if (pick(0, 7) == 0) {
        run.finish();
        ASSERT_TRUE(run_screen->canvas.pixels == plain->canvas.pixels)
            << "round " << round << " figure " << figure;
      }
    }
    run.finish();
    ASSERT_TRUE(run_screen->canvas.pixels == plain->canvas.pixels) << "round " << round;
  }
}

// More boxes in one call than the run holds back at once (it stores what
// it holds when there is no room), partly off the viewport, partly inside
// a filled box drawn before: the same picture, pen and drawing colour as
// drawing each box in turn.
TEST(FigureRunTest, ManyBoxesTakenTogetherDrawWhatEachBoxDraws) {
  const auto run_screen = test::new_screen();
  const auto plain = test::new_screen();
  for (GraphicsScreen* screen : {run_screen.get(), plain.get()}) {
    screen->state.viewport = Viewport{30, 600, 20, 300, 0, 0};
  }
  std::mt19937 random(20261226);
  const auto pick = [&](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random);
  };
  std::array<FigureRun::BoxCorners, 100> boxes;
  for (FigureRun::BoxCorners& box : boxes) {
    const auto point = [&] {
      return Point16{static_cast<std::int16_t>(pick(-40, 680)),
                     static_cast<std::int16_t>(pick(-40, 390))};
    };
    box = {point(), point()};
  }
  {
    FigureRun run(*run_screen);
    run.draw_line_between(Point16{100, 100}, Point16{400, 250}, 5, solid_style,
                          LineShape::FilledBox);
    run.draw_boxes(boxes, 5);
    run.finish();
  }
  plain->state.set_first_point(100, 100);
  plain->state.set_second_point(400, 250);
  draw_line(*plain, 5, solid_style, LineShape::FilledBox);
  for (const FigureRun::BoxCorners& box : boxes) {
    plain->state.set_first_point(box.first.x, box.first.y);
    plain->state.set_second_point(box.second.x, box.second.y);
    draw_line(*plain, 5, solid_style, LineShape::Box);
  }
  EXPECT_TRUE(run_screen->canvas.pixels == plain->canvas.pixels);
  EXPECT_EQ(run_screen->state.pen, plain->state.pen);
  EXPECT_EQ(run_screen->state.drawing_colour, plain->state.drawing_colour);
  EXPECT_FALSE(run_screen->state.first_slot || run_screen->state.second_slot);
}

// Boxes held back are in the picture once a later figure has failed and
// the run has ended, as they would be had each been drawn at once.
TEST(FigureRunTest, AFailingFigureLeavesTheBoxesBeforeItWhenTheRunEnds) {
  const auto run_screen = test::new_screen();
  const auto plain = test::new_screen();
  for (GraphicsScreen* screen : {run_screen.get(), plain.get()}) {
    screen->state.set_first_point(20, 30);
    screen->state.set_second_point(200, 100);
  }
  draw_line(*plain, 4, solid_style, LineShape::Box);
  plain->state.set_first_point(1, 2);
  plain->state.set_second_point(30, 40);
  test::expect_program_end(ErrorCode::IllegalFunctionCall,
                           [&] { draw_line(*plain, 4, solid_style, std::int16_t{3}); });
  // The failure unwinds through the run's owner, as it does in a frame.
  test::expect_program_end(ErrorCode::IllegalFunctionCall, [&] {
    FigureRun run(*run_screen);
    run.draw_line(4, solid_style, LineShape::Box);
    run.draw_line_between(Point16{1, 2}, Point16{30, 40}, 4, solid_style,
                          static_cast<LineShape>(3));
  });
  EXPECT_EQ(run_screen->canvas.read_pixel(20, 60), 4);
  EXPECT_TRUE(run_screen->canvas.pixels == plain->canvas.pixels);
  EXPECT_EQ(run_screen->state.pen, (Point16{30, 40}));
}

// Boxes taken together in text mode fail at the first box's first point,
// leaving the screen as drawing that box alone does.
TEST(FigureRunTest, BoxesTakenTogetherFailInTextModeAsTheFirstBoxDoes) {
  const auto together = test::new_screen(test::ScreenStart::TextMode);
  const auto alone = test::new_screen(test::ScreenStart::TextMode);
  const std::array<FigureRun::BoxCorners, 2> boxes{{{{5, 6}, {70, 80}}, {{1, 2}, {3, 4}}}};
  FigureRun run(*together);
  FigureRun single(*alone);
  test::expect_program_end(ErrorCode::IllegalFunctionCall, [&] { run.draw_boxes(boxes, 3); });
  test::expect_program_end(ErrorCode::IllegalFunctionCall, [&] {
    single.draw_line_between(boxes[0].first, boxes[0].second, 3, solid_style, LineShape::Box);
  });
  EXPECT_EQ(together->state.pen, (Point16{5, 6}));
  EXPECT_EQ(together->state.pen, alone->state.pen);
  EXPECT_EQ(together->state.first_slot, alone->state.first_slot);
  EXPECT_EQ(together->state.second_slot, alone->state.second_slot);
}

}  // namespace
}  // namespace vtx
