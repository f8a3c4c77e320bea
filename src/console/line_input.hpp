// input_line: the prompt, the editing of one line and the assignment of its
// items to the string targets, again from the prompt until the line fits.
#pragma once

#include <span>

#include "console/console.hpp"
#include "console/keyboard.hpp"
#include "runtime/text_string.hpp"

namespace vtx {

struct InputRequest {
  TextString prompt;
  bool no_question_mark = false;  // else "? " follows the prompt
  bool keep_line = false;         // else a line end follows the accepted line
};

// Shows the prompt at the text cursor, edits one line until ENTER and
// stores its items into the string targets (at least one); after "Redo
// from start" it asks again until the line fits them. With a redirected
// standard input the line is read from it and shown as typed; at the end
// of that input the program stops with "Input past end of file".
void input_line(Console& console, Keyboard& keyboard, const InputRequest& request,
                std::span<TextString* const> targets);

}  // namespace vtx
