// input_line: the prompt, the one-line editor and the splitting of the line
// into the targets.
#pragma once

#include <span>

#include "console/console.hpp"
#include "console/keyboard.hpp"
#include "console/text_string.hpp"

namespace vtx {

struct InputRequest {
  TextString prompt;
  bool no_question_mark = false;
  bool keep_line = false;
};

// Shows the prompt, edits one line until ENTER and stores its items into
// the string targets; "Redo from start" until the line fits them.
void input_line(Console& console, Keyboard& keyboard, const InputRequest& request,
                std::span<TextString* const> targets);

}  // namespace vtx
