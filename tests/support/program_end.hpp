// The one way the tests catch the end of a run: a call that is expected to
// end the program (a failing service, the orderly end, a break) is run
// through these, so that a call that returns instead is reported too.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "runtime/error.hpp"

namespace vtx::test {

// The end the call stops the program with; empty when it returns.
template <typename Call>
std::optional<ProgramEnd> program_end_of(Call&& call) {
  try {
    std::forward<Call>(call)();
  } catch (const ProgramEnd& end) {
    return end;
  }
  return std::nullopt;
}

// The code the call ends the program with; ErrorCode::None when it returns
// (or ends in order), for tables that mix calls that fail and calls that
// do not.
template <typename Call>
ErrorCode error_of(Call&& call) {
  const std::optional<ProgramEnd> end = program_end_of(std::forward<Call>(call));
  return end ? end->code() : ErrorCode::None;
}

// Expects the call to end the program with code, and reports a failure at
// the caller's line when it returns or ends otherwise. The end comes back
// for further checks (its location, the host's exit status). The caller's
// place comes from the compilers' built-ins, since clang 14 (clang-tidy)
// cannot compile std::source_location from GCC 12's standard library.
template <typename Call>
std::optional<ProgramEnd> expect_program_end(ErrorCode code, Call&& call,
                                             const char* file = __builtin_FILE(),
                                             int line = __builtin_LINE()) {
  std::optional<ProgramEnd> end = program_end_of(std::forward<Call>(call));
  if (!end) {
    ADD_FAILURE_AT(file, line) << "the call returned instead of ending the program";
  } else if (end->code() != code) {
    ADD_FAILURE_AT(file, line) << "the program ended with code "
                               << static_cast<unsigned>(end->code()) << " instead of "
                               << static_cast<unsigned>(code);
  }
  return end;
}

}  // namespace vtx::test
