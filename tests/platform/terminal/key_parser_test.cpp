// The terminal key parser: bytes as terminals and tmux send them, in; PC
// keystrokes out.
#include "platform/terminal/key_parser.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vtx {
namespace {

std::vector<KeyEvent> parse_all(std::string_view bytes) {
  KeyParser parser;
  std::vector<KeyEvent> keys;
  parser.push(bytes, 0, keys);
  parser.expire(KeyParser::escape_wait_ms, keys);
  return keys;
}

TEST(TerminalKeyParser, SequencesGiveTheirKeys) {
  const struct {
    std::string bytes;
    std::vector<KeyEvent> keys;
  } cases[] = {
      {"a", {{'a', 0x1E}}},
      {"E", {{'E', 0x12}}},
      {"1", {{'1', 0x02}}},
      {"?", {{'?', 0x35}}},
      {" ", {{' ', 0x39}}},
      {"\r", {{13, 0x1C}}},
      {"\x7f", {{8, 0x0E}}},
      {"\t", {{9, 0x0F}}},
      {"\x1b[Z", {{0, 0x0F}}},
      {"\x03", {{3, 0x2E}}},
      {"\x01", {{1, 0x1E}}},
      {"\x1a", {{26, 0x2C}}},
      {"\x1c", {{0, 0}}},  // Ctrl+\ stands for Ctrl+Break
      {"\x1b", {{27, 0x01}}},
      // Cursor keys, CSI and SS3 forms.
      {"\x1b[A", {{0, 0x48}}},
      {"\x1bOA", {{0, 0x48}}},
      {"\x1b[B", {{0, 0x50}}},
      {"\x1bOD", {{0, 0x4B}}},
      {"\x1b[C", {{0, 0x4D}}},
      {"\x1b[H", {{0, 0x47}}},
      {"\x1bOF", {{0, 0x4F}}},
      {"\x1b[1~", {{0, 0x47}}},
      {"\x1b[4~", {{0, 0x4F}}},
      {"\x1b[5~", {{0, 0x49}}},
      {"\x1b[6~", {{0, 0x51}}},
      {"\x1b[2~", {{0, 0x52}}},
      {"\x1b[3~", {{0, 0x53}}},
      // Modified forms.
      {"\x1b[1;5D", {{0, 0x73}}},
      {"\x1b[1;5C", {{0, 0x74}}},
      {"\x1b[1;5F", {{0, 0x75}}},
      {"\x1b[1;5H", {{0, 0x77}}},
      {"\x1b[5;5~", {{0, 0x84}}},
      {"\x1b[6;5~", {{0, 0x76}}},
      {"\x1b[1;2A", {{0, 0x48}}},
      // Function keys.
      {"\x1bOP", {{0, 0x3B}}},
      {"\x1bOS", {{0, 0x3E}}},
      {"\x1b[15~", {{0, 0x3F}}},
      {"\x1b[21~", {{0, 0x44}}},
      {"\x1b[23~", {{0, 0x85}}},
      {"\x1b[24~", {{0, 0x86}}},
      {"\x1b[1;2P", {{0, 0x54}}},
      {"\x1b[1;5P", {{0, 0x5E}}},
      {"\x1b[1;3P", {{0, 0x68}}},
      {"\x1b[21;2~", {{0, 0x5D}}},
      {"\x1b[21;5~", {{0, 0x67}}},
      {"\x1b[21;3~", {{0, 0x71}}},
      {"\x1b[23;2~", {{0, 0x87}}},
      {"\x1b[24;2~", {{0, 0x88}}},
      {"\x1b[23;5~", {{0, 0x89}}},
      {"\x1b[24;5~", {{0, 0x8A}}},
      {"\x1b[23;3~", {{0, 0x8B}}},
      {"\x1b[24;3~", {{0, 0x8C}}},
      {"\x1b[[A", {{0, 0x3B}}},
      // The keypad in application mode.
      {"\x1bOx", {{'8', 0x48}}},
      {"\x1bOp", {{'0', 0x52}}},
      {"\x1bOM", {{13, 0x1C}}},
      {"\x1bOk", {{'+', 0x4E}}},
      // Alt with a key.
      {"\x1bx", {{0, 0x2D}}},
      {"\x1bX", {{0, 0x2D}}},
      {"\x1b"
       "1",
       {{0, 0x78}}},
      {"\x1b=", {{0, 0x83}}},
      {"\x1b\x7f", {{0, 0x0E}}},
      {"\x1b\x1b[A", {{0, 0x98}}},
      // UTF-8 characters of the PC character set; others are dropped.
      {"\xc3\xa9", {{0x82, 0}}},
      {"\xe2\x96\x91", {{0xB0, 0}}},
      {"\xe2\x82\xac", {}},
      // Several keys at once, and bytes that are no key.
      {"ab\x1b[Ac", {{'a', 0x1E}, {'b', 0x30}, {0, 0x48}, {'c', 0x2E}}},
      {"\x1b[99~x", {{'x', 0x2D}}},
      {"\xff", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_all(c.bytes), c.keys) << testing::PrintToString(c.bytes);
  }
}

TEST(TerminalKeyParser, LoneEscapeWaitsBeforeItIsTheEscKey) {
  KeyParser parser;
  std::vector<KeyEvent> keys;
  parser.push("\x1b", 1000, keys);
  EXPECT_TRUE(keys.empty());
  ASSERT_TRUE(parser.deadline());
  EXPECT_EQ(*parser.deadline(), 1000 + KeyParser::escape_wait_ms);
  parser.expire(1049, keys);
  EXPECT_TRUE(keys.empty());
  parser.expire(1050, keys);
  EXPECT_EQ(keys, (std::vector<KeyEvent>{{27, 0x01}}));
  EXPECT_FALSE(parser.deadline());
}

TEST(TerminalKeyParser, SequenceSplitAcrossReadsIsOneKey) {
  KeyParser parser;
  std::vector<KeyEvent> keys;
  parser.push("\x1b", 0, keys);
  parser.push("[", 10, keys);
  parser.push("1;5", 20, keys);
  EXPECT_TRUE(keys.empty());
  parser.push("D", 30, keys);
  EXPECT_EQ(keys, (std::vector<KeyEvent>{{0, 0x73}}));
  // An unfinished sequence whose wait is over is dropped, and what follows
  // is read afresh.
  keys.clear();
  parser.push("\x1b[1;", 100, keys);
  parser.expire(200, keys);
  parser.push("q", 210, keys);
  EXPECT_EQ(keys, (std::vector<KeyEvent>{{'q', 0x10}}));
}

// Ctrl+Alt with a key arrives as ESC and a control code: it is Alt with
// that key, never a Ctrl+Break (character and scan code 0).
TEST(TerminalKeyParser, EscapeAndAControlCodeAreAltWithItsKey) {
  const struct {
    std::string bytes;
    KeyEvent key;
  } cases[] = {
      {"\x1b\x01", {0, 0x1E}},                // Ctrl+Alt+A: Alt+A
      {"\x1b\x03", {0, 0x2E}},                // Ctrl+Alt+C: Alt+C
      {"\x1b\x0a", {0, 0x24}},                // Ctrl+Alt+J: Alt+J
      {"\x1b\x1a", {0, 0x2C}},                // Ctrl+Alt+Z: Alt+Z
      {std::string("\x1b\0", 2), {0, 0x79}},  // Ctrl+Alt+2: Alt+2
      {"\x1b\x1c", {0, 0x2B}},                // Ctrl+Alt+backslash
      {"\x1b\x1d", {0, 0x1B}},                // Ctrl+Alt+]
      {"\x1b\x1e", {0, 0x7D}},                // Ctrl+Alt+6
      {"\x1b\x1f", {0, 0x82}},                // Ctrl+Alt+minus
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_all(c.bytes), std::vector<KeyEvent>{c.key}) << testing::PrintToString(c.bytes);
  }
}

TEST(TerminalKeyParser, EscapeAndBracketAloneAreAltBracket) {
  EXPECT_EQ(parse_all("\x1b["), (std::vector<KeyEvent>{{0, 0x1A}}));
  EXPECT_EQ(parse_all("\x1bO"), (std::vector<KeyEvent>{{0, 0x18}}));
}

}  // namespace
}  // namespace vtx
