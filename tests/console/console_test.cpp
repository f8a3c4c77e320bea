// The text cursor and text output on the picture: opaque glyph cells, the
// pending wrap, line ends and scrolling, locate_text's checks, the fitting
// rule and separators of print_text, and the control codes.
#include "console/console.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "console/font.hpp"
#include "console/screen_mode.hpp"
#include "gfx/canvas.hpp"
#include "platform/headless/headless_host.hpp"
#include "runtime/error.hpp"
#include "support/picture_fixture.hpp"
#include "support/program_end.hpp"

namespace vtx {
namespace {

// Checks text output by its two visible effects, the cursor's place and the pixels of the 640 by
// 350 picture. The fixture builds a headless host and a picture in graphics mode; a test paints a
// background, sets the cursor, writes bytes or calls the console, and then compares the cursor and
// the glyph cells. Rows run from 1 to 25 and columns from 1 to 80, with column 81 standing for a
// full row whose wrap is still pending. Rows 1 to 24 scroll, and row 25 lies outside that region.
struct Cursor {
  int row;
  int column;
  friend bool operator==(const Cursor&, const Cursor&) = default;
};

// Lives in the same namespace as Cursor, so that the test library finds it and failures print the
// place as numbers.
std::ostream& operator<<(std::ostream& out, const Cursor& c) {
  return out << "(" << c.row << ", " << c.column << ")";
}

class ConsoleTest : public ::testing::Test {
 protected:
  Cursor cursor() const { return {console_.cursor_row, console_.cursor_column}; }
  // Sets the fields directly, past the checks of locate_text, because tests need starts such as
  // column 81 that locate_text refuses.
  void put_cursor(Cursor c) {
    console_.cursor_row = static_cast<std::uint8_t>(c.row);
    console_.cursor_column = static_cast<std::uint8_t>(c.column);
  }
  // Sends each byte through write_char alone, so the fitting rule of print_text plays no part. The
  // cast keeps codes above 127 from turning negative.
  void write(const std::string& bytes) {
    for (const char c : bytes) console_.write_char(static_cast<std::uint8_t>(c));
  }
  // Every pixel gets a colour of its own position, so that a moved or
  // skipped row shows.
  void paint_pattern() {
    for (int y = 0; y < screen_height_px; ++y) {
      for (int x = 0; x < screen_width_px; ++x) {
        // One row down adds 5 to the colour and a whole cell of 14 rows adds 70, which is 6 modulo
        // 16, so a region scrolled by one text row differs from the old one at every pixel.
        screen_.canvas.plot_pixel(x, y, static_cast<Colour>((x / 3 + y * 5) % 16));
      }
    }
  }
  // Whether the cell at (row, column) shows the glyph of code, opaque.
  ::testing::AssertionResult cell_shows(int row, int column, std::uint8_t code,
                                        Colour text = 15) const {
    const Glyph& glyph = glyph_table()[code];
    for (int line = 0; line < glyph_height_px; ++line) {
      for (int i = 0; i < glyph_width_px; ++i) {
        // The highest bit of a glyph line is its leftmost pixel. Unlit bits must read 0, not the
        // old picture, which is what makes the cell opaque.
        const bool on = (glyph[static_cast<std::size_t>(line)] & (0x80u >> i)) != 0;
        const int x = (column - 1) * 8 + i;
        // Row 25 gives y 336 to 349, the last 14 rows of the picture.
        const int y = (row - 1) * 14 + line;
        const Colour want = on ? text : Colour{0};
        if (screen_.canvas.read_pixel(x, y) != want) {
          return ::testing::AssertionFailure()
                 << "pixel (" << x << ", " << y << ") is " << int{screen_.canvas.read_pixel(x, y)}
                 << ", wants " << int{want} << " for code " << int{code};
        }
      }
    }
    return ::testing::AssertionSuccess();
  }

  HeadlessHost host_;
  // The order of these members matters: the picture takes the host's address, and the two
  // references below point into the picture.
  test::PictureFixture picture_{test::ScreenStart::PictureMode, &host_};
  GraphicsScreen& screen_ = picture_.screen();
  Console& console_ = picture_.console();
};

using Argument = std::optional<std::int16_t>;

// An empty argument means that it was left out, which is not the same as passing 0.
LocateArguments args(Argument row, Argument column, Argument visible = {}, Argument start = {},
                     Argument stop = {}) {
  return LocateArguments{row, column, visible, start, stop};
}

TEST_F(ConsoleTest, GlyphCellsAreOpaqueOverThePicture) {
  const struct {
    std::uint8_t code;
    Colour text;
    Colour picture;
    Cursor at;
  } cases[] = {
      {'A', 15, 4, {1, 1}},   {'g', 9, 12, {7, 33}},  {0xDB, 3, 14, {24, 80}},
      {' ', 15, 6, {12, 40}}, {0x01, 2, 15, {25, 1}},
  };
  for (const auto& c : cases) {
    for (int y = 0; y < screen_height_px; ++y) screen_.canvas.fill_span(0, y, 640, c.picture);
    console_.text_colour = c.text;
    put_cursor(c.at);
    console_.write_char(c.code);
    EXPECT_TRUE(cell_shows(c.at.row, c.at.column, c.code, c.text));
    // For the glyph in column 80 this expects column 81: the cursor stays on its row.
    EXPECT_EQ(cursor(), (Cursor{c.at.row, c.at.column + 1}));
    // Nothing outside the cell changes.
    int changed_outside = 0;
    for (int y = 0; y < screen_height_px; ++y) {
      for (int x = 0; x < screen_width_px; ++x) {
        // Whole-number division turns a pixel into its cell, so x 256 to 263 all give 32, which is
        // column 33.
        const bool inside = x / 8 == c.at.column - 1 && y / 14 == c.at.row - 1;
        if (!inside && screen_.canvas.read_pixel(x, y) != c.picture) ++changed_outside;
      }
    }
    EXPECT_EQ(changed_outside, 0) << "code " << int{c.code};
  }
}

TEST_F(ConsoleTest, EightyCharactersLeaveAPendingWrapThatTheLineEndTakes) {
  EXPECT_EQ(cursor(), (Cursor{1, 1}));
  write(std::string(80, 'x'));
  // The eightieth character does not move to row 2 by itself; otherwise the line end below would
  // go to row 3.
  EXPECT_EQ(cursor(), (Cursor{1, 81}));
  EXPECT_TRUE(cell_shows(1, 80, 'x'));
  console_.line_end();
  EXPECT_EQ(cursor(), (Cursor{2, 1}));
  // The next character goes to row 2, with no empty row in between.
  write("y");
  EXPECT_TRUE(cell_shows(2, 1, 'y'));
}

TEST_F(ConsoleTest, ACharacterInThePendingWrapOnRowTwentyFourScrolls) {
  put_cursor({24, 80});
  // X fills column 80 and leaves the wrap pending. Y first takes the line end, which scrolls X up
  // to row 23, and is then drawn at the start of row 24.
  write("XY");
  EXPECT_EQ(cursor(), (Cursor{24, 2}));
  EXPECT_TRUE(cell_shows(24, 1, 'Y'));
  EXPECT_TRUE(cell_shows(23, 80, 'X'));
  EXPECT_TRUE(cell_shows(24, 80, ' '));
}

TEST_F(ConsoleTest, ALineEndOnTheLastRowScrollsTheRegionWithThePicture) {
  paint_pattern();
  put_cursor({5, 3});
  write("Q");
  // Taken after the Q is drawn, so the comparison covers text and picture moving together.
  const Picture before = screen_.canvas.pixels;
  put_cursor({25, 17});
  console_.line_end();
  EXPECT_EQ(cursor(), (Cursor{24, 1}));
  int wrong = 0;
  for (int y = 0; y < screen_height_px; ++y) {
    for (int x = 0; x < screen_width_px; ++x) {
      Colour want = 0;
      // Rows 0 to 321 come from 14 rows further down, rows 322 to 335 become blank, and row 25,
      // from 336 on, stays as it was.
      if (y < 322) want = before[pixel_offset(x, y + 14)];
      if (y >= 336) want = before[pixel_offset(x, y)];
      if (screen_.canvas.read_pixel(x, y) != want) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_TRUE(cell_shows(4, 3, 'Q'));
}

TEST_F(ConsoleTest, LineEndsMoveDownAndScrollOnlyFromTheBottomRow) {
  const struct {
    Cursor from;
    Cursor to;
    bool scrolls;
  } cases[] = {
      {{1, 1}, {2, 1}, false},   {{1, 81}, {2, 1}, false}, {{23, 40}, {24, 1}, false},
      {{24, 40}, {24, 1}, true}, {{25, 1}, {24, 1}, true},
  };
  for (const auto& c : cases) {
    // Each text row gets its own number less one as colour, modulo 16. After a scroll the top row
    // shows the 1 of row 2; without one it keeps 0.
    for (int y = 0; y < screen_height_px; ++y)
      screen_.canvas.fill_span(0, y, 640, Colour(y / 14 % 16));
    put_cursor(c.from);
    console_.line_end();
    EXPECT_EQ(cursor(), c.to) << "from " << c.from;
    EXPECT_EQ(screen_.canvas.read_pixel(0, 0), c.scrolls ? 1 : 0) << "from " << c.from;
  }
}

TEST_F(ConsoleTest, LocateTextAcceptsAndRefusesItsArguments) {
  // Left out places keep their old value, and a refused call leaves the cursor alone. A stop line
  // without a start line is refused. A start line of 256 must be checked before it is cut to a
  // byte, where it would become 0 and pass.
  const struct {
    LocateArguments arguments;
    bool soft_key_line;
    bool accepted;
    Cursor after;  // from a start at (3, 7)
  } cases[] = {
      {args(25, 1), false, true, {25, 1}},
      {args(25, 1), true, false, {3, 7}},
      {args(24, 80), true, true, {24, 80}},
      {args(1, 1), true, true, {1, 1}},
      {args(26, 1), false, false, {3, 7}},
      {args(0, 1), false, false, {3, 7}},
      {args(5, 81), false, false, {3, 7}},
      {args(5, 0), false, false, {3, 7}},
      {args(256, 1), false, false, {3, 7}},
      {args(-1, 1), false, false, {3, 7}},
      {args({}, {}), false, true, {3, 7}},
      {args({}, 12), false, true, {3, 12}},
      {args(9, {}), false, true, {9, 7}},
      {args({}, {}, 1), false, true, {3, 7}},
      {args({}, {}, 2), false, false, {3, 7}},
      {args({}, {}, {}, 31, 0), false, true, {3, 7}},
      {args({}, {}, {}, 32), false, false, {3, 7}},
      {args({}, {}, {}, 4, 32), false, false, {3, 7}},
      {args({}, {}, {}, {}, 5), false, false, {3, 7}},
      {args({}, {}, {}, 256), false, false, {3, 7}},
  };
  for (const auto& c : cases) {
    put_cursor({3, 7});
    // Set for every case, since the flag alone decides whether row 25 may be used.
    console_.soft_key_line = c.soft_key_line;
    const ErrorCode code = test::error_of([&] { console_.locate_text(c.arguments); });
    EXPECT_EQ(code, c.accepted ? ErrorCode::None : ErrorCode::IllegalFunctionCall)
        << "case to " << c.after;
    EXPECT_EQ(cursor(), c.after);
  }
}

TEST_F(ConsoleTest, LocateTextStoresTheCursorShapeBeforeCheckingThePlace) {
  console_.locate_text(args({}, {}, 1, 6));
  EXPECT_TRUE(console_.cursor_visible);
  EXPECT_EQ(console_.cursor_start, 6);
  EXPECT_EQ(console_.cursor_stop, 6);  // a start alone sets the stop line too
  console_.locate_text(args({}, {}, 0, 2, 9));
  EXPECT_FALSE(console_.cursor_visible);
  EXPECT_EQ(console_.cursor_start, 2);
  EXPECT_EQ(console_.cursor_stop, 9);
  // A bad shape is refused before the place is looked at; a good shape is
  // kept even when the place is refused afterwards.
  EXPECT_EQ(test::error_of([&] { console_.locate_text(args(4, 4, 3)); }),
            ErrorCode::IllegalFunctionCall);
  EXPECT_EQ(cursor(), (Cursor{1, 1}));
  EXPECT_EQ(test::error_of([&] { console_.locate_text(args(26, 4, 1, 3, 4)); }),
            ErrorCode::IllegalFunctionCall);
  // The flag was turned off above, so finding it on proves that the refused call had already
  // stored it.
  EXPECT_TRUE(console_.cursor_visible);
  EXPECT_EQ(console_.cursor_start, 3);
  EXPECT_EQ(console_.cursor_stop, 4);
}

TEST_F(ConsoleTest, PrintTextStartsANewLineWhenTheTextDoesNotFit) {
  // Worked lengths: 100 bytes from column 1 are 80 and 20, ending at column 21 of the next row.
  // 256 bytes are three full rows and 16 more, so a start in row 6 ends at (9, 17).
  const struct {
    Cursor from;
    std::size_t length;
    Cursor to;
    Cursor first_character;
  } cases[] = {
      {{5, 60}, 30, {6, 31}, {6, 1}},     // too long for the 21 columns left
      {{5, 51}, 30, {5, 81}, {5, 51}},    // exactly fits: ends in the pending wrap
      {{5, 1}, 100, {6, 21}, {5, 1}},     // from column 1 it just wraps
      {{5, 81}, 1, {6, 2}, {6, 1}},       // in the pending wrap nothing fits
      {{5, 2}, 256, {9, 17}, {6, 1}},     // 256 bytes always start a fresh line
      {{5, 1}, 256, {8, 17}, {5, 1}},     // ... unless already in column 1
      {{24, 70}, 20, {24, 21}, {24, 1}},  // the line end scrolls
  };
  for (const auto& c : cases) {
    // Each case needs an empty picture, or a k left by an earlier one could satisfy the glyph
    // check.
    clear_screen(screen_, console_, -1);
    put_cursor(c.from);
    console_.print_text(TextString(std::string(c.length, 'k')), PrintSeparator::None);
    EXPECT_EQ(cursor(), c.to) << "from " << c.from << " length " << c.length;
    EXPECT_TRUE(cell_shows(c.first_character.row, c.first_character.column, 'k'))
        << "from " << c.from << " length " << c.length;
  }
}

TEST_F(ConsoleTest, PrintSeparatorsEndTheItem) {
  // Zones start every 14 columns, at 1, 15, 29, 43 and 57. The cursor goes to the next start even
  // when it already stands on one; from column 57 on no full zone is left in the 80 columns, so
  // the line ends instead.
  const struct {
    Cursor from;
    PrintSeparator separator;
    Cursor to;
  } cases[] = {
      {{3, 1}, PrintSeparator::Zone, {3, 15}},  {{3, 10}, PrintSeparator::Zone, {3, 15}},
      {{3, 15}, PrintSeparator::Zone, {3, 29}}, {{3, 43}, PrintSeparator::Zone, {3, 57}},
      {{3, 50}, PrintSeparator::Zone, {3, 57}}, {{3, 53}, PrintSeparator::Zone, {3, 57}},
      {{3, 57}, PrintSeparator::Zone, {4, 1}},  {{3, 60}, PrintSeparator::Zone, {4, 1}},
      {{3, 81}, PrintSeparator::Zone, {4, 1}},  {{3, 20}, PrintSeparator::NewLine, {4, 1}},
      {{3, 20}, PrintSeparator::None, {3, 20}}, {{24, 70}, PrintSeparator::Zone, {24, 1}},
  };
  for (const auto& c : cases) {
    put_cursor(c.from);
    // The text is empty, so the cursor's movement comes from the separator alone.
    console_.print_text(TextString(), c.separator);
    EXPECT_EQ(cursor(), c.to) << "from " << c.from;
  }
  // The zone's spaces are drawn: they blank the cells they pass.
  for (int y = 0; y < 14; ++y) screen_.canvas.fill_span(0, y, 640, 7);
  put_cursor({1, 1});
  console_.print_text(TextString("ab"), PrintSeparator::Zone);
  EXPECT_EQ(cursor(), (Cursor{1, 15}));
  for (int column = 3; column < 15; ++column) EXPECT_TRUE(cell_shows(1, column, ' '));
  // x 112 is the first pixel of column 15, where the spaces must stop.
  EXPECT_EQ(screen_.canvas.read_pixel(14 * 8, 0), 7);
}

TEST_F(ConsoleTest, ThePausePromptCoversItsCellsOfTheLastRowOnly) {
  for (int y = 0; y < screen_height_px; ++y) screen_.canvas.fill_span(0, y, 640, 6);
  const TextString prompt("PRESS ANY KEY WHEN READY...");
  // The second pass prints over the first and has to give the same result, without a scroll or a
  // shifted cursor.
  for (int pass = 0; pass < 2; ++pass) {
    console_.locate_text(args(25, 1));
    console_.print_text(prompt, PrintSeparator::None);
    EXPECT_EQ(cursor(), (Cursor{25, 28}));
  }
  for (int column = 1; column <= 27; ++column) {
    EXPECT_TRUE(cell_shows(25, column, prompt[static_cast<std::size_t>(column - 1)]));
  }
  int changed_outside = 0;
  for (int y = 0; y < screen_height_px; ++y) {
    for (int x = 0; x < screen_width_px; ++x) {
      // 27 cells of 8 pixels reach from x 0 to 215.
      const bool inside = x <= 215 && y >= 336;
      if (!inside && screen_.canvas.read_pixel(x, y) != 6) ++changed_outside;
    }
  }
  EXPECT_EQ(changed_outside, 0);
}

TEST_F(ConsoleTest, TabAndCursorMovesStopAtTheRegionsEdges) {
  // Tab stops lie at 9, 17 and so on. From column 80 a tab ends in the pending wrap; from 81 it
  // takes the line end first and then reaches column 9. Moves right and left cross row ends but
  // stop at (24, 80) and (1, 1). Moves up and down keep the column, even 81, and do nothing on row
  // 25.
  const struct {
    std::uint8_t byte;
    Cursor from;
    Cursor to;
  } cases[] = {
      {9, {1, 1}, {1, 9}},      {9, {1, 5}, {1, 9}},      {9, {1, 9}, {1, 17}},
      {9, {1, 80}, {1, 81}},    {9, {1, 81}, {2, 9}},     {9, {25, 74}, {25, 81}},
      {28, {3, 5}, {3, 6}},     {28, {3, 80}, {4, 1}},    {28, {3, 81}, {4, 1}},
      {28, {24, 80}, {24, 80}}, {28, {25, 80}, {25, 80}}, {28, {25, 3}, {25, 4}},
      {29, {3, 5}, {3, 4}},     {29, {3, 1}, {2, 80}},    {29, {1, 1}, {1, 1}},
      {29, {3, 81}, {3, 80}},   {29, {25, 1}, {24, 80}},  {30, {3, 5}, {2, 5}},
      {30, {1, 5}, {1, 5}},     {30, {25, 5}, {25, 5}},   {30, {24, 81}, {23, 81}},
      {31, {3, 5}, {4, 5}},     {31, {24, 5}, {24, 5}},   {31, {25, 5}, {25, 5}},
      {11, {10, 10}, {1, 1}},   {11, {25, 81}, {1, 1}},
  };
  for (const auto& c : cases) {
    clear_screen(screen_, console_, -1);
    put_cursor(c.from);
    console_.write_char(c.byte);
    EXPECT_EQ(cursor(), c.to) << "byte " << int{c.byte} << " from " << c.from;
  }
}

TEST_F(ConsoleTest, CursorMovesDrawNothingAndTabDrawsSpaces) {
  for (int y = 0; y < screen_height_px; ++y) screen_.canvas.fill_span(0, y, 640, 13);
  const Picture before = screen_.canvas.pixels;
  put_cursor({10, 10});
  // In order: right, left, up, down, home and bell.
  write("\x1C\x1D\x1E\x1F\x0B\x07");
  EXPECT_EQ(screen_.canvas.pixels, before);
  put_cursor({10, 2});
  // From column 2 the tab draws seven spaces, in columns 2 to 8; the pixels read below belong to
  // columns 1 and 9, its neighbours on both sides.
  write("\t");
  EXPECT_EQ(cursor(), (Cursor{10, 9}));
  for (int column = 2; column <= 8; ++column) EXPECT_TRUE(cell_shows(10, column, ' '));
  EXPECT_EQ(screen_.canvas.read_pixel(0, 9 * 14), 13);
  EXPECT_EQ(screen_.canvas.read_pixel(8 * 8, 9 * 14), 13);
}

TEST_F(ConsoleTest, BellRingsWithoutMovingTheCursor) {
  put_cursor({4, 9});
  write("\a\a");
  // The count is read from the host that was handed to the picture fixture, so this also shows
  // that the bell gets through to the platform.
  EXPECT_EQ(host_.bell_count(), 2);
  EXPECT_EQ(cursor(), (Cursor{4, 9}));
}

TEST_F(ConsoleTest, FormFeedClearsTheScrollRegionAndHomesTheCursor) {
  for (int y = 0; y < screen_height_px; ++y) screen_.canvas.fill_span(0, y, 640, 5);
  put_cursor({25, 30});
  write("\f");
  EXPECT_EQ(cursor(), (Cursor{1, 1}));
  for (int y = 0; y < screen_height_px; ++y) {
    // As y stays below 640, this samples one pixel per row along a diagonal. Row 25 keeps its
    // colour although the cursor stood there.
    EXPECT_EQ(screen_.canvas.read_pixel(y % 640, y), y < 336 ? 0 : 5) << "row " << y;
  }
}

TEST_F(ConsoleTest, LineFeedAndCarriageReturnBothEndTheLine) {
  put_cursor({3, 40});
  write("\n");
  EXPECT_EQ(cursor(), (Cursor{4, 1}));
  put_cursor({3, 40});
  // A carriage return also goes down a row; it does not return to the start of the same one.
  write("\r");
  EXPECT_EQ(cursor(), (Cursor{4, 1}));
}

TEST_F(ConsoleTest, OtherLowCodesAndTheTopCodesAreDrawnAsGlyphs) {
  std::vector<std::uint8_t> drawn = {0, 1, 2, 3, 4, 5, 6, 8, 127, 128, 176, 219, 254, 255};
  // Left out are 7, 9 to 13 and 28 to 31, the codes that act as controls.
  for (int code = 14; code <= 27; ++code) drawn.push_back(static_cast<std::uint8_t>(code));
  for (const std::uint8_t code : drawn) {
    // The coloured ground makes even an empty glyph testable, since its cell must turn to 0.
    for (int y = 0; y < 14; ++y) screen_.canvas.fill_span(0, y, 640, 10);
    put_cursor({1, 5});
    console_.write_char(code);
    EXPECT_EQ(cursor(), (Cursor{1, 6})) << int{code};
    EXPECT_TRUE(cell_shows(1, 5, code));
  }
}

TEST_F(ConsoleTest, TheCursorMarkIsAnExclusiveOrBlockThatTakesItselfAway) {
  const struct {
    CursorMarkShape shape;
    Cursor at;
    int cell_column;
    int first_marked_line;
  } cases[] = {
      {CursorMarkShape::LowerHalf, {3, 4}, 4, 7},
      {CursorMarkShape::WholeCell, {3, 4}, 4, 0},
      {CursorMarkShape::LowerHalf, {25, 1}, 1, 7},
      {CursorMarkShape::LowerHalf, {5, 81}, 80, 7},  // pending wrap: the row's last cell
  };
  for (const auto& c : cases) {
    paint_pattern();
    const Picture before = screen_.canvas.pixels;
    // The mark follows the cursor's cell. Column 81 has no cell, so the mark is drawn in column 80
    // while the cursor keeps its place.
    put_cursor(c.at);
    console_.toggle_cursor_mark(c.shape);
    int wrong = 0;
    for (int y = 0; y < screen_height_px; ++y) {
      for (int x = 0; x < screen_width_px; ++x) {
        const bool marked =
            x / 8 == c.cell_column - 1 && y / 14 == c.at.row - 1 && y % 14 >= c.first_marked_line;
        const Colour old = before[pixel_offset(x, y)];
        // Exclusive or with 15 undoes itself: colour 6 becomes 9, and the second toggle gives 6
        // again.
        const Colour want = marked ? static_cast<Colour>(old ^ 15) : old;
        if (screen_.canvas.read_pixel(x, y) != want) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << "at " << c.at;
    console_.toggle_cursor_mark(c.shape);
    EXPECT_EQ(screen_.canvas.pixels, before) << "at " << c.at;
    EXPECT_EQ(cursor(), c.at);
  }
}

TEST_F(ConsoleTest, ClearingShowsTheSoftKeyLineWhileItsFlagIsSet) {
  const auto last_row_lit = [&] {
    int lit = 0;
    for (int y = 336; y < 350; ++y) {
      // The comparison adds 1 for each pixel that is not background, whatever its colour.
      for (int x = 0; x < 640; ++x) lit += screen_.canvas.read_pixel(x, y) != 0;
    }
    return lit;
  };
  put_cursor({12, 12});
  console_.soft_key_line = true;
  clear_screen(screen_, console_, -1);
  EXPECT_EQ(cursor(), (Cursor{1, 1}));
  EXPECT_GT(last_row_lit(), 0);
  for (int y = 0; y < 336; ++y) EXPECT_EQ(screen_.canvas.read_pixel(y, y), 0);
  // The labels show the key numbers 1 to 10 in slots of 8 columns.
  EXPECT_TRUE(cell_shows(25, 1, '1'));
  // The slot of key 10 starts after nine slots of 8 columns, at column 73, so its two digits stand
  // in 73 and 74.
  EXPECT_TRUE(cell_shows(25, 73, '1'));
  EXPECT_TRUE(cell_shows(25, 74, '0'));

  console_.soft_key_line = false;
  // With the flag off, clearing takes row 25 along as well, unlike a form feed.
  clear_screen(screen_, console_, -1);
  EXPECT_EQ(last_row_lit(), 0);
}

TEST_F(ConsoleTest, TheModeSwitchResetsTheGeometryAndHomesTheCursor) {
  // The colours, the cursor and the mode are first moved off the values expected below, so that
  // the switch has to set them.
  console_.text_colour = 4;
  console_.fill_colour = 2;
  put_cursor({17, 33});
  screen_.state.mode = 0;
  set_screen_mode(screen_, console_, 9);
  EXPECT_EQ(cursor(), (Cursor{1, 1}));
  EXPECT_EQ(console_.text_colour, 15);
  EXPECT_EQ(console_.fill_colour, 0);
  EXPECT_EQ(console_.scroll_top, 1);
  EXPECT_EQ(console_.scroll_bottom, 24);
}

// Any mix of bytes keeps the cursor inside the grid (column up to 81) and
// draws only inside the picture; the sanitizer build checks the writes.
TEST_F(ConsoleTest, RandomOutputKeepsTheCursorInTheGrid) {
  // The fixed seed lets a failure be repeated with the same standard library.
  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> byte(0, 255);
  // Up to 300 bytes, so some texts pass the 256 at which print_text always wants a fresh line.
  std::uniform_int_distribution<int> length(0, 300);
  for (int round = 0; round < 200; ++round) {
    std::string text(static_cast<std::size_t>(length(random)), '\0');
    for (char& c : text) c = static_cast<char>(byte(random));
    // The screen and cursor are not reset between rounds, so each text starts wherever the last
    // one ended, under the three separators in turn.
    console_.print_text(TextString(text), static_cast<PrintSeparator>(round % 3));
    ASSERT_GE(console_.cursor_row, 1);
    ASSERT_LE(console_.cursor_row, 25);
    ASSERT_GE(console_.cursor_column, 1);
    ASSERT_LE(console_.cursor_column, 81);
  }
  // Text colour 15 on background 0 is all that may appear, whatever control codes came up.
  EXPECT_TRUE(std::all_of(screen_.canvas.pixels.begin(), screen_.canvas.pixels.end(),
                          [](Colour pixel) { return pixel == 0 || pixel == 15; }));
}

}  // namespace
}  // namespace vtx
