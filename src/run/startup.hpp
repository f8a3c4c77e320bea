// start_program, the report of a fatal error and the one common ending.
#pragma once

#include <functional>
#include <string>

#include "run/run_context.hpp"

namespace vtx {

// The program proper, working on the run's parts.
using MainFlow = std::function<void(ProgramParts&)>;

// Records the start-up state, runs the main flow and always finishes with
// the common ending. Returns the process's exit status.
int start_program(const Platform& platform, const MainFlow& main_flow,
                  RunObserver* observer = nullptr);

// The exit status of an end: 0 for an orderly end and a break, the error
// number for run-time errors 1..255, 255 for a failure of the start-up
// layer (9A00 hex and above), 1 for the other fatal reasons; a status the
// host asked for (a signal) wins.
int exit_status_for(const ProgramEnd& end);

// The text of the report of a fatal error, with "\n" for each line end:
// line end, message, and for codes below 9400 hex the location part; a
// failure of the start-up layer starts its message with "run-time error ".
std::string fatal_error_report(const ProgramEnd& end);

// Runs the common ending for end on an already started run: the report, the
// break text, the key prompt, the display put back. Returns the exit status.
int common_ending(RunContext& context, const ProgramEnd& end);

}  // namespace vtx
