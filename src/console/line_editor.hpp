// The one-line editor of input_line: the line buffer, the cursor index,
// insert and overwrite, the pending piece of typed characters, and the
// redrawing of the line on the text grid.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/console.hpp"
#include "console/keyboard.hpp"
#include "runtime/key_event.hpp"
#include "runtime/text_string.hpp"

namespace vtx {

// What the editor does with a key; the first matching row of the key table
// decides it.
enum class EditAction : std::uint8_t {
  Enter,
  Backspace,
  Delete,
  Left,
  Right,
  WordLeft,
  WordRight,
  Home,
  End,
  DeleteToEnd,
  DeleteLine,
  Tab,
  ToggleInsert,
  ToggleSoftKeys,
  Break,
  LineFeed,  // ignored, but switches insert mode off
  Ignore,    // ignored (function keys)
  Bell,      // the console bell, no change
  Type,      // the character code goes into the line
  Drop,      // no effect at all (Unlisted keys)
};

EditAction edit_action(KeyEvent key);

// True for the actions that switch insert mode off before their effect.
bool switches_insert_off(EditAction action);

class LineEditor {
 public:
  static constexpr std::size_t max_line_bytes = 255;
  static constexpr std::size_t max_piece_bytes = 16;

  LineEditor(Console& console, Keyboard& keyboard) : console_(console), keyboard_(keyboard) {}

  // Edits one line, index 0 at the text cursor, until Enter; returns the
  // whole line and leaves the text cursor in the cell where Enter was
  // pressed. Ctrl+C and Ctrl+Break empty the keyboard buffer, put the text
  // cursor after the line and end the program through end_on_break.
  TextString edit();
  // Shows a line that comes from elsewhere (a redirected input) at the text
  // cursor as editing would have shown it, and returns it; at most
  // max_line_bytes bytes of it are kept. The text cursor ends after it.
  TextString show(std::string_view bytes);

  std::string_view line() const { return {reinterpret_cast<const char*>(buffer_.data()), length_}; }
  std::size_t cursor_index() const { return cursor_; }
  bool insert_mode() const { return insert_; }

 private:
  struct CellPosition {
    int row;
    int column;  // columns + 1: the pending wrap after the row's last cell
  };

  // Takes the next key; when none waits, puts the piece in and waits with
  // the cursor mark shown.
  KeyEvent next_key();
  void carry_out(EditAction action);
  // Puts the pending piece into the line.
  void put_piece();
  // Puts bytes in at the cursor (inserting or overwriting); the bell and no
  // change when the line would exceed max_line_bytes.
  void put_text(const std::uint8_t* bytes, std::size_t count);
  void erase(std::size_t from, std::size_t count);
  void move_cursor(std::size_t index);

  // Draws the line from index from to its end, then blanks over what a line
  // of old_length bytes held beyond it, and puts the text cursor back at
  // the cursor index.
  void redraw(std::size_t from, std::size_t old_length);
  // Writes one byte of the line as its glyph at the text cursor, wrapping
  // (and scrolling) by the console's rules.
  void echo_byte(std::uint8_t byte);
  CellPosition position_of(std::size_t index) const;
  void place_text_cursor(CellPosition position);
  void toggle_mark(CursorMarkShape shape);

  Console& console_;
  Keyboard& keyboard_;
  std::array<std::uint8_t, max_line_bytes> buffer_{};
  std::size_t length_ = 0;
  std::size_t cursor_ = 0;
  bool insert_ = false;
  std::array<std::uint8_t, max_piece_bytes> piece_{};
  std::size_t piece_length_ = 0;
  void start_line();
  // The cell of line index 0; moves up when the line's drawing scrolls.
  int origin_row_ = 1;
  int origin_column_ = 1;
  // The row of a line that starts on the last screen row (which never
  // scrolls), else 0; the rows it wraps onto are then origin_row_ + 1 on.
  int fixed_first_row_ = 0;
  // How many cells from index 0 on the line's drawing has covered so far.
  std::size_t shown_length_ = 0;
};

}  // namespace vtx
