// The location a failing call of the main flow hands to the report.
#include "app/call_site.hpp"

#include <gtest/gtest.h>

#include <new>

#include "support/program_end.hpp"

namespace vtx {
namespace {

// The end of a call made at the given call site, expected to be code.
ProgramEnd end_of(std::uint16_t offset, ErrorCode code, void (*call)()) {
  return test::expect_program_end(code, [&] { at_call_site(offset, call); })
      .value_or(ProgramEnd(ErrorCode::None));
}

TEST(CallSite, StampsItsLocationOnceAndTurnsMissingMemoryIntoError7) {
  const ProgramEnd failed =
      end_of(0x0042, ErrorCode::Overflow, [] { raise_fatal_error(ErrorCode::Overflow); });
  EXPECT_EQ(failed.location().segment, main_flow_segment);
  EXPECT_EQ(failed.location().offset, 0x0042);

  // The innermost call site is the one reported.
  const ProgramEnd nested = end_of(0x0050, ErrorCode::IllegalFunctionCall, [] {
    at_call_site(0x0060, [] { raise_fatal_error(ErrorCode::IllegalFunctionCall); });
  });
  EXPECT_EQ(nested.location().offset, 0x0060);

  const ProgramEnd no_memory =
      end_of(0x0070, ErrorCode::OutOfMemory, [] { throw std::bad_alloc(); });
  ASSERT_TRUE(no_memory.has_location());
  EXPECT_EQ(no_memory.location().offset, 0x0070);
}

}  // namespace
}  // namespace vtx
