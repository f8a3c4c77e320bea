// One run: the program's parts together with what start-up recorded about
// the host, owned by start_program for the length of the run.
#pragma once

#include <cstdint>

#include "app/program_parts.hpp"
#include "runtime/host.hpp"

namespace vtx {

// What start_program records for the end.
struct StartupState {
  bool input_is_console = true;
  bool output_is_console = true;
  std::uint16_t display_mode = 0;  // the text mode the host showed at start
};

struct RunContext {
  explicit RunContext(const Platform& host) : parts(host) {}

  ProgramParts parts;
  StartupState startup;
};

}  // namespace vtx
