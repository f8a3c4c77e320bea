// The text grid laid over the picture: the cursor, glyph output, line ends
// and scrolling of the text scroll region.
#pragma once

#include <cstdint>
#include <optional>

#include "gfx/canvas.hpp"
#include "runtime/host.hpp"
#include "runtime/text_string.hpp"

namespace vtx {

enum class PrintSeparator : std::uint8_t { None, Zone, NewLine };

// The cursor mark of the line editor: the lower half of the cell in
// overwrite mode, the whole cell in insert mode.
enum class CursorMarkShape : std::uint8_t { LowerHalf, WholeCell };

// Whether set_screen_mode actually switched the mode or found it in force.
enum class ModeChange : std::uint8_t { AlreadySet, Switched };

// The optional arguments of locate_text; an absent one keeps its value.
struct LocateArguments {
  std::optional<std::int16_t> row;
  std::optional<std::int16_t> column;
  std::optional<std::int16_t> cursor_visible;
  std::optional<std::int16_t> cursor_start;
  std::optional<std::int16_t> cursor_stop;
};

class Console {
 public:
  // The console draws into the picture only, through its canvas.
  Console(Canvas& picture, Bell& bell) : picture_(picture), bell_(bell) {}

  std::uint8_t columns = 80;
  std::uint8_t rows = 25;
  std::uint8_t scroll_top = 1;
  std::uint8_t scroll_bottom = 24;
  std::uint8_t cursor_row = 1;
  std::uint8_t cursor_column = 1;  // columns + 1: a wrap is pending
  Colour text_colour = 15;
  Colour fill_colour = 0;
  bool soft_key_line = false;
  bool cursor_visible = false;
  std::uint8_t cursor_start = 0;
  std::uint8_t cursor_stop = 0;

  void locate_text(const LocateArguments& arguments);
  void print_text(const TextString& text, PrintSeparator separator);
  void write_char(std::uint8_t byte);
  void line_end();

  // Scrolls the text scroll region up by one text row, picture included.
  void scroll_up();
  // Draws the glyph opaque into the cell at (row, column), both from 1.
  void draw_glyph(int row, int column, std::uint8_t code);
  // Exclusive-or of a block mark of that shape in the text colour in the
  // cursor's cell. Drawn twice it is gone. In the pending wrap state it
  // marks the row's last cell.
  void toggle_cursor_mark(CursorMarkShape shape);

  // Called by set_screen_mode: takes the mode's text geometry; homes the
  // cursor when the mode actually changed.
  void take_mode_geometry(ModeChange change);
  // Called by clear_screen: cursor to the scroll region's top row, column
  // 1; draws the soft-key label line while its flag is set.
  void after_clear();
  // Draws the last screen row as the soft-key label line: the numbers of
  // the ten function keys, each with an empty label slot. Moves no cursor.
  void draw_soft_key_labels();

  Canvas& picture() { return picture_; }
  Bell& bell() { return bell_; }

 private:
  bool in_scroll_region(int row) const { return row >= scroll_top && row <= scroll_bottom; }

  Canvas& picture_;
  Bell& bell_;
};

}  // namespace vtx
