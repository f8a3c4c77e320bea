// Writing whole texts to the process's standard streams: the hosts' own
// notes, the repeated report of the end, the usage text.
#pragma once

#include <string_view>

namespace vtx {

// Writes all of bytes to descriptor, going on after an interrupted write
// and giving up at the first failure; whether all went out (where there
// is nowhere left to say so, the answer is dropped). Only write(2) is
// called, so that a signal handler may use it.
bool write_whole(int descriptor, std::string_view bytes);

// write_whole to standard error.
void write_standard_error(std::string_view bytes);

}  // namespace vtx
