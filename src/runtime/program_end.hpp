// The ways a service or the main flow ends the run.
#pragma once

#include "runtime/error.hpp"

namespace vtx {

// The orderly end. Never returns.
[[noreturn]] inline void end_program() {
  throw ProgramEnd(ErrorCode::None);
}

// The end after Ctrl+C or Ctrl+Break in the line editor; the common ending
// writes "*Break*". Never returns.
[[noreturn]] inline void end_on_break() {
  throw ProgramEnd(ErrorCode::Break);
}

}  // namespace vtx
