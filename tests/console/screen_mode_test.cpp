// The mode switch and the clearing of the screen: what each resets and
// keeps of the picture, the drawing state and the console.
#include "console/screen_mode.hpp"

#include <gtest/gtest.h>

#include <initializer_list>

#include "console/console.hpp"
#include "runtime/error.hpp"
#include "runtime/message_table.hpp"
#include "support/picture_fixture.hpp"
#include "support/program_end.hpp"

namespace vtx {
namespace {

// Checks what a mode switch and a screen clear reset and what they leave alone. The tests put
// recognisable values into the pixels, the drawing state and the cursor, make one call, and look
// at which values survived. The fixture starts in text mode, so a test that needs the graphics
// picture must first switch to mode 9. That first switch resets the state, so marks meant for a
// later call have to be set after it.
class ScreenModeTest : public ::testing::Test {
 protected:
  GraphicsScreen& screen() { return picture_.screen(); }

  // Leaves marks everywhere a reset could undo.
  void scribble() {
    screen().canvas.pixels.fill(7);
    // This point lies outside the 640 x 350 picture, so finding it unchanged later also shows that
    // the pen was not pulled back to an edge.
    screen().state.pen = Point16{-3, 999};
    screen().state.drawing_colour = 4;
    screen().state.pen_commands.scale = 12;
    screen().state.pen_commands.no_draw = true;
    screen().state.palette.values[3] = 60;
    screen().state.set_first_point(11, 12);
    screen().state.set_second_point(13, 14);
    console_.cursor_row = 9;
    console_.cursor_column = 30;
  }

  // This must stay above console_, which is initialised from it.
  test::PictureFixture picture_{test::ScreenStart::TextMode};
  Console& console_ = picture_.console();
};

TEST_F(ScreenModeTest, ModeSwitchSetsUpThePictureOnceAndASecondSwitchKeepsIt) {
  EXPECT_EQ(screen().state.mode, 0);
  // The state is dirtied while still in text mode, so the values expected after the switch cannot
  // simply be left over from the start.
  screen().canvas.pixels.fill(9);
  screen().state.pen = Point16{1, 2};
  screen().state.drawing_colour = 3;
  screen().state.pen_commands.no_move = true;
  console_.cursor_row = 5;
  set_screen_mode(screen(), console_, 9);
  EXPECT_EQ(screen().state.mode, 9);
  EXPECT_TRUE(test::rows_are(screen(), 0, screen_height_px, 0));
  EXPECT_EQ(screen().state.palette.values, default_palette().values);
  EXPECT_EQ(screen().state.palette.border, 0);
  // The pen starts in the middle of the picture: 640 / 2 and 350 / 2.
  EXPECT_EQ(screen().state.pen, (Point16{320, 175}));
  EXPECT_EQ(screen().state.viewport_centre(), (Point16{320, 175}));
  EXPECT_EQ(screen().state.drawing_colour, 15);
  EXPECT_EQ(screen().state.circle_aspect, 187);
  EXPECT_FALSE(screen().state.pen_commands.no_move);
  EXPECT_EQ(console_.cursor_row, 1);
  EXPECT_EQ(console_.cursor_column, 1);

  scribble();
  // Asking for the mode that is already set is accepted without an error but is no reset: pixels,
  // pen, colour, scale, palette entry and cursor keep their marks.
  set_screen_mode(screen(), console_, 9);
  EXPECT_TRUE(test::rows_are(screen(), 0, screen_height_px, 7));
  EXPECT_EQ(screen().state.pen, (Point16{-3, 999}));
  EXPECT_EQ(screen().state.drawing_colour, 4);
  EXPECT_EQ(screen().state.pen_commands.scale, 12);
  EXPECT_EQ(screen().state.palette.values[3], 60);
  EXPECT_EQ(console_.cursor_row, 9);
  EXPECT_EQ(console_.cursor_column, 30);
}

// Mode 0 is refused even while the state is in mode 0, so set_screen_mode offers no way back to
// text mode.
TEST_F(ScreenModeTest, ModesOtherThanNineAreIllegal) {
  for (const std::int16_t mode :
       std::initializer_list<std::int16_t>{0, 1, 2, 7, 8, 10, 12, 13, 255, 256, -1, -32768}) {
    EXPECT_EQ(test::error_of([&] { set_screen_mode(screen(), console_, mode); }),
              ErrorCode::IllegalFunctionCall)
        << mode;
    EXPECT_EQ(screen().state.mode, 0) << mode;
  }
  set_screen_mode(screen(), console_, 9);
  // Colour 2 marks the picture, so a refused switch that had already cleared it would be caught.
  screen().canvas.pixels.fill(2);
  EXPECT_EQ(test::error_of([&] { set_screen_mode(screen(), console_, 0); }),
            ErrorCode::IllegalFunctionCall);
  EXPECT_EQ(screen().state.mode, 9);
  EXPECT_TRUE(test::rows_are(screen(), 0, screen_height_px, 2));
}

TEST_F(ScreenModeTest, ClearingTheWholePictureResetsPenColourAndPenCommands) {
  set_screen_mode(screen(), console_, 9);
  for (const std::int16_t which : std::initializer_list<std::int16_t>{-1, 0, 1}) {
    // The marks are set again for each argument; otherwise the second and third rounds would pass
    // on a picture that the first had already cleared.
    scribble();
    clear_screen(screen(), console_, which);
    EXPECT_TRUE(test::rows_are(screen(), 0, screen_height_px, 0)) << which;
    EXPECT_EQ(screen().state.pen, (Point16{320, 175})) << which;
    EXPECT_EQ(screen().state.drawing_colour, 15) << which;
    EXPECT_EQ(screen().state.pen_commands.scale, 0) << which;
    EXPECT_FALSE(screen().state.pen_commands.no_draw) << which;
    EXPECT_EQ(console_.cursor_row, 1) << which;
    EXPECT_EQ(console_.cursor_column, 1) << which;
    // Palette and slots stay.
    EXPECT_EQ(screen().state.palette.values[3], 60) << which;
    EXPECT_EQ(screen().state.first_slot, (Point16{11, 12})) << which;
    EXPECT_EQ(screen().state.second_slot, (Point16{13, 14})) << which;
  }
}

TEST_F(ScreenModeTest, ClearingTheScrollRegionKeepsRow25AndThePen) {
  set_screen_mode(screen(), console_, 9);
  scribble();
  clear_screen(screen(), console_, 2);
  // The end row is exclusive. A text row is 350 / 25 = 14 pixels high, so rows 1 to 24 cover pixel
  // rows 0 to 335, and row 25 keeps 336 to 349.
  EXPECT_TRUE(test::rows_are(screen(), 0, 336, 0));
  EXPECT_TRUE(test::rows_are(screen(), 336, screen_height_px, 7));
  EXPECT_EQ(screen().state.pen, (Point16{-3, 999}));
  EXPECT_EQ(screen().state.drawing_colour, 4);
  EXPECT_EQ(screen().state.pen_commands.scale, 12);
  // The cursor goes home even though the pen and the pen commands are left as they were.
  EXPECT_EQ(console_.cursor_row, 1);
  EXPECT_EQ(console_.cursor_column, 1);
}

TEST_F(ScreenModeTest, OtherClearArgumentsAreIllegalAndChangeNothing) {
  set_screen_mode(screen(), console_, 9);
  for (const std::int16_t which :
       std::initializer_list<std::int16_t>{3, -2, 4, 255, -32768, 32767}) {
    scribble();
    // The code is kept in a variable because both its value and its message text are checked.
    const ErrorCode code = test::error_of([&] { clear_screen(screen(), console_, which); });
    EXPECT_EQ(code, ErrorCode::IllegalFunctionCall) << which;
    EXPECT_EQ(error_message(code), "Illegal function call");
    EXPECT_TRUE(test::rows_are(screen(), 0, screen_height_px, 7)) << which;
    EXPECT_EQ(screen().state.pen, (Point16{-3, 999})) << which;
  }
}

}  // namespace
}  // namespace vtx
