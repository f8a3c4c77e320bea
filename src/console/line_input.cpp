// input_line.
// FIXME: a first version that shows the prompt and waits for ENTER; the line
// editor comes with the keyboard.
#include "console/line_input.hpp"

#include "runtime/program_end.hpp"

namespace vtx {

void input_line(Console& console, Keyboard& keyboard, const InputRequest& request,
                std::span<TextString* const> targets) {
  console.print_text(request.prompt, PrintSeparator::None);
  if (!request.no_question_mark) console.print_text(TextString("? "), PrintSeparator::None);
  if (!keyboard.input_is_console()) {
    for (;;) {
      const int byte = keyboard.streams().read_input_byte();
      if (byte < 0) raise_fatal_error(ErrorCode::InputPastEndOfFile);
      if (byte == 13 || byte == 10) break;
    }
  } else {
    for (;;) {
      const KeyEvent k = keyboard.wait_key();
      if (k.character == 13) break;
    }
  }
  if (!request.keep_line) console.line_end();
  for (TextString* target : targets) target->clear();
}

}  // namespace vtx
