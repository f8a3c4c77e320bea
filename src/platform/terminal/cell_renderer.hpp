// Draws the 640 x 350 picture with terminal character cells: a text cell
// that still holds a glyph shows as its character, every other area as
// block and quadrant symbols in two colours. Each frame is the difference
// from the last one, as one buffer of terminal output.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/graphics_screen.hpp"
#include "platform/terminal/glyph_matcher.hpp"

namespace vtx {

enum class ColourMode : std::uint8_t { TrueColour, Palette256 };

// What one terminal cell shows.
struct TerminalCell {
  char32_t symbol = U' ';
  Colour foreground = 0;  // unused (0) for a space
  Colour background = 0;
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
// text grid, centred; a smaller terminal gets the picture squeezed into it.
CellLayout layout_for(int columns, int rows);

// The quadrant symbol for a mask of the quadrants drawn in the foreground
// (bit 0 upper left, 1 upper right, 2 lower left, 3 lower right).
char32_t quadrant_symbol(unsigned mask);

class CellRenderer {
 public:
  CellRenderer(ColourMode mode, const std::array<Glyph, 256>& glyphs);

  // Takes a new terminal size; the next frame is drawn whole.
  void resize(int columns, int rows);
  // The next frame is drawn whole (after the terminal was disturbed).
  void invalidate() { full_ = true; }
  const CellLayout& layout() const { return layout_; }

  // Appends to out what brings the terminal from the last frame to picture.
  void render(const Picture& picture, std::string& out);

  // What the terminal cell at (column, row), 0-based, shows now.
  const TerminalCell& cell(int column, int row) const {
    return shown_[static_cast<std::size_t>(row * layout_.columns + column)];
  }

 private:
  void analyse_text_cell(const Picture& picture, int text_column, int text_row);
  void analyse_squeezed(const Picture& picture);
  TerminalCell& next_at(int column, int row) {
    return next_[static_cast<std::size_t>(row * layout_.columns + column)];
  }
  void emit(std::string& out);

  ColourMode mode_;
  GlyphMatcher matcher_;
  CellLayout layout_;
  bool full_ = true;
  std::vector<TerminalCell> shown_;  // what the terminal shows
  std::vector<TerminalCell> next_;   // the frame being made
  Picture previous_{};               // the picture of the last frame
  // SGR parameters that set each colour, as foreground and as background.
  std::array<std::string, 16> foreground_codes_;
  std::array<std::string, 16> background_codes_;
};

}  // namespace vtx
