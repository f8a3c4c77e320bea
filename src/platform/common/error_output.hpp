// Writing to the process's standard error: the hosts' own notes and the
// repeated report of the end.
#pragma once

#include <string_view>

namespace vtx {

// Writes all of bytes, going on after an interrupted write and giving up
// at the first failure (there is nowhere left to say so). Only write(2) is
// called, so that a handler of a lost display may use it too.
void write_standard_error(std::string_view bytes);

}  // namespace vtx
