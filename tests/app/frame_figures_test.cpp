// The frame's box lists and closed figure: which corners, in which order,
// and where the pen ends.
#include "app/frame_figures.hpp"

#include <gtest/gtest.h>

#include "app/call_site.hpp"
#include "app/main_flow.hpp"
#include "support/picture_fixture.hpp"
#include "support/program_end.hpp"

namespace vtx {
namespace {

// Checks which corners the box lists pick, the screen state that drawing leaves behind, and the
// location a failing drawing call reports. This helper moves each initial point once, so the
// coordinates expected below are positions after one step. The first test only looks corners up in
// that state; the other two draw it through draw_frame_figures on a fresh screen for each case.
AnimationState frame_one_state() {
  AnimationState state;
  state.points = initial_points();
  for (MovingPoint& p : state.points) move_point(p);
  state.frame_colour = 3;
  return state;
}

TEST(FrameFigures, BoxListsOfTheThreePrograms) {
  EXPECT_EQ(vortenix_profile().box_list.size(), 9u);
  EXPECT_EQ(vortenix_auto_profile().box_list.size(), 6u);
  ASSERT_EQ(vortenix_fill_profile().box_list.size(), 2u);
  EXPECT_EQ(vortenix_fill_profile().box_list[0].shape, LineShape::FilledBox);
  EXPECT_EQ(vortenix_fill_profile().box_list[1].shape, LineShape::Box);
  // Entries 7 and 8 of list A at the frame-1 positions.
  const AnimationState s = frame_one_state();
  // A corner may take its x from one point and its y from another, so a box needs four point
  // indices.
  const auto corner = [&s](std::uint8_t xp, std::uint8_t yp) {
    return Point16{s.points[xp].x, s.points[yp].y};
  };
  const BoxEntry& e7 = vortenix_profile().box_list[6];
  const BoxEntry& e8 = vortenix_profile().box_list[7];
  EXPECT_EQ(corner(e7.first_x_point, e7.first_y_point), (Point16{21, 67}));
  EXPECT_EQ(corner(e7.second_x_point, e7.second_y_point), (Point16{165, 83}));
  EXPECT_EQ(corner(e8.first_x_point, e8.first_y_point), (Point16{43, 65}));
  EXPECT_EQ(corner(e8.second_x_point, e8.second_y_point), (Point16{187, 29}));
}

TEST(FrameFigures, PenEndsAtP1AndEverythingIsInTheFigureColour) {
  for (const VariantProfile* profile :
       {&vortenix_profile(), &vortenix_auto_profile(), &vortenix_fill_profile()}) {
    // A new screen for each profile keeps the pen and colour of the previous list from satisfying
    // the checks.
    const auto screen = test::new_screen();
    const AnimationState s = frame_one_state();
    CallSites sites;
    draw_frame_figures(*screen, s, profile->box_list, sites);
    // The expected end is the same for three different box lists, so it must not depend on the
    // boxes.
    EXPECT_EQ(screen->state.pen, (Point16{21, 29})) << profile->name;
    // The state's frame_colour is 3, yet the colour expected here is 2: the two are not the same
    // value.
    EXPECT_EQ(screen->state.drawing_colour, 2) << profile->name;
    EXPECT_FALSE(screen->state.first_slot.has_value());
    EXPECT_FALSE(screen->state.second_slot.has_value());
  }
}

// Where a failing box or segment is reported: each has a location of its own.
TEST(FrameFigures, AFailingDrawingCallCarriesItsLocation) {
  // Boxes come before the figure, so a non-empty list fails at its boxes; the empty list has none
  // to draw and lets the figure's own call fail.
  const struct {
    std::span<const BoxEntry> box_list;
    std::uint16_t offset;
  } cases[] = {
      {vortenix_profile().box_list, call_site::frame_boxes},
      {vortenix_fill_profile().box_list, call_site::frame_boxes},
      {{}, call_site::frame_figure},
  };
  for (const auto& c : cases) {
    // Still in text mode: taking a point fails.
    const auto screen = test::new_screen(test::ScreenStart::TextMode);
    const AnimationState s = frame_one_state();
    CallSites sites;
    // The same sites object must go to guard and to draw_frame_figures, so that the error carries
    // the failing call's location.
    const std::optional<ProgramEnd> end = test::expect_program_end(
        ErrorCode::IllegalFunctionCall,
        [&] { sites.guard([&] { draw_frame_figures(*screen, s, c.box_list, sites); }); });
    // Stops before end is dereferenced when no matching error came or it has no location.
    ASSERT_TRUE(end && end->has_location());
    EXPECT_EQ(end->location().segment, main_flow_segment);
    EXPECT_EQ(end->location().offset, c.offset);
  }
}

}  // namespace
}  // namespace vtx
