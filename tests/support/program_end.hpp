// The one way the tests catch the end of a run: a call that is expected to
// end the program (a failing service, the orderly end, a break) is run
// through these, so that a call that returns instead is reported too.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <source_location>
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
// for further checks (its location, the host's exit status).
template <typename Call>
std::optional<ProgramEnd> expect_program_end(
    ErrorCode code, Call&& call, std::source_location where = std::source_location::current()) {
  const testing::ScopedTrace trace(where.file_name(), static_cast<int>(where.line()),
                                   "expected end of the program");
  std::optional<ProgramEnd> end = program_end_of(std::forward<Call>(call));
  if (!end) {
    ADD_FAILURE() << "the call returned instead of ending the program";
  } else {
    EXPECT_EQ(end->code(), code);
  }
  return end;
}

}  // namespace vtx::test
