// Draws the 640 x 350 picture with terminal character cells: a text cell
// that still holds a glyph shows as its character (under the line editor's
// cursor in reversed colours), a cell of one colour as a coloured space,
// and every other area as block symbols in two colours. Only the text
// cells in the picture rows that changed, and that differ from the picture
// as last sent, are looked at again (of a cell shown as block symbols, the
// terminal cells whose own pixels changed); each frame is the difference from the
// cells last sent, as one buffer of terminal output.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/graphics_screen.hpp"
#include "platform/terminal/glyph_matcher.hpp"
#include "platform/terminal/symbol_choice.hpp"
#include "runtime/changed_rows.hpp"

namespace vtx {

enum class ColourMode : std::uint8_t { TrueColour, Palette256 };

// A colour as the terminal gets it: 0xRRGGBB in TrueColour mode, an index
// of the 256-colour palette in Palette256 mode.
using TerminalColour = std::uint32_t;

// What one terminal cell shows.
struct TerminalCell {
  char32_t symbol = U' ';
  TerminalColour foreground = 0;  // unused (0) for a space
  TerminalColour background = 0;
  friend bool operator==(const TerminalCell&, const TerminalCell&) = default;
};

// Where the picture lies on the terminal.
struct CellLayout {
  int columns = 80;  // terminal size
  int rows = 25;
  int scale = 1;  // terminal cells per text cell across and down; 0: squeezed
  int left = 0;   // first terminal column and row of the picture (0-based)
  int top = 0;
  int width = 80;  // terminal cells the picture covers
  int height = 25;
};

// The layout for a terminal of this size: whole multiples of the 80 x 25
// text grid, centred; a smaller terminal gets the picture squeezed into all
// but its last row, which says that the text needs 80 x 25.
CellLayout layout_for(int columns, int rows);

// The note on the last row of a terminal too small for the text.
std::string small_terminal_note(int columns, int rows);

class CellRenderer {
 public:
  CellRenderer(ColourMode mode, const std::array<Glyph, 256>& glyphs);

  // Takes a new terminal size; the next frame is drawn whole.
  void resize(int columns, int rows);
  // The next frame is drawn whole (after the terminal was disturbed).
  void invalidate() { full_ = true; }
  const CellLayout& layout() const { return layout_; }

  // Appends to out what brings the terminal from the last frame to
  // picture, whose rows outside changed are as they were at the last call.
  void render(const Picture& picture, const ChangedRows& changed, std::string& out);

  // What the terminal cell at (column, row), 0-based, shows now.
  const TerminalCell& cell(int column, int row) const {
    return shown_[static_cast<std::size_t>(row) * static_cast<std::size_t>(layout_.columns) +
                  static_cast<std::size_t>(column)];
  }
  // The colour the terminal gets for a picture colour.
  TerminalColour colour_of(Colour c) const { return palette_[c & 15]; }

 private:
  // Whether the text cell needs block symbols; else its cells are set.
  bool analyse_text_cell(const Picture& picture, int text_column, int text_row);
  // The symbol for the terminal cell (column, row) of the picture's area.
  TerminalCell symbol_cell(const Picture& picture, int column, int row);
  // Whether the pixels of that terminal cell are as in the last frame.
  bool same_pixels(const Picture& picture, int column, int row) const;
  // The place of a terminal cell in shown_ and next_.
  std::size_t cell_index(int column, int row) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(layout_.columns) +
           static_cast<std::size_t>(column);
  }
  TerminalCell& next_at(int column, int row) { return next_[cell_index(column, row)]; }
  enum class ColourLayer : std::uint8_t { Foreground, Background };
  void append_colour(std::string& out, ColourLayer layer, TerminalColour colour) const;
  // Sends the cells of these terminal rows that differ from what is shown.
  void emit(int first_row, int end_row, std::string& out);

  ColourMode mode_;
  GlyphMatcher matcher_;
  SymbolChooser chooser_;
  CellLayout layout_;
  bool full_ = true;
  std::vector<TerminalCell> shown_;  // what the terminal shows
  std::vector<TerminalCell> next_;   // the frame being made
  Picture previous_{};               // the picture of the last frame
  std::array<TerminalColour, 16> palette_{};
  // The picture pixels that each pixel of the symbols' patches stands for.
  struct Span {
    int first = 0;  // its own share
    int count = 1;
    int wide_first = 0;  // with its neighbours' shares
    int wide_count = 1;
  };
  std::vector<Span> source_columns_;
  std::vector<Span> source_rows_;
  // The picture pixels each terminal cell's symbol is made of, per column
  // and per row of the picture's area.
  struct Extent {
    int first = 0;
    int end = 0;
  };
  std::vector<Extent> cell_columns_;
  std::vector<Extent> cell_rows_;
  // Whether the text cell showed as block symbols in the last frame: then
  // only its terminal cells whose own pixels changed are chosen again.
  std::vector<std::uint8_t> symbols_;
  std::string note_;  // the last row's note (squeezed layout)
};

}  // namespace vtx
