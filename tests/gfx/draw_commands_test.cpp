// Pen-command strings: pen positions, carries, settings, the pixels drawn,
// variable references and the failures.
#include "gfx/draw_commands.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "console/console.hpp"
#include "console/screen_mode.hpp"
#include "gfx/draw_command_motion.hpp"
#include "gfx/line.hpp"
#include "runtime/error.hpp"
#include "support/picture_fixture.hpp"
#include "support/program_end.hpp"

namespace vtx {
namespace {

struct Lit {
  int x;
  int y;
  Colour colour;
  // Comparing all three members lets whole vectors of pixels be checked at once, so a wrong colour
  // fails just as a wrong place does.
  friend bool operator==(const Lit&, const Lit&) = default;
};

std::ostream& operator<<(std::ostream& out, const Lit& p) {
  // The conversion to int makes the colour print as a number in failure messages.
  return out << "(" << p.x << "," << p.y << ":" << int{p.colour} << ")";
}

// A horizontal or vertical run of pixels from a to b in one colour.
std::vector<Lit> run_of(int x0, int y0, int x1, int y1, Colour colour) {
  // The ends may come in either order and both are drawn. The pixels are listed row by row, the
  // same order as lit(), so the two vectors compare directly.
  std::vector<Lit> pixels;
  for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y) {
    for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) pixels.push_back({x, y, colour});
  }
  return pixels;
}

// Tests start from the reset state: pen at (320, 175), drawing colour 15, carries at 128 and no
// rotation. Nothing is reset between two run() calls in one test, so settings and pixels build up
// until clear_screen is called.
class DrawCommandsTest : public ::testing::Test {
 protected:
  GraphicsScreen& screen() { return picture_.screen(); }
  PenCommandState& state() { return screen().state.pen_commands; }

  void run(std::string_view commands) {
    run_draw_commands(screen(), TextString(commands), &variables_);
  }

  // The screen is not restored after the failure, so tests can look at what the commands before it
  // did.
  ErrorCode failure_of(std::string_view commands) {
    return test::error_of([&] { run(commands); });
  }

  // Every pixel that is not 0, in raster order.
  std::vector<Lit> lit() const {
    std::vector<Lit> pixels;
    for (int y = 0; y < screen_height_px; ++y) {
      for (int x = 0; x < screen_width_px; ++x) {
        const Colour c = screen_.canvas.read_pixel(x, y);
        if (c != 0) pixels.push_back({x, y, c});
      }
    }
    return pixels;
  }

  Point16 pen() const { return screen_.state.pen; }

  // Must stay ahead of screen_ and console_, which are references into it and are initialised in
  // declaration order.
  test::PictureFixture picture_;
  const GraphicsScreen& screen_ = picture_.screen();
  Console& console_ = picture_.console();
  VariableTable variables_;
};

std::string with(std::string_view head, const TextString& reference, std::string_view tail = "") {
  // Goes through view() and std::string because a reference is raw bytes that may include zeros; a
  // C string would be cut at the first one.
  return std::string(head) + std::string(reference.view()) + std::string(tail);
}

// --- movements from the reset state ---

struct MoveCase {
  const char* commands;
  // Expected pen position after the commands, off the picture in some cases, since the pen is not
  // clipped.
  int x;
  int y;
  // Expected carries: the part of a pixel left over after a move, in 256ths, with 128 (a half)
  // after a reset. A1R10 goes up 10 * 187 / 256 = 7.3047 rows: 175.5 - 7.3047 = 168.1953, so the
  // pen is at row 168 and the carry is 0.1953 * 256 = 50.
  int carry_x;
  int carry_y;
};

TEST_F(DrawCommandsTest, MovementsFromTheResetStateReachTheirTargetsAndCarries) {
  // A direction with no number moves 1, but before ";" or after a lone sign the number is 0. A
  // sign on M's first number makes both relative, so "M10,-5" is absolute. With a scale set, the
  // 16-bit product is divided by 4 and truncated: S2U3 gives 6 / 4 = 1. A takes the low byte of
  // its number, so A259 acts as A3.
  const MoveCase cases[] = {
      {"R10", 330, 175, 128, 128},
      {"A1R10", 320, 168, 128, 50},
      {"A2R10", 310, 175, 128, 128},
      {"A3R10", 320, 182, 128, 206},
      {"TA45R10", 327, 170, 146, 86},
      {"A1U10", 306, 175, 207, 128},
      {"A1R10R10R10", 320, 153, 128, 150},
      {"A0R10", 330, 175, 128, 128},
      {"S8A1R10", 320, 160, 128, 228},  // scaled to 20 before the rotation
      {"D5", 320, 180, 128, 128},
      {"L5", 315, 175, 128, 128},
      {"E5", 325, 170, 128, 128},
      {"F5", 325, 180, 128, 128},
      {"G5", 315, 180, 128, 128},
      {"H5", 315, 170, 128, 128},
      {"r10", 330, 175, 128, 128},
      {"U1 0", 320, 165, 128, 128},
      {"U", 320, 174, 128, 128},
      {"UR", 321, 174, 128, 128},
      {"U;", 320, 175, 128, 128},
      {"U--5", 320, 170, 128, 128},
      {"U+-5", 320, 180, 128, 128},
      {"U-", 320, 175, 128, 128},  // no digits after the sign: 0
      {"M10,20", 10, 20, 128, 128},
      {"M+10,5", 330, 180, 128, 128},
      {"M-10,5", 310, 180, 128, 128},
      {"M10,-5", 10, -5, 128, 128},
      {"M,5", 0, 5, 128, 128},
      {" m 1 0 , 2 0 ", 10, 20, 128, 128},
      {"M+,0", 320, 175, 128, 128},
      {"A1M+10,0", 320, 168, 128, 50},  // a relative M is rotated too
      {"A1R10M10,20", 10, 20, 128, 128},
      {"S2U3", 320, 174, 128, 128},
      {"S2R10", 325, 175, 128, 128},
      {"S4R10", 330, 175, 128, 128},
      {"S255R4", 575, 175, 128, 128},
      {"S200R200", 320 - 6384, 175, 128, 128},  // 200 * 200 wraps to -25536
      {"S3L5", 317, 175, 128, 128},             // -15 / 4 truncates to -3
      {"U12345", 320, 175 - 12345, 128, 128},
      {"U12345   ", 320, 175 - 12345, 128, 128},
      {"U1 2 3 4 5", 320, 175 - 12345, 128, 128},
      {"U1234R1", 321, 175 - 1234, 128, 128},
      {"U40000", 320, 175 + 25536, 128, 128},
      {"U-32768", 320, static_cast<std::int16_t>(175 - 32768), 128, 128},
      {"A256R10", 330, 175, 128, 128},
      {"A259R10", 320, 182, 128, 206},
      {"TA-270R10", 320, 168, 128, 50},
      {"BM-320,-175", 0, 0, 128, 128},
      {"bm-320,-175", 0, 0, 128, 128},
      {"B M -320 , -175", 0, 0, 128, 128},
      {"NU5", 320, 175, 128, 128},
      {"BNU5", 320, 175, 128, 128},
      {"NA1R10", 320, 175, 128, 128},  // the carries stay with the pen
      {"", 320, 175, 128, 128},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.commands);
    // Brings the pen, carries, scale and rotation back before each case; otherwise an earlier A1
    // would turn the movements that follow it.
    set_screen_mode(screen(), console_, 9);
    clear_screen(screen(), console_, -1);
    run(c.commands);
    EXPECT_EQ(pen().x, c.x);
    // The expected value is cut to 16 bits as the pen's is: 175 - 12345 fits, and larger sums wrap
    // round.
    EXPECT_EQ(pen().y, static_cast<std::int16_t>(c.y));
    EXPECT_EQ(state().carry_x, c.carry_x);
    EXPECT_EQ(state().carry_y, c.carry_y);
    // A movement uses up both flags, so they are clear at the end even for "BNU5".
    EXPECT_FALSE(state().no_draw);
    EXPECT_FALSE(state().no_move);
  }
}

TEST_F(DrawCommandsTest, SettingsAndCarriesLastFromOneCallToTheNextUntilAClear) {
  run("A1R10");
  EXPECT_EQ(pen(), (Point16{320, 168}));
  // The second step shows that the carry is kept: 168.1953 - 7.3047 = 160.8906 gives row 160,
  // while a carry put back to 128 would give 161.
  run("R10");
  EXPECT_EQ(pen(), (Point16{320, 160}));
  run("R10");
  EXPECT_EQ(pen(), (Point16{320, 153}));
  EXPECT_EQ(state().carry_y, 150);
  run("S8C3");
  clear_screen(screen(), console_, -1);
  EXPECT_EQ(screen().state.drawing_colour, 15);
  // Ten pixels straight to the right, and not 20 or upwards, show that the clear dropped both the
  // scale of S8 and the angle of A1.
  run("R10");
  EXPECT_EQ(pen(), (Point16{330, 175}));
}

TEST_F(DrawCommandsTest, TheRefreshMoveFromTheBorderCornerLeavesThePictureAlone) {
  clear_screen(screen(), console_, -1);
  screen().state.set_first_point(10, 10);
  screen().state.set_second_point(630, 340);
  draw_line(screen(), 4, solid_style, LineShape::Box);
  // A full copy, so that a change to even one pixel by the moves below is seen.
  const Picture before = screen().canvas.pixels;
  for (const char* commands : {"BM-320,-175", "bm-320,-175", "B M -320 , -175"}) {
    SCOPED_TRACE(commands);
    // Put back for each spelling, because each run moves the pen by -320 and -175 to (310, 165).
    screen().state.pen = Point16{630, 340};
    run(commands);
    EXPECT_EQ(pen(), (Point16{310, 165}));
    EXPECT_TRUE(screen().canvas.pixels == before);
  }
}

// --- flags ---

TEST_F(DrawCommandsTest, BlankAndNoMoveActOnTheNextMovementOnly) {
  // The colour command between B and U10 takes effect at once without using up the blank flag.
  run("BC5U10");
  EXPECT_EQ(pen(), (Point16{320, 165}));
  EXPECT_EQ(screen().state.drawing_colour, 5);
  EXPECT_TRUE(lit().empty());

  run("BS4A0TA0C6R5");  // settings between B and the movement keep the flag
  EXPECT_EQ(pen(), (Point16{325, 165}));
  EXPECT_TRUE(lit().empty());

  run("B");  // the flag does not outlive the call
  run("R2");
  // Colour 6 is left from the call before. The run includes both ends, so R2 lights three pixels,
  // 325 to 327.
  EXPECT_EQ(lit(), run_of(325, 165, 327, 165, 6));
}

TEST_F(DrawCommandsTest, NoMoveDrawsTheSegmentAndKeepsThePen) {
  run("C3NU5");
  EXPECT_EQ(pen(), (Point16{320, 175}));
  // The segment is drawn over its full length, rows 170 to 175, although the pen stays at row 175.
  EXPECT_EQ(lit(), run_of(320, 170, 320, 175, 3));
  run("N");
  run("D1");  // the flag was cleared by the new call
  EXPECT_EQ(pen(), (Point16{320, 176}));
}

// --- pixels ---

TEST_F(DrawCommandsTest, SegmentsAreDrawnInTheDrawingColourFromThePen) {
  run("R10");
  EXPECT_EQ(lit(), run_of(320, 175, 330, 175, 15));
  clear_screen(screen(), console_, -1);
  run("C2D3C4L2");
  // A segment includes the pixel it starts from. D3 ends on (320, 178) in colour 2, and L2 then
  // starts there and stores 4 over it, so row 178 is all 4.
  EXPECT_EQ(lit(), (std::vector<Lit>{{320, 175, 2},
                                     {320, 176, 2},
                                     {320, 177, 2},
                                     {318, 178, 4},
                                     {319, 178, 4},
                                     {320, 178, 4}}));
}

TEST_F(DrawCommandsTest, AZeroMoveDrawsThePensPixelOnlyInsideThePicture) {
  run("C9U;");
  EXPECT_EQ(lit(), (std::vector<Lit>{{320, 175, 9}}));
  // M0,-5 is absolute, which puts the pen above the picture; the two zero moves there must add no
  // pixel to the one already lit.
  run("BM0,-5C9U0R0");
  EXPECT_EQ(lit(), (std::vector<Lit>{{320, 175, 9}}));
}

TEST_F(DrawCommandsTest, SegmentsAreClippedAndThePenKeepsItsUnclippedPlace) {
  run("BM630,100C7R20");
  // The pen goes to 630 + 20 = 650, past the last column 639. A following move would start from
  // there and not from the edge.
  EXPECT_EQ(pen(), (Point16{650, 100}));
  EXPECT_EQ(lit(), run_of(630, 100, 639, 100, 7));
}

TEST_F(DrawCommandsTest, ARotatedChainDrawsFromEachReachedPoint) {
  run("C12A1R10R10");
  // The two moves end at rows 168 and 160. The second starts on the pixel where the first ended,
  // so together they form one line of 16 pixels without a gap.
  std::vector<Lit> expected = run_of(320, 160, 320, 175, 12);
  EXPECT_EQ(lit(), expected);
}

// --- colour, scale and angle ---

TEST_F(DrawCommandsTest, ColourKeepsTheLowByteLimitedTo15) {
  // -1 has the low byte 255, which is limited to 15, and 256 has the low byte 0. "C;" counts as 0,
  // whereas a bare "C" is an error.
  const std::pair<const char*, int> cases[] = {{"C17", 15},  {"C-1", 15}, {"C256", 0},
                                               {"C271", 15}, {"C3", 3},   {"C;", 0}};
  for (const auto& [commands, colour] : cases) {
    SCOPED_TRACE(commands);
    run(commands);
    EXPECT_EQ(screen().state.drawing_colour, colour);
  }
}

TEST_F(DrawCommandsTest, NegativeAnglesGiveTheCoefficientsOfTheirPositiveTwins) {
  const auto coefficients = [&](const char* commands) {
    run(commands);
    // Comparing bit patterns is stricter than comparing floats: 0.0 and -0.0 would differ, as
    // would values that are one rounding step apart.
    return std::tuple{std::bit_cast<std::uint32_t>(state().cos_coefficient),
                      std::bit_cast<std::uint32_t>(state().tan_coefficient),
                      std::bit_cast<std::uint32_t>(state().sin_coefficient)};
  };
  EXPECT_EQ(coefficients("TA-90"), coefficients("TA270"));
  EXPECT_EQ(coefficients("TA-360"), coefficients("TA0"));
  EXPECT_EQ(coefficients("TA90"), coefficients("A1"));
  EXPECT_EQ(coefficients("TA180"), coefficients("A2"));
  EXPECT_EQ(coefficients("TA0"), coefficients("A0"));
  run("A0");
  EXPECT_EQ(state().cos_coefficient, 1.0f);
  EXPECT_EQ(state().sin_coefficient, 0.0f);
  run("TA45");
  EXPECT_NEAR(state().cos_coefficient, 0.70710678f, 1e-7f);
  // 0.73046875 is 187/256, the vertical scale that circles use too. This member holds minus the
  // sine times that factor and sin_coefficient the sine divided by it, so a turned line keeps its
  // visible length on pixels that are not square.
  EXPECT_NEAR(state().tan_coefficient, -0.70710678f * 0.73046875f, 1e-7f);
  EXPECT_NEAR(state().sin_coefficient, 0.70710678f / 0.73046875f, 1e-7f);
}

TEST_F(DrawCommandsTest, EveryAngleSettingPutsTheRotationInForce) {
  // Rotation starts out not in force, and any angle command switches it on, even TA0, which turns
  // nothing. It goes off again with a clear and not with an angle of 0.
  EXPECT_FALSE(rotation_in_force(state()));
  for (int degrees = -360; degrees <= 360; ++degrees) {
    clear_screen(screen(), console_, -1);
    run("TA" + std::to_string(degrees));
    ASSERT_TRUE(rotation_in_force(state())) << degrees;
  }
  clear_screen(screen(), console_, -1);
  EXPECT_FALSE(rotation_in_force(state()));
}

TEST_F(DrawCommandsTest, ZeroAndHalfTurnsMoveByWholePixelsForAnyOffset) {
  // At 0 and 180 degrees the rotated offsets are whole pixels, so the
  // carries never change; without rotation the offset is taken as it is.
  std::mt19937 random(2024);
  std::uniform_int_distribution<int> any(-32768, 32767);
  // Three states take the same moves: one never given an angle, one set to 0 and one set to 180
  // degrees. The first two must agree, and the third must go the opposite way.
  PenCommandState none;
  PenCommandState zero;
  set_pen_angle(zero, 0, circle_aspect_256);
  PenCommandState half;
  set_pen_angle(half, 180, circle_aspect_256);
  for (int i = 0; i < 2000; ++i) {
    const Point16 pen{static_cast<std::int16_t>(any(random)),
                      static_cast<std::int16_t>(any(random))};
    const auto dx = static_cast<std::int16_t>(any(random));
    const auto dy = static_cast<std::int16_t>(any(random));
    // The casts cut i and i * 7 to a byte, so the 2000 rounds go through every carry value from 0
    // to 255 on both axes.
    none.carry_x = zero.carry_x = half.carry_x = static_cast<std::uint8_t>(i);
    none.carry_y = zero.carry_y = half.carry_y = static_cast<std::uint8_t>(i * 7);
    // The sums are made in int and then cut to 16 bits, so targets past the range wrap round. That
    // is the expected result for moves such as 32767 + 1, and it keeps -dx valid for -32768.
    const Point16 ahead{static_cast<std::int16_t>(pen.x + dx),
                        static_cast<std::int16_t>(pen.y + dy)};
    const Point16 back{static_cast<std::int16_t>(pen.x - dx),
                       static_cast<std::int16_t>(pen.y - dy)};
    for (const auto& [state, target] :
         {std::pair{&none, ahead}, std::pair{&zero, ahead}, std::pair{&half, back}}) {
      const PenMove move = relative_move(*state, pen, dx, dy);
      ASSERT_EQ(move.target, target) << dx << "," << dy;
      ASSERT_EQ(move.carry_x, state->carry_x);
      ASSERT_EQ(move.carry_y, state->carry_y);
    }
  }
}

TEST_F(DrawCommandsTest, OutOfRangeSettingsFailBeforeAnythingChanges) {
  // Values that differ from the reset state, so a failing command that put back defaults would be
  // noticed too.
  run("S3TA45C4");
  const PenCommandState before = state();
  // A tests the low byte, so A260 fails as 4 would, while A256 passes as 0. S tests the whole
  // number: S256 is refused and not taken as 0.
  for (const char* commands : {"A4", "A-1", "A260", "TA361", "TA-361", "S0", "S256", "S-1"}) {
    SCOPED_TRACE(commands);
    EXPECT_EQ(failure_of(commands), ErrorCode::IllegalFunctionCall);
    EXPECT_EQ(state().scale, before.scale);
    EXPECT_EQ(state().cos_coefficient, before.cos_coefficient);
    EXPECT_EQ(state().tan_coefficient, before.tan_coefficient);
    EXPECT_EQ(state().sin_coefficient, before.sin_coefficient);
  }
  EXPECT_EQ(pen(), (Point16{320, 175}));
}

// --- failures ---

TEST_F(DrawCommandsTest, MalformedStringsStopWithIllegalFunctionCall) {
  // Among the rules tested: M needs a comma between its numbers; C, S, A and TA need a number,
  // unlike the directions; and after five digits just blanks may follow, so "U12345R1" fails where
  // "U1234R1" is accepted.
  const char* const cases[] = {
      "BM-320;-175", "Q1",      "5",       ";",    ",",     "U12345R1", "U12345,",
      "U12345;",     "U123456", "U000001", "B5",   "N;",    "T",        "TB",
      "T5",          "M",       "M10",     "M10,", "M10;5", "M 10 20",  "C",
      "S",           "A",       "CR",      "SU",   "P",     "P5",       "P5,",
      "P5;5",        "P,",      "M+,",     "TA",   "U,",    "R1.",      "`",
      "\xF2",        "{",       "=",       "U1=",  "U=",    "U=\x02",   "U=\x09\x00\x00",
  };
  for (const char* commands : cases) {
    SCOPED_TRACE(commands);
    EXPECT_EQ(failure_of(commands), ErrorCode::IllegalFunctionCall);
  }
}

TEST_F(DrawCommandsTest, CommandsBeforeAFailureKeepTheirEffects) {
  // Commands run as they are read, with no check of the whole string first. R3 comes before S2, so
  // it moves 3 pixels unscaled, and the scale of 2 stays set after Q fails.
  EXPECT_EQ(failure_of("C5R3S2Q"), ErrorCode::IllegalFunctionCall);
  EXPECT_EQ(pen(), (Point16{323, 175}));
  EXPECT_EQ(state().scale, 2);
  EXPECT_EQ(lit(), run_of(320, 175, 323, 175, 5));
}

TEST_F(DrawCommandsTest, TextModeFailsBeforeAnyCommand) {
  const auto text_mode = test::new_screen(test::ScreenStart::TextMode);
  // Even the empty string fails, so the mode is tested before the string is looked at. This call
  // also leaves out the variable table, which is optional.
  for (const char* commands : {"", "C5"}) {
    SCOPED_TRACE(commands);
    test::expect_program_end(ErrorCode::IllegalFunctionCall,
                             [&] { run_draw_commands(*text_mode, TextString(commands)); });
  }
  EXPECT_EQ(text_mode->state.drawing_colour, 0);
}

// --- fill ---

TEST_F(DrawCommandsTest, FillSetsTheDrawingColourAndLeavesThePen) {
  // The fill colour follows the same rule as C: 20 and -1 both become 15. A number missing before
  // the comma counts as 0, so "P,0" sets colour 0.
  const std::pair<const char*, int> cases[] = {
      {"P3,5", 3}, {"P20,1", 15}, {"P-1,-1", 15}, {"P,0", 0}, {"p 2 , 9", 2}};
  for (const auto& [commands, colour] : cases) {
    SCOPED_TRACE(commands);
    run(commands);
    EXPECT_EQ(screen().state.drawing_colour, colour);
    EXPECT_EQ(pen(), (Point16{320, 175}));
  }
  // The sign makes M relative: 320 - 400 = -80, and the row stays at 175.
  run("BM-400,0P6,1");  // outside the picture: the colour only
  EXPECT_EQ(screen().state.drawing_colour, 6);
  EXPECT_EQ(pen(), (Point16{-80, 175}));
}

TEST_F(DrawCommandsTest, FillPaintsInsideTheBorderFromThePen) {
  // The first five commands draw a square in colour 2 with corners (300, 160) and (320, 180). The
  // pen then moves inside it without drawing, because the fill starts at the pen and stops at the
  // border colour given second.
  run("C2BM300,160R20D20L20U20BM310,170P4,2");
  EXPECT_EQ(pen(), (Point16{310, 170}));
  EXPECT_EQ(screen().state.drawing_colour, 4);
  std::vector<Lit> expected;
  for (int y = 160; y <= 180; ++y) {
    for (int x = 300; x <= 320; ++x) {
      const bool edge = x == 300 || x == 320 || y == 160 || y == 180;
      expected.push_back({x, y, static_cast<Colour>(edge ? 2 : 4)});
    }
  }
  EXPECT_EQ(lit(), expected);

  // The segments that follow are in the fill colour; a fill seeded on the
  // border paints nothing.
  run("BM300,170P9,2R2");
  EXPECT_EQ(screen().canvas.read_pixel(300, 170), 9);
  EXPECT_EQ(screen().canvas.read_pixel(302, 170), 9);
  // R2 ends at column 302, so the next pixel still has the first fill's colour, and the border
  // pixel one row down is still 2. A fill that had spread would have turned either into 9.
  EXPECT_EQ(screen().canvas.read_pixel(303, 170), 4);
  EXPECT_EQ(screen().canvas.read_pixel(300, 171), 2);
}

// --- variable references ---

TEST_F(DrawCommandsTest, NumbersFromVariables) {
  const TextString seven = variables_.reference(variables_.add_integer(7));
  const TextString single = variables_.reference(variables_.add_single(2.5f));
  const TextString dbl = variables_.reference(variables_.add_double(-3.5));
  const TextString big = variables_.reference(variables_.add_double(1e10));
  const TextString text = variables_.reference(variables_.add_string(TextString("R1")));
  // The cases hold the text up to the reference, which is added when they run. The carries are not
  // checked here.
  const MoveCase cases[] = {
      {"U=", 320, 168, 0, 0}, {"U-=", 320, 182, 0, 0}, {"U= ", 320, 168, 0, 0},
      {"D=", 320, 177, 0, 0}, {"M=", 7, 0, 0, 0},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.commands);
    clear_screen(screen(), console_, -1);
    // The single 2.5 goes to the even 2, so D= ends at row 177; the others use the integer 7. M
    // still needs its second number, hence the ",0" put after the reference.
    const TextString& reference = std::string_view(c.commands) == "D=" ? single : seven;
    const std::string tail = std::string_view(c.commands) == "M=" ? ",0" : "";
    run(with(c.commands, reference, tail));
    EXPECT_EQ(pen(), (Point16{static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y)}));
  }
  clear_screen(screen(), console_, -1);
  run(with("R=", dbl));  // -3.5 rounds to -4
  EXPECT_EQ(pen(), (Point16{316, 175}));
  // 1e10 does not fit a 16-bit number, and a string variable is never read as a number, even
  // though its text holds digits.
  EXPECT_EQ(failure_of(with("R=", big)), ErrorCode::Overflow);
  EXPECT_EQ(failure_of(with("R=", text)), ErrorCode::TypeMismatch);
}

TEST_F(DrawCommandsTest, ReferenceBytesAreTakenAsTheyAre) {
  // Handles whose bytes are a space, a lower-case letter or ";" still name
  // their variables.
  for (int i = 0; i < 0x62; ++i) variables_.add_integer(static_cast<std::int16_t>(i));
  for (const std::uint16_t handle : {0x20, 0x61, 0x3B, 0x2C}) {
    SCOPED_TRACE(handle);
    clear_screen(screen(), console_, -1);
    // The pen's column proves which variable was read, and U1 proves that reading went on just
    // after the reference. Had the byte 0x61 been changed to upper case, the move would be 0x41
    // instead of 0x61.
    run(with("R=", variables_.reference(handle), "U1"));
    EXPECT_EQ(pen(), (Point16{static_cast<std::int16_t>(320 + handle), 174}));
  }
}

TEST_F(DrawCommandsTest, BadReferencesFail) {
  const std::uint16_t number = variables_.add_integer(3);
  const std::uint16_t text = variables_.add_string(TextString("R1"));
  // The type in the reference is judged before the handle. Type 3 in a number's place is a
  // mismatch even with handle 500, which names nothing, and so are types 2 and 8 after X. A type
  // that fits the place but names a missing or different variable is an illegal call, as is a
  // reference cut short.
  const struct {
    std::string commands;
    ErrorCode error;
  } cases[] = {
      {with("U=", variable_reference(9, number)), ErrorCode::IllegalFunctionCall},
      {with("U=", variable_reference(255, number)), ErrorCode::IllegalFunctionCall},
      {with("U=", variable_reference(2, 500)), ErrorCode::IllegalFunctionCall},
      {with("U=", variable_reference(4, number)), ErrorCode::IllegalFunctionCall},
      {with("U=", variable_reference(5, number)), ErrorCode::IllegalFunctionCall},
      {with("U=", variable_reference(0, number)), ErrorCode::IllegalFunctionCall},
      {with("U=", variable_reference(3, text)), ErrorCode::TypeMismatch},
      {with("U=", variable_reference(3, 500)), ErrorCode::TypeMismatch},
      {with("X", variable_reference(2, number)), ErrorCode::TypeMismatch},
      {with("X", variable_reference(8, 500)), ErrorCode::TypeMismatch},
      {with("X", variable_reference(9, text)), ErrorCode::IllegalFunctionCall},
      {with("X", variable_reference(3, number)), ErrorCode::IllegalFunctionCall},
      {with("X", variable_reference(3, 500)), ErrorCode::IllegalFunctionCall},
      {"X\x03\x01", ErrorCode::IllegalFunctionCall},
      {"X", ErrorCode::IllegalFunctionCall},
  };
  for (const auto& c : cases) {
    // PrintToString escapes the raw reference bytes, which would be unreadable in a failure
    // message.
    SCOPED_TRACE(testing::PrintToString(c.commands));
    EXPECT_EQ(failure_of(c.commands), c.error);
  }
  // A reference without a table names no variable.
  test::expect_program_end(ErrorCode::IllegalFunctionCall, [&] {
    run_draw_commands(screen(), TextString(with("U=", variables_.reference(number))), nullptr);
  });
}

TEST_F(DrawCommandsTest, ExecutesReferencedStringsAndGoesOnAfterTheReference) {
  const TextString inner = variables_.reference(variables_.add_string(TextString("d1 r1")));
  const TextString outer =
      variables_.reference(variables_.add_string(TextString(with("R1X", inner))));
  const TextString lone_u = variables_.reference(variables_.add_string(TextString("U")));
  const TextString blank = variables_.reference(variables_.add_string(TextString("B")));

  // The outer string moves right 1 and runs the inner one, down 1 and right 1. The last R1 then
  // runs back in the first string: 320 + 3 = 323, row 176.
  run(with("X", outer, "R1"));
  EXPECT_EQ(pen(), (Point16{323, 176}));

  clear_screen(screen(), console_, -1);
  run(with("x ", inner, "U2"));
  EXPECT_EQ(pen(), (Point16{321, 174}));

  // A referenced string ends where it ends: its U takes no number from
  // the string around it.
  clear_screen(screen(), console_, -1);
  EXPECT_EQ(failure_of(with("X", lone_u, "5")), ErrorCode::IllegalFunctionCall);
  // The U in the referenced string moved by its default of 1 before the "5" was met as a command
  // of its own and failed.
  EXPECT_EQ(pen(), (Point16{320, 174}));

  // The flags carry over into and out of referenced strings.
  clear_screen(screen(), console_, -1);
  run(with("X", blank, "R5"));
  // The B set inside the referenced string blanks the R5 that follows it outside, so the pen moves
  // and nothing is lit.
  EXPECT_EQ(pen(), (Point16{325, 175}));
  EXPECT_TRUE(lit().empty());
}

TEST_F(DrawCommandsTest, NestingTooDeepRunsOutOfStackSpace) {
  // A string that runs itself: each level moves one pixel before it nests.
  const std::uint16_t handle = variables_.add_string(TextString());
  const TextString self = variable_reference(3, handle);
  VariableTable table;
  for (std::uint16_t i = 0; i < handle; ++i) table.add_integer(0);
  table.add_string(TextString(with("R1X", self)));
  test::expect_program_end(ErrorCode::OutOfStackSpace, [&] {
    run_draw_commands(screen(), TextString(with("X", self)), &table);
  });
  // The outermost string holds just X and moves nothing. Each permitted level runs R1 once, so the
  // distance moved equals the limit, and the level that fails adds nothing.
  EXPECT_EQ(pen().x, 320 + static_cast<int>(draw_command_nesting_limit));

  // Nesting up to the limit is fine.
  VariableTable chain;
  TextString previous("R1");
  for (std::size_t i = 0; i < draw_command_nesting_limit; ++i) {
    // Each round stores the current string in the table and makes a new one that runs it. After
    // the loop, R1 sits exactly draw_command_nesting_limit levels below the string passed in.
    previous = TextString(with("X", chain.reference(chain.add_string(previous))));
  }
  clear_screen(screen(), console_, -1);
  run_draw_commands(screen(), previous, &chain);
  EXPECT_EQ(pen(), (Point16{321, 175}));
  // One more wrapping puts R1 a single level too deep, which fixes the exact limit from both
  // sides.
  previous = TextString(with("X", chain.reference(chain.add_string(previous))));
  clear_screen(screen(), console_, -1);
  // Nesting beyond the limit fails.
  test::expect_program_end(ErrorCode::OutOfStackSpace,
                           [&] { run_draw_commands(screen(), previous, &chain); });
}

}  // namespace
}  // namespace vtx
