// The location a failing call of the main flow hands to the report.
#include "app/call_site.hpp"

#include <gtest/gtest.h>

#include <new>

namespace vtx {
namespace {

ProgramEnd end_of(std::uint16_t offset, void (*call)()) {
  try {
    at_call_site(offset, call);
  } catch (const ProgramEnd& end) {
    return end;
  }
  ADD_FAILURE() << "no end";
  return ProgramEnd(ErrorCode::None);
}

TEST(CallSite, StampsItsLocationOnceAndTurnsMissingMemoryIntoError7) {
  const ProgramEnd failed = end_of(0x0042, [] { raise_fatal_error(ErrorCode::Overflow); });
  EXPECT_EQ(failed.code(), ErrorCode::Overflow);
  EXPECT_EQ(failed.location().segment, main_flow_segment);
  EXPECT_EQ(failed.location().offset, 0x0042);

  // The innermost call site is the one reported.
  const ProgramEnd nested = end_of(0x0050, [] {
    at_call_site(0x0060, [] { raise_fatal_error(ErrorCode::IllegalFunctionCall); });
  });
  EXPECT_EQ(nested.location().offset, 0x0060);

  const ProgramEnd no_memory = end_of(0x0070, [] { throw std::bad_alloc(); });
  EXPECT_EQ(no_memory.code(), ErrorCode::OutOfMemory);
  ASSERT_TRUE(no_memory.has_location());
  EXPECT_EQ(no_memory.location().offset, 0x0070);
}

}  // namespace
}  // namespace vtx
