// Text output on the picture.
// FIXME: a first version that only keeps the cursor; glyphs, scrolling and
// the control codes come with the text output.
#include "console/console.hpp"

namespace vtx {

void Console::locate_text(const LocateArguments& arguments) {
  if (arguments.row) cursor_row = static_cast<std::uint8_t>(*arguments.row);
  if (arguments.column) cursor_column = static_cast<std::uint8_t>(*arguments.column);
}

void Console::print_text(const TextString& text, PrintSeparator separator) {
  for (std::size_t i = 0; i < text.size(); ++i) write_char(text[i]);
  if (separator == PrintSeparator::NewLine) line_end();
}

void Console::write_char(std::uint8_t byte) {
  if (byte == 13 || byte == 10) {
    line_end();
    return;
  }
  if (cursor_column > columns) line_end();
  draw_glyph(cursor_row, cursor_column, byte);
  ++cursor_column;
}

void Console::line_end() {
  cursor_column = 1;
  if (cursor_row >= scroll_bottom) {
    cursor_row = scroll_bottom;
    scroll_up();
  } else {
    ++cursor_row;
  }
}

void Console::scroll_up() {}
void Console::draw_glyph(int, int, std::uint8_t) {}
void Console::toggle_cursor_mark(bool) {}

void Console::take_mode_geometry(bool mode_changed) {
  columns = 80;
  rows = 25;
  scroll_top = 1;
  scroll_bottom = 24;
  text_colour = 15;
  fill_colour = 0;
  if (mode_changed) {
    cursor_row = 1;
    cursor_column = 1;
  }
}

void Console::after_clear() {
  cursor_row = scroll_top;
  cursor_column = 1;
  if (soft_key_line) draw_soft_key_labels();
}

void Console::draw_soft_key_labels() {}

}  // namespace vtx
