// UTF-8 output of the characters that the terminal shows; the code page 437
// table itself is the core's.
#pragma once

#include "console/code_page.hpp"

namespace vtx {

// Appends the UTF-8 form of a code point to out; returns the new end.
char* append_utf8(char32_t code_point, char* out);

}  // namespace vtx
