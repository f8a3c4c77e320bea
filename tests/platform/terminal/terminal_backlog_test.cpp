// The terminal's backlog: a frame waits for the answer to the last one.
#include "platform/terminal/terminal_backlog.hpp"

#include <gtest/gtest.h>

namespace vtx {
namespace {

using Steady = TerminalBacklog::Steady;

TEST(TerminalBacklog, TheNextFrameWaitsForTheAnswerOrItsTime) {
  TerminalBacklog backlog;
  const Steady::time_point start{};
  EXPECT_TRUE(backlog.ready(start));
  std::string out = "frame";
  backlog.end_frame(out, start);
  EXPECT_EQ(out, "frame\x1b[5n");
  EXPECT_FALSE(backlog.ready(start + std::chrono::milliseconds(10)));
  // Keys around the answer, and the answer cut across two reads.
  backlog.scan("a\x1b[");
  EXPECT_FALSE(backlog.ready(start + std::chrono::milliseconds(10)));
  backlog.scan("0nb");
  EXPECT_TRUE(backlog.ready(start + std::chrono::milliseconds(10)));
  // A terminal that never answers gets a frame after the wait.
  backlog.end_frame(out, start);
  backlog.scan("\x1b[0\x1b[A");
  EXPECT_FALSE(backlog.ready(start + TerminalBacklog::answer_wait / 2));
  EXPECT_TRUE(backlog.ready(start + TerminalBacklog::answer_wait));
  // A late answer is not kept for a later frame.
  backlog.scan("\x1b[0n\x1b\x1b[0n");
  backlog.end_frame(out, start);
  EXPECT_FALSE(backlog.ready(start));
}

}  // namespace
}  // namespace vtx
