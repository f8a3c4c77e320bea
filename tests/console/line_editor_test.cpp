// The line editor: key sequences against the resulting line, the cursor
// index and the text cursor; the pending piece and the 255-byte limit; the
// redrawing, wrapping and scrolling of the line; the break keys.
#include "console/line_editor.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "console/screen_mode.hpp"
#include "key_script.hpp"
#include "platform/headless/headless_host.hpp"
#include "support/picture_fixture.hpp"
#include "support/program_end.hpp"

namespace vtx {
namespace {

using namespace vtx::test;

// One editing session with its own screen, console and keys; index 0 of
// the line is at (row, column).
struct Session {
  // The members exist by the time this body runs, so the cursor can be placed before editing
  // starts. Column 81 is allowed and means a wrap that is still pending after a full row.
  Session(int row, int column) {
    console.cursor_row = static_cast<std::uint8_t>(row);
    console.cursor_column = static_cast<std::uint8_t>(column);
  }
  std::string edit() { return std::string(editor.edit().view()); }

  // The order of the members matters: they are constructed from top to bottom, and the picture,
  // the keyboard and the editor are each given members that stand above them.
  HeadlessHost host;  // the bell
  BurstKeys keys;
  test::PictureFixture picture{test::ScreenStart::PictureMode, &host};
  GraphicsScreen& screen = picture.screen();
  Console& console = picture.console();
  // Keys come from the bursts, so a test decides when the buffer is empty; the host supplies the
  // standard streams.
  Keyboard keyboard{keys, host};
  LineEditor editor{console, keyboard};
};

// One key sequence and what must hold after Enter: the line, the cursor index within it, and how
// often the bell rang. Cases that leave out the bell count expect silence.
struct EditCase {
  const char* name;
  Keys keys;  // Enter follows
  std::string line;
  std::size_t index;
  int bells = 0;
};

// Runs each case twice: all keys in one burst and key by key.
void run_cases(const std::vector<EditCase>& cases) {
  for (const EditCase& c : cases) {
    // Characters that wait together are put into the line as a piece, while a slow typist's
    // characters go in one at a time. Both ways must end in the same line, cursor and number of
    // bells.
    for (const bool paced : {false, true}) {
      // Every run gets a new session, so that insert mode, bell count and screen do not carry
      // over.
      auto s = std::make_unique<Session>(1, 11);
      if (paced) {
        s->keys.paced(c.keys + enter);
      } else {
        s->keys.burst(c.keys + enter);
      }
      const char* how = paced ? " (key by key)" : " (one burst)";
      EXPECT_EQ(s->edit(), c.line) << c.name << how;
      EXPECT_EQ(s->editor.cursor_index(), c.index) << c.name << how;
      // The cell of the cursor index (index 0 at row 1, column 11); the end
      // of a line that fills its last row is that row's pending wrap.
      const std::size_t offset = 10 + c.index;
      // Example: 70 characters from column 11 fill row 1, so index 70 has offset 80. At the end of
      // the line the cursor stays on row 1 at column 81; if the line went on, the same index would
      // be row 2, column 1.
      const bool pending = c.index == c.line.size() && offset % 80 == 0;
      // Example without a pending wrap: index 255 has offset 265, which is row 1 + 3 = 4 and
      // column 25 + 1 = 26.
      EXPECT_EQ(s->console.cursor_row, 1 + offset / 80 - (pending ? 1 : 0)) << c.name << how;
      EXPECT_EQ(s->console.cursor_column, pending ? 81 : offset % 80 + 1) << c.name << how;
      EXPECT_EQ(s->host.bell_count(), c.bells) << c.name << how;
      // Enter is the last key of the sequence, so a key still waiting would mean that editing
      // ended too early.
      EXPECT_EQ(s->keys.waiting(), 0u) << c.name << how;
    }
  }
}

// Editing begins in overwrite mode. After "abc" and Left the index is 2, so x replaces c while y
// and z lengthen the line to "abxyz". The 26 letters of the last case exceed a piece of 16, so
// several pieces must go in one behind the other ahead of "xy".
TEST(LineEditor, TypingInsertAndOverwrite) {
  run_cases({
      {"nothing", {}, "", 0},
      {"typed", text("abc"), "abc", 3},
      {"overwrite from home", text("abcd") + home + text("xy"), "xycd", 2},
      {"overwrite runs past the end", text("abc") + left + text("xyz"), "abxyz", 5},
      {"insert from home", text("abcd") + home + ins + text("xy"), "xyabcd", 2},
      {"Ctrl+R toggles insert", text("abcd") + home + ctrl('R') + text("x"), "xabcd", 1},
      {"Ins twice is overwrite", text("abcd") + home + ins + ins + text("x"), "xbcd", 1},
      {"typed control codes",
       Keys{ctrl('A'), ctrl('D'), ctrl('O'), ctrl('P'), ctrl('Q'), ctrl('S'), ctrl('V'), ctrl('W'),
            ctrl('X'), ctrl('Y'), ctrl('Z')},
       "\x01\x04\x0F\x10\x11\x13\x16\x17\x18\x19\x1A", 11},
      {"bytes 128..255 but 253", Keys{ch(130), ch(224), ch(240), ch(254), ch(255)},
       "\x82\xE0\xF0\xFE\xFF", 5},
      {"more than one piece in insert mode",
       text("xy") + home + ins + text("abcdefghijklmnopqrstuvwxyz"), "abcdefghijklmnopqrstuvwxyzxy",
       26},
  });
}

// Backspace at index 0 acts as Del, and a deleting key with nothing to delete stays silent.
// Backspace and Del keep insert mode but Esc ends it: after Esc, "xy" and Home, the z replaces x
// and gives "zy", where inserting would give "zxy".
TEST(LineEditor, DeletingKeys) {
  run_cases({
      {"Backspace", text("abc") + backspace, "ab", 2},
      {"Backspace mid-line", text("abcd") + left + backspace, "abd", 2},
      {"Backspace at index 0 deletes under the cursor", text("abc") + home + backspace, "bc", 0},
      {"Backspace on an empty line", Keys{backspace}, "", 0},
      {"Del", text("abc") + left + left + del, "ac", 1},
      {"Del at the end", text("abc") + del, "abc", 3},
      {"Ctrl+E", text("abcdef") + left + left + left + ctrl('E'), "abc", 3},
      {"Ctrl+End", text("abcdef") + home + right + ctrl_end, "a", 1},
      {"Esc", text("abc") + left + esc, "", 0},
      {"Ctrl+U", text("abc") + ctrl('U'), "", 0},
      {"Esc, then typed", text("abc") + esc + text("x"), "x", 1},
      {"Backspace keeps insert mode", text("abc") + left + ins + backspace + text("x"), "axc", 2},
      {"Del keeps insert mode", text("abc") + home + ins + del + text("x"), "xbc", 1},
      {"Esc switches insert off", text("abc") + home + ins + esc + text("xy") + home + text("z"),
       "zy", 1},
  });
}

// Left stops silently at index 0, whereas Right at the end lengthens the line by a space. Left and
// Home end insert mode, which the x typed after them shows by replacing a character. Enter takes
// the whole line wherever the cursor stands.
TEST(LineEditor, CursorKeys) {
  run_cases({
      {"Left", text("abc") + left, "abc", 2},
      {"Left at index 0", text("ab") + home + left, "ab", 0},
      {"Ctrl+]", text("abc") + ch(29), "abc", 2},
      {"Right", text("abc") + home + right, "abc", 1},
      {"Right at the end types a space", text("ab") + right, "ab ", 3},
      {"Ctrl+backslash at the end types a space", text("ab") + ch(28), "ab ", 3},
      {"Ctrl+backslash", text("ab") + home + ch(28), "ab", 1},
      {"Home", text("abc") + home, "abc", 0},
      {"Ctrl+K", text("abc") + ctrl('K'), "abc", 0},
      {"End", text("abc") + home + end, "abc", 3},
      {"Ctrl+N", text("abc") + home + ctrl('N'), "abc", 3},
      {"Left switches insert off", text("abc") + ins + left + text("x"), "abx", 3},
      {"Home switches insert off", text("abc") + ins + home + text("x"), "xbc", 1},
      {"grey Left acts as Left", text("abc") + KeyEvent{0xE0, 0x4B}, "abc", 2},
      {"Enter mid-line keeps the whole line", text("abcdef") + home + right, "abcdef", 1},
  });
}

// The stops count from the start of the line, not from the screen column, which is 11 here for
// index 0. Index 3 takes five spaces and index 8 a full eight. When overwriting from index 1,
// seven spaces replace b to h, and only "ij" is left behind them.
TEST(LineEditor, TabTypesSpacesToTheNextMultipleOf8) {
  run_cases({
      {"at index 3", text("abc") + tab, "abc     ", 8},
      {"at index 0", Keys{tab}, "        ", 8},
      {"at index 8", text("abcdefgh") + tab, "abcdefgh        ", 16},
      {"overwrites", text("abcdefghij") + home + right + tab, "a       ij", 8},
      {"in insert mode", text("ab") + home + ins + tab, "        ab", 8},
      {"keeps insert mode", text("ab") + home + ins + tab + text("x"), "        xab", 9},
  });
}

TEST(LineEditor, WordMoves) {
  // The words start at 0, 4 and 9 and the line is 12 long. Ctrl+Left goes to the nearest word
  // start before the cursor; Ctrl+Right goes to the next word start, or to 12 when no word
  // follows.
  const Keys line = text("foo bar, baz");
  run_cases({
      {"Ctrl+Left from the end", line + ctrl_left, "foo bar, baz", 9},
      {"Ctrl+Left twice", line + ctrl_left + ctrl_left, "foo bar, baz", 4},
      {"Ctrl+Left to 0", line + ctrl_left + ctrl_left + ctrl_left, "foo bar, baz", 0},
      {"Ctrl+Left at 0", line + home + ctrl_left, "foo bar, baz", 0},
      {"Ctrl+Left inside a word", line + left + ctrl_left, "foo bar, baz", 9},
      {"Ctrl+B", line + ctrl('B'), "foo bar, baz", 9},
      {"Ctrl+Right from 0", line + home + ctrl_right, "foo bar, baz", 4},
      {"Ctrl+Right twice", line + home + ctrl_right + ctrl_right, "foo bar, baz", 9},
      {"Ctrl+Right to the end", line + home + ctrl_right + ctrl_right + ctrl_right, "foo bar, baz",
       12},
      {"Ctrl+Right at the end", line + ctrl_right, "foo bar, baz", 12},
      {"Ctrl+F from a separator", line + home + right + right + right + ctrl('F'), "foo bar, baz",
       4},
      {"only digits and ASCII letters make words", text("a1_Z9\x82q") + ctrl_left + ctrl_left,
       "a1_Z9\x82q", 3},
      {"Ctrl+Left over a non-ASCII letter", text("a1_Z9\x82q") + ctrl_left, "a1_Z9\x82q", 6},
      {"word moves switch insert off", line + ins + ctrl_left + text("B"), "foo bar, Baz", 10},
  });
}

TEST(LineEditor, KeysWithoutChangeAndTheBell) {
  const Keys line = text("ab");
  // Each x typed after the key under test reveals the mode: with "ab" and the cursor at index 0,
  // inserting gives "xab" and overwriting gives "xb". Ctrl+J thus ends insert mode although it is
  // otherwise ignored, while F1 and dropped keys keep it.
  std::vector<EditCase> cases = {
      {"Ctrl+J ignored", line + ctrl('J'), "ab", 2},
      {"Ctrl+J switches insert off", line + home + ins + ctrl('J') + text("x"), "xb", 1},
      {"F1 ignored, insert kept", line + home + ins + f1 + text("x"), "xab", 1},
      {"Alt+Backspace dropped", line + alt_backspace, "ab", 2},
      {"code 253 dropped", line + ch(253), "ab", 2},
      {"dropped keys keep insert mode", line + home + ins + ext(0x8D) + text("x"), "xab", 1},
  };
  for (const std::uint8_t scan : {0x3B, 0x44, 0x85, 0x86}) {
    cases.push_back({"function key ignored", line + ext(scan), "ab", 2});
  }
  // These keys have no editing function. Each rings exactly once and leaves the line, the cursor
  // and insert mode as they were, which the two cases made from each key check.
  const Keys bell_keys = {
      ext(0x77), ctrl('L'), ext(0x76), up,        ext(0x50), ctrl('G'), ch(30),    ch(31),
      ext(0x1E), ext(0x10), ext(0x32), ext(0x87), ext(0x8A), ext(0x8C), ext(0x49), ext(0x51),
      ext(0x0F), ext(0x78), ext(0x83), ext(0x54), ext(0x71), ext(0x03), ext(0x72), ext(0x84),
  };
  for (const KeyEvent& k : bell_keys) {
    cases.push_back({"bell key", line + k, "ab", 2, 1});
    cases.push_back({"bell key keeps insert mode", line + home + ins + k + text("x"), "xab", 1, 1});
  }
  run_cases(cases);
}

// What counts is the length the line would have: overwriting at index 0 of a full line is allowed,
// while a character inserted there rings and changes nothing. At the end, Right and Tab would have
// to add spaces, so they ring once and the cursor stays.
TEST(LineEditor, Limit255Bytes) {
  const std::string full(255, 'a');
  run_cases({
      {"255 kept", text(full), full, 255},
      {"overwriting a full line", text(full) + home + text("zz"), "zz" + full.substr(2), 2},
      {"Right at the end of a full line", text(full) + right, full, 255, 1},
      {"Tab on a full line", text(full) + tab, full, 255, 1},
      {"insert into a full line", text(full) + home + ins + text("z"), full, 0, 1},
  });
  // Typed key by key, the 256th character rings and is not put in.
  auto s = std::make_unique<Session>(1, 1);
  // Pacing matters here. In one burst the b would share a piece with some of the a's before it,
  // and a piece that does not fit is refused as a whole.
  s->keys.paced(text(full + "b") + enter);
  EXPECT_EQ(s->edit(), full);
  EXPECT_EQ(s->host.bell_count(), 1);
  EXPECT_EQ(s->editor.cursor_index(), 255u);
}

TEST(LineEditor, PieceOverTheLimitIsRefusedWhole) {
  // 250 typed one by one, then 10 in one burst: the piece of 10 does not fit.
  auto s = std::make_unique<Session>(1, 1);
  // Paced keys go into the line one by one, so the length is exactly 250 when the burst arrives.
  // The piece would make it 260, and none of its characters is kept, although five would fit.
  s->keys.paced(text(std::string(250, 'a')));
  s->keys.burst(text("0123456789"));
  // Enter comes in a burst of its own, so the piece is dealt with because the buffer ran empty and
  // not because another key followed it.
  s->keys.burst({enter});
  EXPECT_EQ(s->edit(), std::string(250, 'a'));
  EXPECT_EQ(s->host.bell_count(), 1);
  // A burst of 20: a piece of 16 fits, the piece of 4 after it does not.
  s = std::make_unique<Session>(1, 1);
  // 236 + 16 = 252 fits. The remaining four would make 256, one more than the limit, so they are
  // refused together with a single bell.
  s->keys.paced(text(std::string(236, 'a')));
  s->keys.burst(text("0123456789ABCDEFGHIJ"));
  s->keys.burst({enter});
  EXPECT_EQ(s->edit(), std::string(236, 'a') + "0123456789ABCDEF");
  EXPECT_EQ(s->host.bell_count(), 1);
}

TEST(LineEditor, EchoShowsTheLineAndBlanksWhatWasDeleted) {
  auto s = std::make_unique<Session>(3, 5);
  // Del at index 1 takes out b, and Backspace at the end takes out f, leaving "acde". Six cells
  // had been written, so the last two must be blanked, and the cursor ends at column 5 + 4 = 9.
  s->keys.burst(text("abcdef") + home + right + del + end + backspace + enter);
  EXPECT_EQ(s->edit(), "acde");
  EXPECT_TRUE(shows_text(s->screen, 3, 5, "acde  "));
  EXPECT_EQ(s->console.cursor_row, 3);
  EXPECT_EQ(s->console.cursor_column, 9);
}

TEST(LineEditor, RedrawStartsAtTheFirstChangedIndex) {
  // Marks in the cells of indexes 0 and 1 survive a change at index 2.
  auto s = std::make_unique<Session>(1, 1);
  s->keys.burst(text("abcd"));
  // The second wait comes when "abcd" has been drawn and the buffer is empty, so the marks are
  // placed on finished cells. If indexes 0 and 1 were drawn again later, their glyphs would wipe
  // the marks out.
  s->keys.on_wait = [&] {
    if (s->keys.waits() != 2) return;  // the first wait comes before any key
    s->screen.canvas.plot_pixel(3, 5, 9);
    s->screen.canvas.plot_pixel(8 + 3, 5, 9);
    // A burst added inside on_wait is handed over in that same wait, because the key source looks
    // for the next burst after the call. Two Lefts reach index 2, where Del removes c.
    s->keys.burst(Keys{left, left, del, enter});
  };
  EXPECT_EQ(s->edit(), "abd");
  EXPECT_EQ(s->screen.canvas.read_pixel(3, 5), 9);
  EXPECT_EQ(s->screen.canvas.read_pixel(8 + 3, 5), 9);
  EXPECT_TRUE(shows_text(s->screen, 1, 3, "d "));
}

TEST(LineEditor, CursorMarkIsShownOnlyWhileWaiting) {
  // At every wait the cursor cell holds the line's glyph with the mark
  // drawn over it; after the line is done no mark remains.
  auto s = std::make_unique<Session>(2, 7);
  s->keys.paced(text("ab") + left + ins + enter);
  int checked = 0;
  s->keys.on_wait = [&] {
    // The expected cell is built on a second screen: the typed line is drawn there and the mark is
    // toggled once, which puts it on.
    test::PictureFixture reference(test::ScreenStart::TextMode);
    Console& shown = reference.console();
    const std::string_view typed = s->editor.line();
    for (std::size_t i = 0; i < typed.size(); ++i) {
      shown.draw_glyph(2, 7 + static_cast<int>(i), static_cast<std::uint8_t>(typed[i]));
    }
    shown.cursor_row = 2;
    shown.cursor_column = static_cast<std::uint8_t>(7 + s->editor.cursor_index());
    // Past the last character there is no glyph of the line under the mark, so the cell has to be
    // blank first.
    if (s->editor.cursor_index() == typed.size()) shown.draw_glyph(2, shown.cursor_column, ' ');
    // Insert mode shows as a mark over the whole cell and overwrite mode as one over the lower
    // half. Both shapes occur, since Ins is pressed before the last wait.
    shown.toggle_cursor_mark(s->editor.insert_mode() ? CursorMarkShape::WholeCell
                                                     : CursorMarkShape::LowerHalf);
    EXPECT_EQ(cell_pixels(s->screen, 2, shown.cursor_column),
              cell_pixels(reference.screen(), 2, shown.cursor_column))
        << "wait " << checked;
    ++checked;
  };
  EXPECT_EQ(s->edit(), "ab");
  // Five paced keys make five waits: one before each of a, b, Left, Ins and Enter. The count
  // proves that the comparison really ran.
  EXPECT_EQ(checked, 5);
  EXPECT_TRUE(shows_text(s->screen, 2, 7, "ab "));
}

TEST(LineEditor, LongLineWrapsOntoTheNextRows) {
  // Index 0 at column 56, as after the 55-character prompt.
  auto s = std::make_unique<Session>(1, 56);
  const std::string line = "abcdefghijklmnopqrstuvwxyz0123";  // 30 bytes
  // Columns 56 to 80 take 25 bytes, and the other five go to row 2, which leaves the cursor at
  // column 6.
  s->keys.burst(text(line) + enter);
  EXPECT_EQ(s->edit(), line);
  EXPECT_EQ(s->console.cursor_row, 2);
  EXPECT_EQ(s->console.cursor_column, 6);
  EXPECT_TRUE(shows_text(s->screen, 1, 56, line.substr(0, 25)));
  EXPECT_TRUE(shows_text(s->screen, 2, 1, line.substr(25)));

  // With 25 bytes the row is exactly full and the cursor waits at column 81; the 26th moves on to
  // row 2. Index 25 has two places: row 2, column 1 while the line goes on there, and the pending
  // wrap again once Backspace has made it the end.
  const struct {
    const char* name;
    Keys keys;
    int row, column;
  } cases[] = {
      {"end of a line that fills its row: pending wrap", text(line.substr(0, 25)), 1, 81},
      {"one more: next row", text(line.substr(0, 26)), 2, 2},
      {"Left from the pending wrap", text(line.substr(0, 25)) + left, 1, 80},
      {"Left onto the first cell of the next row", text(line.substr(0, 27)) + left + left, 2, 1},
      {"Home from the next row", text(line) + home, 1, 56},
      {"back to the pending wrap", text(line.substr(0, 26)) + backspace, 1, 81},
  };
  for (const auto& c : cases) {
    auto t = std::make_unique<Session>(1, 56);
    t->keys.burst(c.keys + enter);
    t->edit();
    EXPECT_EQ(t->console.cursor_row, c.row) << c.name;
    EXPECT_EQ(t->console.cursor_column, c.column) << c.name;
  }
}

TEST(LineEditor, WrapOnTheBottomRowScrollsTheLineUp) {
  auto s = std::make_unique<Session>(24, 70);
  // The wrap needs a row below row 24, the bottom of the scrolling region, so the region moves up
  // once and the first 11 characters end on row 23.
  s->keys.burst(text("0123456789ABCDEFGHIJ"));  // 11 on row 24, 9 wrap
  s->keys.on_wait = [&] {
    if (s->keys.waits() != 2) return;  // the first wait comes before any key
    EXPECT_EQ(s->console.cursor_row, 24);
    EXPECT_EQ(s->console.cursor_column, 10);
    // Home and Ctrl+Right arrive in separate bursts, so the editor waits with the cursor on the
    // moved first row in between. The line is a single word, so Ctrl+Right goes to its end at
    // index 20, and the cursor is back at row 24, column 10 with no further scrolling.
    s->keys.burst(Keys{home});
    s->keys.burst(Keys{ctrl_right, enter});
  };
  EXPECT_EQ(s->edit(), "0123456789ABCDEFGHIJ");
  EXPECT_EQ(s->console.cursor_row, 24);
  EXPECT_EQ(s->console.cursor_column, 10);
  EXPECT_TRUE(shows_text(s->screen, 23, 70, "0123456789A"));
  EXPECT_TRUE(shows_text(s->screen, 24, 1, "BCDEFGHIJ"));
}

TEST(LineEditor, HomeAfterScrollGoesToTheMovedStart) {
  auto s = std::make_unique<Session>(24, 70);
  s->keys.burst(text("0123456789ABCDEFGHIJ") + home + enter);
  s->edit();
  // The line began on row 24, but the wrap scrolled it up by one. Home has to follow the text to
  // row 23 and not return to the row where editing started.
  EXPECT_EQ(s->console.cursor_row, 23);
  EXPECT_EQ(s->console.cursor_column, 70);
}

TEST(LineEditor, LineFromTheLastScreenRowWrapsOntoTheRegionsBottomRow) {
  // The last screen row does not scroll: the line's first row stays there
  // while the rows it wraps onto scroll in the region above it.
  auto s = std::make_unique<Session>(25, 1);
  // 80 of the 85 characters fill row 25 and five go to row 24. Home must then lead back down to
  // row 25, which the Z shows by replacing the first character there.
  s->keys.burst(text(std::string(85, 'a')) + home + text("Z"));
  s->keys.burst(Keys{right, enter});
  EXPECT_EQ(s->edit(), std::string("Z").append(84, 'a'));
  EXPECT_EQ(s->console.cursor_row, 25);
  EXPECT_EQ(s->console.cursor_column, 3);
  EXPECT_TRUE(shows_text(s->screen, 25, 1, std::string("Z").append(79, 'a')));
  EXPECT_TRUE(shows_text(s->screen, 24, 1, "aaaaa "));
  // The blank row shows that the line's first row was not carried up into the region with the
  // rest.
  EXPECT_TRUE(shows_text(s->screen, 23, 1, std::string(80, ' ')));
}

// While the line is empty, index 0 is shown at column 81 of the prompt's row. Once there is text,
// the same index is row 2, column 1, and deleting everything brings the cursor back to the pending
// wrap.
TEST(LineEditor, PromptThatFillsItsRow) {
  // Index 0 is the pending wrap after an 80-column prompt.
  const struct {
    const char* name;
    Keys keys;
    int row, column;
  } cases[] = {
      {"nothing typed", {}, 1, 81},
      {"typed", text("ab"), 2, 3},
      {"Home after typing", text("ab") + home, 2, 1},
      {"all deleted", text("ab") + esc, 1, 81},
  };
  for (const auto& c : cases) {
    auto s = std::make_unique<Session>(1, 81);
    s->keys.burst(c.keys + enter);
    s->edit();
    EXPECT_EQ(s->console.cursor_row, c.row) << c.name;
    EXPECT_EQ(s->console.cursor_column, c.column) << c.name;
  }
}

TEST(LineEditor, CtrlCAndCtrlBreakEndTheProgram) {
  for (const KeyEvent& stop : {ctrl('C'), ctrl_break}) {
    auto s = std::make_unique<Session>(1, 11);
    // Home moves the cursor off the end first, so the later check of column 16 (11 + 5) proves
    // that stopping puts it behind the line. The keys after the stop are in the same burst and
    // must be thrown away, not typed.
    s->keys.burst(text("hello") + home + stop + text("more") + enter);
    s->keyboard.lookahead.reset();
    test::expect_program_end(ErrorCode::Break, [&] { s->edit(); });
    // The line is still readable after the program end and holds none of the keys that followed
    // the stop.
    EXPECT_EQ(s->editor.line(), "hello");
    EXPECT_EQ(s->keys.waiting(), 0u);  // the buffer was emptied
    EXPECT_EQ(s->console.cursor_row, 1);
    EXPECT_EQ(s->console.cursor_column, 16);  // after the line
    EXPECT_TRUE(shows_text(s->screen, 1, 11, "hello"));
  }
}

TEST(LineEditor, CtrlTTogglesTheSoftKeyLine) {
  auto s = std::make_unique<Session>(1, 11);
  // Ctrl+T changes neither the line nor the cursor. Home ends the insert mode that Ins began, so x
  // replaces a and gives "xb". Three toggles are an odd number, so the soft key line must end up
  // switched over from its state at the start.
  s->keys.burst(text("ab") + ins + ctrl('T') + home + text("x") + ctrl('T') + ctrl('T') + enter);
  EXPECT_EQ(s->edit(), "xb");
  EXPECT_TRUE(s->console.soft_key_line);
}

}  // namespace
}  // namespace vtx
