// The cell renderer: which symbol and colours each terminal cell gets, and
// that each frame sends only what changed.
#include "platform/terminal/cell_renderer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "console/font.hpp"
#include "gfx/canvas.hpp"
#include "platform/common/utf8_output.hpp"
#include "platform/terminal/colour_choice.hpp"

namespace vtx {
namespace {

// A font whose every glyph but the blank ones (0, 32, 255) has a shape of
// its own: the code in the first row, a bar in the second.
std::array<Glyph, 256> test_font() {
  std::array<Glyph, 256> font{};
  for (int c = 1; c < 255; ++c) {
    if (c == 32) continue;
    font[static_cast<std::size_t>(c)][0] = static_cast<std::uint8_t>(c);
    font[static_cast<std::size_t>(c)][1] = 0x7E;
  }
  font[219].fill(0xFF);                                                         // the full block
  font[220] = {0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};  // lower half
  return font;
}

const std::array<Glyph, 256>& font() {
  static const auto table = test_font();
  return table;
}

class CellRendererTest : public testing::Test {
 protected:
  void fill(int x0, int y0, int x1, int y1, Colour c) {
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) (*picture)[pixel_offset(x, y)] = c;
    }
  }
  // Draws a glyph of the test font into text cell (column, row), 0-based.
  void glyph(int column, int row, std::uint8_t code, Colour c) {
    for (int r = 0; r < glyph_height_px; ++r) {
      for (int b = 0; b < glyph_width_px; ++b) {
        const bool on = (font()[code][static_cast<std::size_t>(r)] >> (7 - b)) & 1;
        (*picture)[pixel_offset(column * 8 + b, row * 14 + r)] = on ? c : 0;
      }
    }
  }
  std::string render(ChangedRows changed = ChangedRows::all(screen_height_px)) {
    std::string out;
    renderer.render(*picture, changed, out);
    return out;
  }

  TerminalColour colour(Colour c) const { return renderer.colour_of(c); }

  std::unique_ptr<Picture> picture = std::make_unique<Picture>();
  CellRenderer renderer{ColourMode::TrueColour, font()};
};

// The colours of a cell's four quadrants (upper left, upper right, lower
// left, lower right) when it shows a block or quadrant symbol; empty for
// any other symbol.
std::optional<std::array<TerminalColour, 4>> quadrant_colours(const TerminalCell& cell) {
  static constexpr std::pair<char32_t, unsigned> masks[] = {
      {U' ', 0},       {U'\u2598', 1},  {U'\u259D', 2},  {U'\u2580', 3},
      {U'\u2596', 4},  {U'\u258C', 5},  {U'\u259E', 6},  {U'\u259B', 7},
      {U'\u2597', 8},  {U'\u259A', 9},  {U'\u2590', 10}, {U'\u259C', 11},
      {U'\u2584', 12}, {U'\u2599', 13}, {U'\u259F', 14}, {U'\u2588', 15}};
  for (const auto& [symbol, mask] : masks) {
    if (symbol != cell.symbol) continue;
    std::array<TerminalColour, 4> colours{};
    for (unsigned q = 0; q < 4; ++q)
      colours[q] = (mask >> q) & 1 ? cell.foreground : cell.background;
    return colours;
  }
  return std::nullopt;
}

TEST_F(CellRendererTest, TextCellsShowTheirCharactersAndOneColourCellsSpaces) {
  const struct {
    const char* what;
    int column;
    TerminalCell expected;
  } cases[] = {
      {"glyph A in yellow", 0, {U'A', colour(14), colour(0)}},
      {"solid light red", 7, {U' ', 0, colour(12)}},
      {"full block glyph", 8, {U' ', 0, colour(13)}},
      {"box-drawing glyph", 9, {U'\u2554', colour(15), colour(0)}},
      {"blank", 10, {U' ', 0, colour(0)}},
  };
  glyph(0, 3, 'A', 14);
  fill(56, 42, 64, 56, 12);
  glyph(8, 3, 219, 13);
  glyph(9, 3, 201, 15);
  render();
  for (const auto& c : cases) {
    EXPECT_EQ(renderer.cell(c.column, 3), c.expected) << c.what;
  }
}

TEST_F(CellRendererTest, PictureCellsGetBlockSymbolsInThePicturesColours) {
  constexpr TerminalColour any = 0xFFFFFFFF;
  const struct {
    const char* what;
    int column;
    std::array<Colour, 4> quadrants;  // 16: any colour
  } cases[] = {
      {"left half red, right green", 2, {4, 2, 4, 2}},
      {"left half green, right red", 3, {2, 4, 2, 4}},
      {"top blue, bottom light blue", 4, {1, 1, 9, 9}},
      {"one quadrant cyan", 5, {3, 0, 0, 0}},
      {"three colours: the top stays", 6, {5, 5, 16, 16}},
      {"three quadrants magenta", 12, {0, 5, 5, 5}},
  };
  fill(16, 42, 20, 56, 4);
  fill(20, 42, 24, 56, 2);
  fill(24, 42, 28, 56, 2);
  fill(28, 42, 32, 56, 4);
  fill(32, 42, 40, 49, 1);
  fill(32, 49, 40, 56, 9);
  fill(40, 42, 44, 49, 3);
  fill(48, 42, 56, 49, 5);
  fill(48, 49, 52, 56, 6);
  fill(52, 49, 56, 56, 7);
  fill(96, 42, 104, 56, 5);
  fill(96, 42, 100, 49, 0);
  render();
  for (const auto& c : cases) {
    const auto colours = quadrant_colours(renderer.cell(c.column, 3));
    ASSERT_TRUE(colours) << c.what << ": U+" << std::hex
                         << static_cast<std::uint32_t>(renderer.cell(c.column, 3).symbol);
    for (std::size_t q = 0; q < 4; ++q) {
      const TerminalColour expected = c.quadrants[q] == 16 ? any : colour(c.quadrants[q]);
      if (expected != any) {
        EXPECT_EQ((*colours)[q], expected) << c.what << ", quadrant " << q;
      }
    }
  }
}

TEST_F(CellRendererTest, LinesOnePixelThinStayVisibleInTheirColour) {
  fill(88, 52, 96, 53, 1);     // across cell (11, 3), low in it
  fill(130, 42, 131, 56, 10);  // down cell (16, 3), in its third column
  glyph(1, 3, 'A', 14);
  (*picture)[pixel_offset(8, 3 * 14 + 13)] = 14;  // stray pixel
  render();
  const TerminalCell across = renderer.cell(11, 3);
  EXPECT_NE(across.symbol, U' ');
  EXPECT_EQ(across.foreground, colour(1));
  EXPECT_EQ(across.background, colour(0));
  const TerminalCell down = renderer.cell(16, 3);
  EXPECT_NE(down.symbol, U' ');
  EXPECT_TRUE(down.foreground == colour(10) || down.background == colour(10));
  // A glyph with a pixel that no glyph has is picture, not text.
  EXPECT_NE(renderer.cell(1, 3).symbol, U'A');
}

TEST_F(CellRendererTest, TheCharacterUnderTheLineEditorsCursorShowsReversed) {
  // The cursor marks: exclusive-or in colour 15 of the lower half block
  // (overwrite) and of the full block (insert).
  const auto mark = [&](int column, std::uint8_t shape) {
    for (int r = 0; r < glyph_height_px; ++r) {
      for (int b = 0; b < glyph_width_px; ++b) {
        if ((font()[shape][static_cast<std::size_t>(r)] >> (7 - b)) & 1) {
          (*picture)[pixel_offset(column * 8 + b, r)] ^= 15;
        }
      }
    }
  };
  glyph(0, 0, 'x', 15);
  mark(0, 220);
  glyph(1, 0, 'y', 15);
  mark(1, 219);
  mark(2, 220);  // on a blank cell: a picture of the mark itself
  render();
  EXPECT_EQ(renderer.cell(0, 0), (TerminalCell{U'x', colour(0), colour(15)}));
  EXPECT_EQ(renderer.cell(1, 0), (TerminalCell{U'y', colour(0), colour(15)}));
  const auto lower_half = quadrant_colours(renderer.cell(2, 0));
  ASSERT_TRUE(lower_half);
  EXPECT_EQ(*lower_half, (std::array{colour(0), colour(0), colour(15), colour(15)}));
}

TEST_F(CellRendererTest, OnlyChangedCellsAreSent) {
  glyph(10, 0, 'P', 15);
  const std::string first = render();
  EXPECT_NE(first.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(first.find("\x1b[38;2;255;255;255mP"), std::string::npos);
  EXPECT_EQ(render(), "");  // the same picture sends nothing
  fill(8 * 40, 14 * 12, 8 * 41, 14 * 13, 1);
  EXPECT_EQ(render(), "\x1b[13;41H\x1b[48;2;0;0;170m ");
  // Two neighbours on one row share the cursor move and the colour.
  fill(8 * 40, 14 * 12, 8 * 42, 14 * 13, 2);
  EXPECT_EQ(render(), "\x1b[13;41H\x1b[48;2;0;170;0m  ");
  renderer.invalidate();
  const std::string again = render();
  EXPECT_NE(again.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(again.find('P'), std::string::npos);
}

TEST_F(CellRendererTest, OnlyTheChangedRowsAreLookedAt) {
  render();
  fill(0, 14 * 3, 8, 14 * 4, 1);    // text row 3
  fill(0, 14 * 10, 8, 14 * 11, 2);  // text row 10
  // Told that only rows 40 to 49 changed (text row 3), the renderer sends
  // that cell alone; told of row 145 later, the other.
  EXPECT_EQ(render(ChangedRows{40, 50}), "\x1b[4;1H\x1b[48;2;0;0;170m ");
  EXPECT_EQ(render(ChangedRows{}), "");
  EXPECT_EQ(render(ChangedRows{145, 146}), "\x1b[11;1H\x1b[48;2;0;170;0m ");
}

TEST_F(CellRendererTest, LargerTerminalsGetFinerCellsCentred) {
  renderer.resize(170, 52);
  const CellLayout& layout = renderer.layout();
  EXPECT_EQ(layout.scale, 2);
  EXPECT_EQ(layout.left, 5);
  EXPECT_EQ(layout.top, 1);
  glyph(0, 0, 'Z', 10);
  fill(8, 0, 12, 14, 4);  // text cell (1, 0): its left half red
  render();
  EXPECT_EQ(renderer.cell(5, 1), (TerminalCell{U'Z', colour(10), colour(0)}));
  EXPECT_EQ(renderer.cell(6, 1), (TerminalCell{U' ', 0, colour(0)}));
  EXPECT_EQ(renderer.cell(7, 1), (TerminalCell{U' ', 0, colour(4)}));
  EXPECT_EQ(renderer.cell(7, 2), (TerminalCell{U' ', 0, colour(4)}));
  EXPECT_EQ(renderer.cell(8, 1), (TerminalCell{U' ', 0, colour(0)}));
}

TEST_F(CellRendererTest, SmallTerminalsGetThePictureSqueezedAndANote) {
  renderer.resize(40, 12);
  EXPECT_EQ(renderer.layout().scale, 0);
  EXPECT_EQ(renderer.layout().width, 40);
  EXPECT_EQ(renderer.layout().height, 11);
  fill(0, 0, 640, 350, 9);
  const std::string out = render();
  EXPECT_EQ(renderer.cell(39, 10), (TerminalCell{U' ', 0, colour(9)}));
  EXPECT_NE(out.find("\x1b[12;1H" + small_terminal_note(40, 12)), std::string::npos);
  EXPECT_EQ(out.find("\x1b[13;"), std::string::npos);  // nothing below the last row
  EXPECT_LE(small_terminal_note(40, 12).size(), 40u);
  EXPECT_LE(small_terminal_note(10, 5).size(), 10u);
}

TEST(TerminalColours, TheSettingWinsThenColortermThenTerm) {
  constexpr TerminalColours automatic = TerminalColours::Automatic;
  EXPECT_EQ(choose_colour_mode(TerminalColours::Palette256, "truecolor", "tmux-256color"),
            ColourMode::Palette256);
  EXPECT_EQ(choose_colour_mode(TerminalColours::TrueColour, nullptr, "xterm"),
            ColourMode::TrueColour);
  EXPECT_EQ(choose_colour_mode(automatic, "truecolor", "xterm-256color"), ColourMode::TrueColour);
  EXPECT_EQ(choose_colour_mode(automatic, nullptr, "screen"), ColourMode::TrueColour);
  EXPECT_EQ(choose_colour_mode(automatic, nullptr, "xterm-256color"), ColourMode::Palette256);
  EXPECT_EQ(choose_colour_mode(automatic, nullptr, nullptr), ColourMode::Palette256);
}

TEST(TerminalColours, PaletteModeUsesTheNearest256Colour) {
  CellRenderer renderer(ColourMode::Palette256, font());
  auto picture = std::make_unique<Picture>();
  picture->fill(1);
  std::string out;
  renderer.render(*picture, ChangedRows::all(screen_height_px), out);
  EXPECT_NE(out.find("\x1b[48;5;19m"), std::string::npos);  // blue 0,0,170 -> 0,0,175
  // Picture cells, too, get palette indices: red 170,0,0 -> 175,0,0 (124).
  for (int y = 0; y < 14; ++y) {
    for (int x = 0; x < 4; ++x) (*picture)[pixel_offset(x, y)] = 4;
  }
  renderer.render(*picture, ChangedRows::all(screen_height_px), out);
  const TerminalCell& cell = renderer.cell(0, 0);
  EXPECT_TRUE(cell.symbol == U'\u258C' || cell.symbol == U'\u2590')
      << std::hex << static_cast<std::uint32_t>(cell.symbol);
  EXPECT_EQ(cell.symbol == U'\u258C' ? cell.foreground : cell.background, 124u);
  EXPECT_EQ(cell.symbol == U'\u258C' ? cell.background : cell.foreground, 19u);
}

TEST(CodePage437, BytesAndCodePointsCorrespond) {
  EXPECT_EQ(cp437_to_unicode('A'), U'A');
  EXPECT_EQ(cp437_to_unicode(1), U'\u263A');
  EXPECT_EQ(cp437_to_unicode(127), U'\u2302');
  EXPECT_EQ(cp437_to_unicode(0x82), U'\u00E9');
  EXPECT_EQ(cp437_to_unicode(0xB0), U'\u2591');
  EXPECT_EQ(cp437_to_unicode(0xDB), U'\u2588');
  EXPECT_EQ(cp437_to_unicode(0xE0), U'\u03B1');
  EXPECT_EQ(cp437_to_unicode(0xFE), U'\u25A0');
  EXPECT_EQ(cp437_to_unicode(0xFF), U'\u00A0');
  for (int b = 1; b < 256; ++b) {
    EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(static_cast<std::uint8_t>(b))), b) << b;
  }
  EXPECT_FALSE(unicode_to_cp437(U'\u20AC'));
  char buffer[4];
  EXPECT_EQ(std::string(buffer, append_utf8(U'\u2580', buffer)), "\xe2\x96\x80");
}

}  // namespace
}  // namespace vtx

namespace vtx {
namespace {

// With the font the programs draw their text in, every character reads
// back as itself (or, for shapes two bytes share, as the preferred one).
TEST(CellRendererFont, TextInTheProgramsFontReadsBackAsText) {
  const auto& glyphs = glyph_table();
  bool blank = true;
  for (const auto row : glyphs['A']) blank = blank && row == 0;
  if (blank) GTEST_SKIP() << "the font is not built in";
  auto picture = std::make_unique<Picture>();
  CellRenderer renderer(ColourMode::TrueColour, glyphs);
  for (int code = 0; code < 256; ++code) {
    const int column = code % 80;
    const int row = code / 80;
    for (int r = 0; r < glyph_height_px; ++r) {
      for (int b = 0; b < glyph_width_px; ++b) {
        const bool on =
            (glyphs[static_cast<std::size_t>(code)][static_cast<std::size_t>(r)] >> (7 - b)) & 1;
        (*picture)[pixel_offset(column * 8 + b, row * 14 + r)] = on ? 7 : 0;
      }
    }
  }
  std::string out;
  renderer.render(*picture, ChangedRows::all(screen_height_px), out);
  for (int code = 33; code < 256; ++code) {
    if (code == 219 || code == 255) continue;  // full block and blank: coloured cells
    const TerminalCell& cell = renderer.cell(code % 80, code / 80);
    const Glyph& shape = glyphs[static_cast<std::size_t>(code)];
    const auto first = std::find(glyphs.begin(), glyphs.end(), shape);
    if (first != glyphs.begin() + code && code > 127) continue;  // a shared shape
    EXPECT_EQ(cell.symbol, cp437_to_unicode(static_cast<std::uint8_t>(code))) << code;
    EXPECT_EQ(cell.foreground, renderer.colour_of(7)) << code;
  }
}

}  // namespace
}  // namespace vtx
