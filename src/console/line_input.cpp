// input_line: prompt, line, items, and "Redo from start".
#include "console/line_input.hpp"

#include <cassert>

#include "console/line_editor.hpp"
#include "console/line_items.hpp"
#include "runtime/message_table.hpp"

namespace vtx {

namespace {

// Writes text character by character at the text cursor (no fitting rule).
void write_text(Console& console, std::string_view text) {
  for (const char c : text) console.write_char(static_cast<std::uint8_t>(c));
}

}  // namespace

// The targets are written only after a line has split into exactly as many items as there are
// targets, so a rejected line leaves them all as they were and the loop starts again at the
// prompt.
void input_line(Console& console, Keyboard& keyboard, const InputRequest& request,
                std::span<TextString* const> targets) {
  assert(!targets.empty());
  for (;;) {
    write_text(console, request.prompt.view());
    if (!request.no_question_mark) write_text(console, "? ");
    TextString line;
    if (keyboard.input_is_console()) {
      LineEditor editor(console, keyboard);
      line = editor.edit();
    } else {
      const std::optional<TextString> typed = keyboard.read_input_line(LineEditor::max_line_bytes);
      // No value means that the input ended before a byte of the line; an empty line is a value
      // and goes on to the split.
      if (!typed) raise_fatal_error(ErrorCode::InputPastEndOfFile);
      LineEditor editor(console, keyboard);
      line = editor.show(typed->view());
    }
    if (!request.keep_line) console.line_end();
    const auto items = split_line_items(line.view(), targets.size());
    if (items) {
      for (std::size_t i = 0; i < targets.size(); ++i) *targets[i] = (*items)[i];
      return;
    }
    // With keep_line this is the first line end after the line; otherwise it is the second,
    // following the one written before the split.
    console.line_end();
    write_text(console, message_text(message_id::redo_from_start));
    console.line_end();
  }
}

}  // namespace vtx
