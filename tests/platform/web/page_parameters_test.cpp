// The parameters of a program's web page.
#include "platform/web/page_parameters.hpp"

#include <gtest/gtest.h>

namespace vtx {
namespace {

// Parses a query the test expects to be taken. A refusal is recorded as a failure with the query
// and its message, but does not stop the test: the caller goes on with default parameters.
PageParameters accepted(std::string_view query) {
  const auto parsed = parse_page_parameters(query);
  if (const auto* refusal = std::get_if<PageRefusal>(&parsed)) {
    ADD_FAILURE() << query << ": " << refusal->message;
    return {};
  }
  return std::get<PageParameters>(parsed);
}

TEST(PageParameters, NoneGiveTheUsersRunAtSixtyFrames) {
  // The last query consists only of empty parts between separators, which count as no parameter at
  // all.
  for (const char* query : {"", "?", "&&"}) {
    const PageParameters p = accepted(query);
    EXPECT_EQ(p.speed.frames_per_second, 60u) << query;
    EXPECT_FALSE(p.script) << query;
  }
}

TEST(PageParameters, SpeedTakesWholeFramesOrMax) {
  // The word max is stored as 0 frames a second; a literal speed=0 is refused, so the two cannot
  // be confused.
  EXPECT_EQ(accepted("speed=max").speed.frames_per_second, 0u);
  EXPECT_EQ(accepted("speed=1").speed.frames_per_second, 1u);
  EXPECT_EQ(accepted("?speed=1000000").speed.frames_per_second, 1000000u);
  EXPECT_FALSE(accepted("speed=30").script);
}

TEST(PageParameters, TestParametersScriptTheRun) {
  const PageParameters p =
      accepted("clock=23:59:59.95&tick=8640007&frames=151&keys=0:a,0:ENTER&keys=100:x");
  ASSERT_TRUE(p.script);
  const RunScript& s = *p.script;
  EXPECT_EQ(s.frames, 151u);
  EXPECT_EQ(s.clock.hour, 23);
  EXPECT_EQ(s.clock.hundredths, 95);
  // A day has 24 * 60 * 60 * 100 = 8640000 hundredths, so 8640007 leaves 7.
  EXPECT_EQ(s.tick_hundredths, 7u);  // whole days more count for nothing
  // Both keys parameters add to one map: frame 0 holds its two keys in the order given, frame 100
  // its one.
  ASSERT_EQ(s.keys.size(), 2u);
  EXPECT_EQ(s.keys.at(0), (std::vector<KeyEvent>{{'a', 0x1E}, {13, 0x1C}}));
  EXPECT_EQ(s.keys.at(100), (std::vector<KeyEvent>{{'x', 0x2D}}));
  // Any one of them is enough; the others keep the simulator's defaults.
  const PageParameters frames_only = accepted("frames=3");
  ASSERT_TRUE(frames_only.script);
  EXPECT_EQ(frames_only.script->tick_hundredths, 1u);
  EXPECT_EQ(frames_only.script->clock.hour, 12);
  EXPECT_TRUE(frames_only.script->keys.empty());
}

TEST(PageParameters, KeyListsTakeCommasPlusesAndEscapes) {
  // Straight after the colon a comma is the key itself; the next one separates entries, so
  // "1:,,1:x" gives a comma and then x. A plus stays a plus and is not read as a space, and
  // escaped separators work like plain ones.
  const struct {
    const char* query;
    std::vector<KeyEvent> keys_of_frame_1;
  } cases[] = {
      {"keys=1:,", {{',', 0}}},           {"keys=1:,,1:x", {{',', 0}, {'x', 0x2D}}},
      {"keys=1:%2C", {{',', 0}}},         {"keys=1:CTRL+C", {{3, 0x2E}}},
      {"keys=1%3ACTRL%2BC", {{3, 0x2E}}}, {"keys=1:%20", {{' ', 0x39}}},
  };
  for (const auto& c : cases) {
    const PageParameters p = accepted(c.query);
    ASSERT_TRUE(p.script) << c.query;
    EXPECT_EQ(p.script->keys.at(1), c.keys_of_frame_1) << c.query;
  }
}

TEST(PageParameters, RefusesWhatTheyDoNotTake) {
  // The speeds 0 and 1000001 lie just outside the accepted range of 1 to 1000000. An escaped plus
  // sign before a number is refused too.
  for (const char* query : {
           "speed=0",
           "speed=1000001",
           "speed=",
           "speed=fast",
           "speed=%2B5",
           "speed=6%",
           "clock=12:00:00.5",
           "clock=24:00:00.00",
           "tick=-1",
           "tick=1.5",
           "frames=",
           "frames=12x",
           "frames=99999999999999999999999",
           "keys=",
           "keys=x",
           "keys=1:",
           "keys=1:x,",
           "keys=1:NOPE",
           "keys=a:x",
           "keys=1:%G1",
           "frame=3",
           "speed",
       }) {
    const auto parsed = parse_page_parameters(query);
    // Stops here on an accepted query, since std::get would throw on the other alternative.
    ASSERT_TRUE(std::holds_alternative<PageRefusal>(parsed)) << query;
    EXPECT_FALSE(std::get<PageRefusal>(parsed).message.empty()) << query;
  }
  const auto unknown = parse_page_parameters("frame=3");
  EXPECT_NE(std::get<PageRefusal>(unknown).message.find("frame"), std::string::npos);
}

}  // namespace
}  // namespace vtx
