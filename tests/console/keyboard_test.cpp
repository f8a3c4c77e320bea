// Key classes over every scan code, poll_key on the keyboard and on a
// redirected standard input.
#include "console/keyboard.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "key_script.hpp"
#include "platform/headless/headless_host.hpp"
#include "support/program_end.hpp"

namespace vtx {
namespace {

using namespace vtx::test;

// The extended set, written out as the key list gives it.
std::set<int> extended_scans() {
  std::set<int> set{0x03, 0x0F, 0x47, 0x48, 0x49, 0x4B, 0x4D};
  // Both ends of a range are in the set, so add(0x10, 0x19) enters ten codes.
  const auto add = [&set](int low, int high) {
    for (int s = low; s <= high; ++s) set.insert(s);
  };
  add(0x10, 0x19);
  add(0x1E, 0x26);
  add(0x2C, 0x32);
  add(0x3B, 0x44);
  // This one run reaches from End (0x4F) past Ins and Del to 0x8C. The gaps left below it matter
  // as much as the entries: 0x4C, for one, must come out as Unlisted.
  add(0x4F, 0x8C);
  return set;
}

TEST(KeyClass, EveryScanCodeWithoutACharacter) {
  const std::set<int> extended = extended_scans();
  for (int scan = 0; scan < 256; ++scan) {
    // Scan code 0 is settled before the set is asked, since it means Ctrl+Break and not merely a
    // code that is absent from the list.
    const KeyClass expected = scan == 0                 ? KeyClass::Break
                              : extended.contains(scan) ? KeyClass::Extended
                                                        : KeyClass::Unlisted;
    // A key without a character carries one of these three codes, and the class must then depend
    // on the scan code alone: 0xE0 with 0x48 is Extended just as 0 with 0x48 is.
    for (const int code : {0x00, 0xE0, 0xF0}) {
      if (scan == 0 && code != 0) continue;  // the typed characters 224, 240
      EXPECT_EQ(
          classify_key(KeyEvent{static_cast<std::uint8_t>(code), static_cast<std::uint8_t>(scan)}),
          expected)
          << "code " << code << " scan " << scan;
    }
  }
}

TEST(KeyClass, Characters) {
  for (int code = 1; code < 256; ++code) {
    // These two codes change class with their scan code, so they cannot share the expectation
    // below; the test above covers them with a scan code, and the last two checks here without
    // one.
    if (code == 0xE0 || code == 0xF0) continue;
    // The scan code must not matter once there is a character: 0x48 is Up when the code is 0, but
    // 'a' with 0x48 is still the character 'a'. Only code 253 is Unlisted.
    for (const int scan : {0x00, 0x1C, 0x48, 0xFF}) {
      const KeyClass expected = code == 253 ? KeyClass::Unlisted : KeyClass::Character;
      EXPECT_EQ(
          classify_key(KeyEvent{static_cast<std::uint8_t>(code), static_cast<std::uint8_t>(scan)}),
          expected)
          << "code " << code << " scan " << scan;
    }
  }
  // Typed (with no scan code) 224 and 240 are characters, not grey keys:
  // they must not act as Ctrl+Break.
  EXPECT_EQ(classify_key(KeyEvent{0xE0, 0}), KeyClass::Character);
  EXPECT_EQ(classify_key(KeyEvent{0xF0, 0}), KeyClass::Character);
}

// Builds the string byte by byte, so that it can hold a zero byte, as the two-byte result {0, 59}
// for F1 does.
TextString bytes(std::initializer_list<std::uint8_t> list) {
  TextString s;
  for (const std::uint8_t b : list) s.append_byte(b);
  return s;
}

// One host serves both as the source of keys and as the standard streams. It is declared before
// the keyboard because the keyboard is constructed from it.
class PollKey : public ::testing::Test {
 protected:
  HeadlessHost host;
  Keyboard keyboard{host, host};
};

// A character gives one byte, and an extended key gives a zero byte and its scan code: F1 has scan
// 0x3B, so the result is {0, 59}. Dropped keys are skipped within the same call until a key gives
// something or the buffer is empty.
TEST_F(PollKey, ReturnsWhatEachKeyClassGives) {
  const struct {
    const char* name;
    Keys buffer;
    TextString first;
    std::size_t keys_left;
  } cases[] = {
      {"empty buffer", {}, TextString(), 0},
      {"a", text("ab"), TextString("a"), 1},
      {"F1", {f1}, bytes({0, 59}), 0},
      {"Up", {up}, bytes({0, 72}), 0},
      {"grey Up", {KeyEvent{0xE0, 0x48}}, bytes({0, 72}), 0},
      {"grey Up, other make", {KeyEvent{0xF0, 0x48}}, bytes({0, 72}), 0},
      {"Alt+F12", {ext(0x8C)}, bytes({0, 0x8C}), 0},
      {"Ctrl+C is a character", {ctrl('C')}, bytes({3}), 0},
      {"Enter", {enter}, bytes({13}), 0},
      {"Alt+Backspace dropped, then x", {alt_backspace, ch('x')}, TextString("x"), 0},
      {"Ctrl+Break alone", {ctrl_break}, TextString(), 0},
      {"several dropped keys, then x, y",
       {ctrl_break, ext(0x8D), ext(0x01), ch(253), ext(0x4C), ch('x'), ch('y')},
       TextString("x"),
       1},
      {"only dropped keys", {ext(0x8D), ch(253), ext(0x1C)}, TextString(), 0},
  };
  for (const auto& c : cases) {
    // Some cases leave a key behind, such as the b of "ab", which would otherwise be the first key
    // of the next case.
    host.flush();
    for (const KeyEvent& k : c.buffer) host.push_key(k);
    EXPECT_EQ(keyboard.poll_key(), c.first) << c.name;
    // The count shows that poll_key stops at the first key that gives a result: after five dropped
    // keys and x, the y is still there.
    EXPECT_EQ(host.keys_left(), c.keys_left) << c.name;
  }
}

TEST_F(PollKey, SecondCallAfterTheOnlyKeyIsEmpty) {
  host.push_character('a');
  EXPECT_EQ(keyboard.poll_key(), TextString("a"));
  EXPECT_EQ(keyboard.poll_key(), TextString());
}

TEST_F(PollKey, TakesTheLookAheadSlotFirst) {
  host.push_character('b');
  keyboard.lookahead = KeyEvent{'a', 0x1E};
  EXPECT_TRUE(keyboard.key_waiting());
  EXPECT_EQ(keyboard.poll_key(), TextString("a"));
  EXPECT_EQ(keyboard.poll_key(), TextString("b"));
  // A key in the slot goes through the same classes as one from the buffer. Ctrl+Break is dropped,
  // and the slot must be empty afterwards although the call returned nothing.
  keyboard.lookahead = ctrl_break;
  EXPECT_EQ(keyboard.poll_key(), TextString());
  EXPECT_FALSE(keyboard.lookahead);
}

TEST(RedirectedInput, PollKeyGivesEveryByteThenEndsTheProgram) {
  HeadlessHost host;
  // The length is passed because the text holds a zero byte, at which a plain C string would end.
  // From redirected input, bytes 0 and 253 come back as single bytes, where the keyboard would
  // drop them.
  host.redirect_input(std::string("a\0\xFD\r", 4));
  host.push_key(f1);  // the keyboard is not read
  Keyboard keyboard(host, host);
  EXPECT_EQ(keyboard.poll_key(), TextString("a"));
  EXPECT_EQ(keyboard.poll_key(), bytes({0}));
  EXPECT_EQ(keyboard.poll_key(), bytes({253}));
  EXPECT_EQ(keyboard.poll_key(), bytes({13}));
  // The end of the input ends the program.
  test::expect_program_end(ErrorCode::None, [&] { keyboard.poll_key(); });
  EXPECT_EQ(host.keys_left(), 1u);
}

// A carriage return followed by a line feed is one line end, but the reverse order is two, so
// "abc\n\rdef" has an empty line in the middle. Text before the end of the input counts as a line
// even without a line end, and empty input gives no line at all.
TEST(RedirectedInput, LinesEndAtCrLfOrBothOnce) {
  const struct {
    std::string input;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"abc", {"abc"}},
      {"abc\r\ndef\r\n", {"abc", "def"}},
      {"abc\rdef\n", {"abc", "def"}},
      {"abc\n\rdef", {"abc", "", "def"}},
      {"\r\n\r\n", {"", ""}},
      {"\n\n", {"", ""}},
      {"\r\r\n", {"", ""}},
      {"a\tb\x07"
       "c\n",
       {"a\tb\x07"
        "c"}},
  };
  for (const auto& c : cases) {
    HeadlessHost host;
    host.redirect_input(c.input);
    Keyboard keyboard(host, host);
    std::vector<std::string> lines;
    while (const auto line = keyboard.read_input_line(255)) lines.emplace_back(line->view());
    EXPECT_EQ(lines, c.lines) << c.input;
  }
}

TEST(RedirectedInput, LongLineKeepsItsHeadAndDropsTheRest) {
  HeadlessHost host;
  // Of the 300 bytes the first 255 are returned and the other 45 are dropped up to the line feed,
  // so the second call begins at y and not in the rest of the long line.
  host.redirect_input(std::string(300, 'x') + "\ny\n");
  Keyboard keyboard(host, host);
  EXPECT_EQ(keyboard.read_input_line(255)->view(), std::string(255, 'x'));
  EXPECT_EQ(keyboard.read_input_line(255)->view(), "y");
}

TEST(RedirectedInput, LineFeedAfterTheLinesCarriageReturnIsNoKey) {
  HeadlessHost host;
  host.redirect_input("\r\nx\n");
  Keyboard keyboard(host, host);
  EXPECT_EQ(keyboard.read_input_line(255)->view(), "");
  EXPECT_EQ(keyboard.poll_key(), TextString("x"));
  EXPECT_EQ(keyboard.poll_key(), bytes({10}));  // a lone line feed is a key
}

// Redirected input that gives its bytes, then fails to be read.
class FailingInput final : public StandardStreams {
 public:
  explicit FailingInput(std::string bytes) : bytes_(std::move(bytes)) {}
  bool input_is_console() const override { return false; }
  bool output_is_console() const override { return false; }
  // The cast through an unsigned byte returns bytes from 128 up as 128..255 and not as negative
  // numbers. Once the bytes are used up, every further call reports the failure.
  int read_input_byte() override {
    if (next_ < bytes_.size()) return static_cast<std::uint8_t>(bytes_[next_++]);
    return input_failed;
  }
  ErrorCode write_output(std::string_view) override { return ErrorCode::None; }
  void write_error(std::string_view) override {}

 private:
  std::string bytes_;
  std::size_t next_ = 0;
};

TEST(RedirectedInput, AReadThatFailsIsADeviceIoErrorNotTheEnd) {
  const struct {
    const char* bytes;
    bool line;  // read a line, else poll keys
  } cases[] = {
      {"", false}, {"ab", false}, {"", true}, {"abc", true}, {"x\r", false},
  };
  for (const auto& c : cases) {
    HeadlessHost host;
    FailingInput input(c.bytes);
    Keyboard keyboard(host, input);
    SCOPED_TRACE(std::string(c.bytes) + (c.line ? " line" : " keys"));
    test::expect_program_end(ErrorCode::DeviceIoError, [&] {
      // Neither loop has an exit of its own; they are left only when the program end is raised. A
      // line cut short by the failure, as with "abc", must raise the error too and not be returned
      // as a last line.
      if (c.line) {
        for (;;) keyboard.read_input_line(255);
      } else {
        // Here the failure comes right after the carriage return, at the place where the line feed
        // belonging to it could follow.
        if (std::string_view(c.bytes) == "x\r") keyboard.read_input_line(255);
        for (;;) keyboard.poll_key();
      }
    });
  }
}

}  // namespace
}  // namespace vtx
