// Text output on the picture: the cursor and its checks, opaque glyph cells,
// the control codes, line ends and the scrolling of the text scroll region.
#include "console/console.hpp"

#include <cassert>

#include "console/font.hpp"
#include "runtime/error.hpp"

namespace vtx {

namespace {

constexpr std::uint8_t byte_bell = 7;
constexpr std::uint8_t byte_tab = 9;
constexpr std::uint8_t byte_line_feed = 10;
constexpr std::uint8_t byte_home = 11;
constexpr std::uint8_t byte_clear = 12;
constexpr std::uint8_t byte_carriage_return = 13;
constexpr std::uint8_t byte_cursor_right = 28;
constexpr std::uint8_t byte_cursor_left = 29;
constexpr std::uint8_t byte_cursor_up = 30;
constexpr std::uint8_t byte_cursor_down = 31;
constexpr std::uint8_t byte_space = 32;

constexpr std::uint8_t glyph_full_block = 0xDB;
constexpr std::uint8_t glyph_lower_half_block = 0xDC;

// Print zones are 14 columns wide; a zone move needs room for two of them.
constexpr int zone_width_columns = 14;

// Strings this long start on a fresh line unless already in column 1.
constexpr std::size_t long_text_bytes = 256;

// The first pixel row of a text row (from 1).
constexpr int row_top_px(int row) {
  return (row - 1) * glyph_height_px;
}

void check_byte_range(const std::optional<std::int16_t>& value) {
  if (value && (*value < 0 || *value > 255)) raise_fatal_error(ErrorCode::IllegalFunctionCall);
}

}  // namespace

void Console::locate_text(const LocateArguments& arguments) {
  check_byte_range(arguments.row);
  check_byte_range(arguments.column);
  check_byte_range(arguments.cursor_visible);
  check_byte_range(arguments.cursor_start);
  check_byte_range(arguments.cursor_stop);

  if (arguments.cursor_visible && *arguments.cursor_visible > 1) {
    raise_fatal_error(ErrorCode::IllegalFunctionCall);
  }
  if ((arguments.cursor_start && *arguments.cursor_start > 31) ||
      (arguments.cursor_stop && *arguments.cursor_stop > 31) ||
      (arguments.cursor_stop && !arguments.cursor_start)) {
    raise_fatal_error(ErrorCode::IllegalFunctionCall);
  }
  if (arguments.cursor_visible) cursor_visible = *arguments.cursor_visible == 1;
  if (arguments.cursor_start) {
    cursor_start = static_cast<std::uint8_t>(*arguments.cursor_start);
    cursor_stop = static_cast<std::uint8_t>(arguments.cursor_stop ? *arguments.cursor_stop
                                                                  : *arguments.cursor_start);
  }

  if (arguments.row) {
    const int row = *arguments.row;
    const bool last_row_free = row == rows && !soft_key_line;
    if (row < 1 || !(in_scroll_region(row) || last_row_free)) {
      raise_fatal_error(ErrorCode::IllegalFunctionCall);
    }
  }
  if (arguments.column && (*arguments.column < 1 || *arguments.column > columns)) {
    raise_fatal_error(ErrorCode::IllegalFunctionCall);
  }
  if (arguments.row) cursor_row = static_cast<std::uint8_t>(*arguments.row);
  if (arguments.column) cursor_column = static_cast<std::uint8_t>(*arguments.column);
}

void Console::print_text(const TextString& text, PrintSeparator separator) {
  if (!text.empty()) {
    const int columns_left = columns - cursor_column + 1;
    const bool does_not_fit =
        text.size() > static_cast<std::size_t>(columns_left) || text.size() >= long_text_bytes;
    if (does_not_fit && cursor_column != 1) line_end();
    for (std::size_t i = 0; i < text.size(); ++i) write_char(text[i]);
  }
  switch (separator) {
    case PrintSeparator::None:
      return;
    case PrintSeparator::NewLine:
      line_end();
      return;
    case PrintSeparator::Zone: {
      const int position = (cursor_column - 1) % zone_width_columns;
      const int columns_left = columns - cursor_column + 1;
      if (columns_left < 2 * zone_width_columns - position) {
        if (cursor_column != 1) line_end();
      } else {
        for (int i = 0; i < zone_width_columns - position; ++i) write_char(byte_space);
      }
      return;
    }
  }
}

void Console::write_char(std::uint8_t byte) {
  switch (byte) {
    case byte_bell:
      bell_.ring();
      return;
    case byte_tab:
      do {
        write_char(byte_space);
      } while ((cursor_column - 1) % 8 != 0);
      return;
    case byte_line_feed:
    case byte_carriage_return:
      line_end();
      return;
    case byte_home:
      cursor_row = scroll_top;
      cursor_column = 1;
      return;
    case byte_clear:
      for (int y = row_top_px(scroll_top); y < row_top_px(scroll_bottom + 1); ++y) {
        picture_.fill_span(0, y, screen_width_px, fill_colour);
      }
      cursor_row = scroll_top;
      cursor_column = 1;
      return;
    case byte_cursor_right:
      if (cursor_column < columns) {
        ++cursor_column;
      } else if (in_scroll_region(cursor_row + 1)) {
        ++cursor_row;
        cursor_column = 1;
      }
      return;
    case byte_cursor_left:
      if (cursor_column > 1) {
        --cursor_column;
      } else if (in_scroll_region(cursor_row - 1)) {
        // Also from the last screen row: the row above it is the region's
        // bottom row.
        --cursor_row;
        cursor_column = columns;
      }
      return;
    case byte_cursor_up:
      if (in_scroll_region(cursor_row) && in_scroll_region(cursor_row - 1)) --cursor_row;
      return;
    case byte_cursor_down:
      if (in_scroll_region(cursor_row) && in_scroll_region(cursor_row + 1)) ++cursor_row;
      return;
    default:
      break;
  }
  if (cursor_column > columns) line_end();
  draw_glyph(cursor_row, cursor_column, byte);
  ++cursor_column;
}

void Console::line_end() {
  cursor_column = 1;
  if (cursor_row > scroll_bottom) cursor_row = scroll_bottom;
  if (cursor_row == scroll_bottom) {
    scroll_up();
  } else {
    ++cursor_row;
  }
}

void Console::scroll_up() {
  const int top_px = row_top_px(scroll_top);
  const int bottom_px = row_top_px(scroll_bottom);
  if (bottom_px > top_px) {
    picture_.move_rows(top_px, top_px + glyph_height_px, bottom_px - top_px);
  }
  for (int y = bottom_px; y < bottom_px + glyph_height_px; ++y) {
    picture_.fill_span(0, y, screen_width_px, fill_colour);
  }
}

void Console::draw_glyph(int row, int column, std::uint8_t code) {
  assert(row >= 1 && row <= rows && column >= 1 && column <= columns);
  const Glyph& glyph = glyph_table()[code];
  const int x = (column - 1) * glyph_width_px;
  const int top = row_top_px(row);
  for (int line = 0; line < glyph_height_px; ++line) {
    // Each run of glyph pixels or blank pixels is one span store.
    const unsigned bits = glyph[static_cast<std::size_t>(line)];
    const std::size_t offset = pixel_offset(x, top + line);
    // Lengths are counted up from 1, never found by a subtraction, so that
    // the compiler can see that a run is never empty or negative.
    constexpr std::size_t width = glyph_width_px;
    std::size_t start = 0;
    while (start < width) {
      const bool on = (bits & (0x80u >> start)) != 0;
      std::size_t length = 1;
      while (start + length < width && ((bits & (0x80u >> (start + length))) != 0) == on) {
        ++length;
      }
      picture_.store_span(offset + start, length, on ? text_colour : Colour{0});
      start += length;
    }
  }
}

void Console::toggle_cursor_mark(CursorMarkShape shape) {
  // In the pending wrap state the mark sits in the row's last cell, where
  // the last character went.
  const int column = cursor_column > columns ? columns : cursor_column;
  const Glyph& glyph = glyph_table()[shape == CursorMarkShape::WholeCell ? glyph_full_block
                                                                         : glyph_lower_half_block];
  const int x = (column - 1) * glyph_width_px;
  const int top = row_top_px(cursor_row);
  for (int line = 0; line < glyph_height_px; ++line) {
    const std::size_t offset = pixel_offset(x, top + line);
    const unsigned bits = glyph[static_cast<std::size_t>(line)];
    for (int i = 0; i < glyph_width_px; ++i) {
      if ((bits & (0x80u >> i)) != 0) {
        const std::size_t at = offset + static_cast<std::size_t>(i);
        picture_.store_pixel(at, static_cast<std::uint8_t>(picture_.pixels[at] ^ text_colour));
      }
    }
  }
}

void Console::take_mode_geometry(ModeChange change) {
  columns = 80;
  rows = 25;
  scroll_top = 1;
  scroll_bottom = static_cast<std::uint8_t>(rows - 1);
  text_colour = 15;
  fill_colour = 0;
  if (change == ModeChange::Switched) {
    cursor_row = 1;
    cursor_column = 1;
  }
}

void Console::after_clear() {
  cursor_row = scroll_top;
  cursor_column = 1;
  if (soft_key_line) draw_soft_key_labels();
}

void Console::draw_soft_key_labels() {
  // Ten function keys in slots of eight columns: the key's number, then its
  // label, shown as a bar in the text colour since no key has a label, and
  // a blank column between slots.
  constexpr int slot_columns = 8;
  constexpr int function_keys = 10;
  for (int key = 1; key <= function_keys; ++key) {
    const int first = (key - 1) * slot_columns + 1;
    int column = first;
    if (key >= 10) draw_glyph(rows, column++, static_cast<std::uint8_t>('0' + key / 10));
    draw_glyph(rows, column++, static_cast<std::uint8_t>('0' + key % 10));
    while (column < first + slot_columns - 1) draw_glyph(rows, column++, glyph_full_block);
    draw_glyph(rows, column, byte_space);
  }
}

}  // namespace vtx
