// The line editor: the key table, the pending piece, the line changes and
// their redrawing, the cursor mark while a key is awaited.
#include "console/line_editor.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "runtime/program_end.hpp"

namespace vtx {

namespace {

EditAction character_action(std::uint8_t code) {
  switch (code) {
    case 13:  // Enter, Ctrl+M
      return EditAction::Enter;
    case 8:  // Backspace, Ctrl+H
      return EditAction::Backspace;
    case 29:  // Ctrl+]
      return EditAction::Left;
    case 28:  // Ctrl+backslash
      return EditAction::Right;
    case 2:  // Ctrl+B
      return EditAction::WordLeft;
    case 6:  // Ctrl+F
      return EditAction::WordRight;
    case 11:  // Ctrl+K
      return EditAction::Home;
    case 14:  // Ctrl+N
      return EditAction::End;
    case 5:  // Ctrl+E
      return EditAction::DeleteToEnd;
    case 27:  // Esc
    case 21:  // Ctrl+U
      return EditAction::DeleteLine;
    case 9:  // Tab, Ctrl+I
      return EditAction::Tab;
    case 18:  // Ctrl+R
      return EditAction::ToggleInsert;
    case 20:  // Ctrl+T
      return EditAction::ToggleSoftKeys;
    case 3:  // Ctrl+C
      return EditAction::Break;
    case 10:  // Ctrl+J
      return EditAction::LineFeed;
    case 12:  // Ctrl+L
    case 7:   // Ctrl+G
    case 30:  // Ctrl+^
    case 31:  // Ctrl+_
      return EditAction::Bell;
    default:
      // Ctrl+A, D, O, P, Q, S, V, W, X, Y, Z and the codes 32..255.
      return EditAction::Type;
  }
}

EditAction extended_action(std::uint8_t scan) {
  switch (scan) {
    case 0x53:
      return EditAction::Delete;
    case 0x4B:
      return EditAction::Left;
    case 0x4D:
      return EditAction::Right;
    case 0x73:  // Ctrl+Left
      return EditAction::WordLeft;
    case 0x74:  // Ctrl+Right
      return EditAction::WordRight;
    case 0x47:
      return EditAction::Home;
    case 0x4F:
      return EditAction::End;
    case 0x75:  // Ctrl+End
      return EditAction::DeleteToEnd;
    case 0x52:
      return EditAction::ToggleInsert;
    case 0x85:  // F11
    case 0x86:  // F12
      return EditAction::Ignore;
    default:
      // F1-F10 are ignored; every other Extended key (Up, Down, PgUp,
      // Ctrl+Home, Alt+letter, the shifted function keys, ...) rings.
      return scan >= 0x3B && scan <= 0x44 ? EditAction::Ignore : EditAction::Bell;
  }
}

bool is_word_byte(std::uint8_t b) {
  return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

// The bytes that write_char carries out instead of drawing.
bool is_carried_out(std::uint8_t b) {
  return b == 7 || (b >= 9 && b <= 13) || (b >= 28 && b <= 31);
}

}  // namespace

EditAction edit_action(KeyEvent key) {
  switch (classify_key(key)) {
    case KeyClass::Character:
      return character_action(key.character);
    case KeyClass::Extended:
      return extended_action(key.scan);
    case KeyClass::Break:
      return EditAction::Break;
    case KeyClass::Unlisted:
      break;
  }
  return EditAction::Drop;
}

bool switches_insert_off(EditAction action) {
  switch (action) {
    case EditAction::Enter:
    case EditAction::Left:
    case EditAction::Right:
    case EditAction::WordLeft:
    case EditAction::WordRight:
    case EditAction::Home:
    case EditAction::End:
    case EditAction::DeleteToEnd:
    case EditAction::DeleteLine:
    case EditAction::LineFeed:
    case EditAction::Break:
      return true;
    default:
      return false;
  }
}

void LineEditor::start_line() {
  origin_row_ = console_.cursor_row;
  origin_column_ = console_.cursor_column;
  fixed_first_row_ = origin_row_ > console_.scroll_bottom ? origin_row_ : 0;
  shown_length_ = 0;
  length_ = 0;
  cursor_ = 0;
  insert_ = false;
  piece_length_ = 0;
}

TextString LineEditor::show(std::string_view bytes) {
  start_line();
  const std::size_t count = std::min(bytes.size(), max_line_bytes);
  put_text(reinterpret_cast<const std::uint8_t*>(bytes.data()), count);
  return {line()};
}

TextString LineEditor::edit() {
  start_line();
  for (;;) {
    const KeyEvent key = next_key();
    const EditAction action = edit_action(key);
    if (action == EditAction::Drop) continue;
    if (action == EditAction::Type) {
      piece_[piece_length_++] = key.character;
      if (piece_length_ == max_piece_bytes) put_piece();
      continue;
    }
    put_piece();
    if (switches_insert_off(action)) insert_ = false;
    if (action == EditAction::Enter) {
      // The cursor walks over the rest of the line and comes back.
      redraw(cursor_, length_);
      return {line()};
    }
    carry_out(action);
  }
}

KeyEvent LineEditor::next_key() {
  if (keyboard_.key_waiting()) return keyboard_.wait_key();
  put_piece();
  const CursorMarkShape shape = insert_ ? CursorMarkShape::WholeCell : CursorMarkShape::LowerHalf;
  toggle_mark(shape);
  const KeyEvent key = keyboard_.wait_key();
  toggle_mark(shape);
  return key;
}

void LineEditor::carry_out(EditAction action) {
  switch (action) {
    case EditAction::Backspace:
      if (cursor_ > 0) {
        --cursor_;
        erase(cursor_, 1);
      } else if (length_ > 0) {
        erase(0, 1);
      }
      break;
    case EditAction::Delete:
      if (cursor_ < length_) erase(cursor_, 1);
      break;
    case EditAction::Left:
      if (cursor_ > 0) move_cursor(cursor_ - 1);
      break;
    case EditAction::Right:
      if (cursor_ < length_) {
        move_cursor(cursor_ + 1);
      } else {
        const std::uint8_t space = ' ';
        put_text(&space, 1);
      }
      break;
    case EditAction::WordLeft: {
      std::size_t i = cursor_;
      while (i > 0 && !is_word_byte(buffer_[i - 1])) --i;
      while (i > 0 && is_word_byte(buffer_[i - 1])) --i;
      move_cursor(i);
      break;
    }
    case EditAction::WordRight: {
      std::size_t i = cursor_;
      while (i < length_ && is_word_byte(buffer_[i])) ++i;
      while (i < length_ && !is_word_byte(buffer_[i])) ++i;
      move_cursor(i);
      break;
    }
    case EditAction::Home:
      move_cursor(0);
      break;
    case EditAction::End:
      move_cursor(length_);
      break;
    case EditAction::DeleteToEnd:
      erase(cursor_, length_ - cursor_);
      break;
    case EditAction::DeleteLine:
      cursor_ = 0;
      erase(0, length_);
      break;
    case EditAction::Tab: {
      static constexpr std::uint8_t spaces[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
      put_text(spaces, 8 - cursor_ % 8);
      break;
    }
    case EditAction::ToggleInsert:
      insert_ = !insert_;
      break;
    case EditAction::ToggleSoftKeys:
      console_.soft_key_line = !console_.soft_key_line;
      break;
    case EditAction::Break:
      keyboard_.flush();
      place_text_cursor(position_of(length_));
      end_on_break();
    case EditAction::Bell:
      console_.bell().ring();
      break;
    case EditAction::LineFeed:
    case EditAction::Ignore:
      break;
    case EditAction::Enter:
    case EditAction::Type:
    case EditAction::Drop:
      assert(false && "handled by edit()");
      break;
  }
}

void LineEditor::put_piece() {
  if (piece_length_ == 0) return;
  put_text(piece_.data(), piece_length_);
  piece_length_ = 0;
}

void LineEditor::put_text(const std::uint8_t* bytes, std::size_t count) {
  if (count == 0) return;
  const std::size_t old_length = length_;
  const std::size_t new_length = insert_ ? length_ + count : std::max(length_, cursor_ + count);
  if (new_length > max_line_bytes) {
    console_.bell().ring();
    return;
  }
  const std::size_t from = cursor_;
  if (insert_) {
    std::memmove(buffer_.data() + from + count, buffer_.data() + from, length_ - from);
  }
  std::memcpy(buffer_.data() + from, bytes, count);
  length_ = new_length;
  cursor_ = from + count;
  redraw(from, old_length);
}

void LineEditor::erase(std::size_t from, std::size_t count) {
  assert(from + count <= length_);
  if (count == 0) return;
  const std::size_t old_length = length_;
  std::memmove(buffer_.data() + from, buffer_.data() + from + count, length_ - from - count);
  length_ -= count;
  redraw(from, old_length);
}

void LineEditor::move_cursor(std::size_t index) {
  assert(index <= length_);
  cursor_ = index;
  place_text_cursor(position_of(cursor_));
}

void LineEditor::redraw(std::size_t from, std::size_t old_length) {
  place_text_cursor(position_of(from));
  for (std::size_t i = from; i < length_; ++i) echo_byte(buffer_[i]);
  for (std::size_t i = length_; i < old_length; ++i) echo_byte(' ');
  shown_length_ = std::max({shown_length_, length_, old_length});
  place_text_cursor(position_of(cursor_));
}

void LineEditor::echo_byte(std::uint8_t byte) {
  if (console_.cursor_column > console_.columns) {
    const bool next_row_drawn =
        origin_column_ - 1 + static_cast<int>(shown_length_) > console_.columns;
    if (fixed_first_row_ != 0 && console_.cursor_row == fixed_first_row_ && next_row_drawn) {
      // From the first row on the last screen row to the row the line
      // wrapped onto before: a second line end there would scroll again.
      place_text_cursor({origin_row_ + 1, 1});
    } else {
      // The console's own wrap; when it scrolls, the line moves up with it.
      const int expected_row = console_.cursor_row + 1;
      console_.line_end();
      origin_row_ += console_.cursor_row - expected_row;
    }
  }
  if (is_carried_out(byte)) {
    // Only a redirected input brings these into a line: shown as glyphs.
    console_.draw_glyph(console_.cursor_row, console_.cursor_column, byte);
    ++console_.cursor_column;
  } else {
    console_.write_char(byte);
  }
}

LineEditor::CellPosition LineEditor::position_of(std::size_t index) const {
  const int columns = console_.columns;
  const int offset = origin_column_ - 1 + static_cast<int>(index);
  int line_row = offset / columns;  // counted from the line's first row
  int column = offset % columns + 1;
  // An index at the start of a row is the pending wrap of the row before
  // when it is the end of the line (as after writing the line's last
  // character) or when its cell has not been drawn yet (the console's wrap,
  // which may scroll, brings the cursor there).
  if (offset > 0 && offset % columns == 0 && (index == length_ || index >= shown_length_)) {
    --line_row;
    column = columns + 1;
  }
  // The last screen row does not scroll: a first row there stays put.
  if (line_row == 0 && fixed_first_row_ != 0) return {fixed_first_row_, column};
  return {origin_row_ + line_row, column};
}

void LineEditor::place_text_cursor(CellPosition position) {
  assert(position.row >= 1 && position.row <= console_.rows);
  console_.cursor_row = static_cast<std::uint8_t>(position.row);
  console_.cursor_column = static_cast<std::uint8_t>(position.column);
}

void LineEditor::toggle_mark(CursorMarkShape shape) {
  const std::uint8_t row = console_.cursor_row;
  const std::uint8_t column = console_.cursor_column;
  if (column > console_.columns) {
    // A pending wrap has no cell of its own: mark where the next character
    // appears when that needs no scrolling, else the row's last cell.
    if (row < console_.scroll_bottom) {
      console_.cursor_row = static_cast<std::uint8_t>(row + 1);
      console_.cursor_column = 1;
    } else {
      console_.cursor_column = console_.columns;
    }
  }
  console_.toggle_cursor_mark(shape);
  console_.cursor_row = row;
  console_.cursor_column = column;
}

}  // namespace vtx
