// The location a failing call of the main flow hands to the report.
#include "app/call_site.hpp"

#include <gtest/gtest.h>

#include <new>

#include "support/program_end.hpp"

namespace vtx {
namespace {

// The end of a flow run under the handler, expected to be code.
template <typename Flow>
ProgramEnd end_of(ErrorCode code, CallSites& sites, Flow flow) {
  return test::expect_program_end(code, [&] { sites.guard(flow); })
      .value_or(ProgramEnd(ErrorCode::None));
}

TEST(CallSite, StampsItsLocationOnceAndTurnsMissingMemoryIntoError7) {
  CallSites sites;
  const ProgramEnd failed = end_of(ErrorCode::Overflow, sites, [&] {
    sites.at(0x0042, [] { raise_fatal_error(ErrorCode::Overflow); });
  });
  EXPECT_EQ(failed.location().segment, main_flow_segment);
  EXPECT_EQ(failed.location().offset, 0x0042);

  // The innermost call site is the one reported.
  const ProgramEnd nested = end_of(ErrorCode::IllegalFunctionCall, sites, [&] {
    sites.at(0x0050,
             [&] { sites.at(0x0060, [] { raise_fatal_error(ErrorCode::IllegalFunctionCall); }); });
  });
  EXPECT_EQ(nested.location().offset, 0x0060);

  const ProgramEnd no_memory = end_of(ErrorCode::OutOfMemory, sites,
                                      [&] { sites.at(0x0070, [] { throw std::bad_alloc(); }); });
  ASSERT_TRUE(no_memory.has_location());
  EXPECT_EQ(no_memory.location().offset, 0x0070);
}

// After a call returns, a failure is the enclosing call's, or outside any
// call has no location (a location it has already stays).
TEST(CallSite, AFailureAfterACallReturnedIsNotThatCalls) {
  CallSites sites;
  const ProgramEnd outer = end_of(ErrorCode::Overflow, sites, [&] {
    sites.at(0x0050, [&] {
      EXPECT_EQ(sites.at(0x0060, [] { return 7; }), 7);
      raise_fatal_error(ErrorCode::Overflow);
    });
  });
  EXPECT_EQ(outer.location().offset, 0x0050);

  const ProgramEnd outside = end_of(ErrorCode::Overflow, sites, [&] {
    sites.at(0x0060, [] {});
    raise_fatal_error(ErrorCode::Overflow);
  });
  EXPECT_FALSE(outside.has_location());

  const ProgramEnd located = end_of(ErrorCode::Overflow, sites, [&] {
    sites.at(0x0060, [] { throw ProgramEnd(ErrorCode::Overflow, {0x2000, 0x0004}); });
  });
  EXPECT_EQ(located.location().segment, 0x2000);
  EXPECT_EQ(located.location().offset, 0x0004);

  // Memory missing outside any call stays the failed allocation it is.
  EXPECT_THROW(sites.guard([] { throw std::bad_alloc(); }), std::bad_alloc);
  // A failed run leaves nothing behind for the next.
  EXPECT_FALSE(end_of(ErrorCode::Overflow, sites, [] {
                 raise_fatal_error(ErrorCode::Overflow);
               }).has_location());
}

}  // namespace
}  // namespace vtx
