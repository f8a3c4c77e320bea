// Host keys into PC KeyEvents: the key table, text input, modifiers.
#include "platform/common/key_translation.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vtx {
namespace {

// USB usages of the keys the tables use.
namespace u {
// USB numbers the letters in alphabetical order, so q is 16 above a. Only lowercase a to z give a
// valid usage. The letter names the key's place on a US keyboard, not what the layout prints on
// it.
constexpr std::uint16_t letter(char c) {
  return static_cast<std::uint16_t>(usb_usage::a + (c - 'a'));
}
// USB puts 0 after 9: '1' is 30, '9' is 38 and '0' is 39.
constexpr std::uint16_t digit(char c) {
  return static_cast<std::uint16_t>(c == '0' ? 39 : 30 + (c - '1'));
}
// The keypad digits run from 1 to 9 and then 0, so kp_1 + 2 is keypad 3 in the tests below.
constexpr std::uint16_t enter = 40, esc = 41, backspace = 42, tab = 43, space = 44, minus = 45,
                        equals = 46, left_bracket = 47, right_bracket = 48, backslash = 49,
                        semicolon = 51, caps_lock = 57, f1 = 58, f10 = 67, f11 = 68, f12 = 69,
                        print_screen = 70, scroll_lock = 71, pause = 72, insert = 73, home = 74,
                        page_up = 75, del = 76, end = 77, page_down = 78, right = 79, left = 80,
                        down = 81, up = 82, kp_divide = 84, kp_multiply = 85, kp_minus = 86,
                        kp_plus = 87, kp_enter = 88, kp_1 = 89, kp_5 = 93, kp_6 = 94, kp_8 = 96,
                        kp_0 = 98, kp_period = 99, left_shift = 225, left_alt = 226,
                        right_alt = 230;
constexpr std::uint16_t f5 = 62;
}  // namespace u

constexpr KeyModifiers none{};
// The values are positional: shift, ctrl, alt, alt_graph, num_lock. Reordering the fields of
// KeyModifiers would silently change what all these constants mean.
constexpr KeyModifiers shift{true, false, false, false, false};
constexpr KeyModifiers ctrl{false, true, false, false, false};
constexpr KeyModifiers alt{false, false, true, false, false};
constexpr KeyModifiers alt_graph{false, false, false, true, false};
constexpr KeyModifiers ctrl_alt_graph{false, true, false, true, false};
constexpr KeyModifiers num_lock{false, false, false, false, true};
constexpr KeyModifiers shift_num_lock{true, false, false, false, true};

// Copies the events into a vector, so that they can be compared with an expected list and joined
// with those of a later call.
std::vector<KeyEvent> keys_of(const TranslatedKeys& t) {
  return {t.begin(), t.end()};
}

// A key pressed as the window system reports it: the key-down, then the
// text it typed (if any).
std::vector<KeyEvent> press(KeyTranslator& translator, std::uint16_t usage, KeyModifiers m,
                            char32_t symbol, const std::string& text) {
  // The key-down has to go first: the text that follows takes its scan code from this key, or is
  // dropped because of it.
  std::vector<KeyEvent> out = keys_of(translator.key_down(HostKey{usage, symbol, m}));
  // Empty text stands for a key the window system sends no text for, so text_input is not called
  // at all.
  if (!text.empty()) {
    const std::vector<KeyEvent> typed = keys_of(translator.text_input(text));
    out.insert(out.end(), typed.begin(), typed.end());
  }
  return out;
}

// One key press in three views: usage is the key's place, symbol is what the layout has on the
// key, text is what was typed. For the a of an AZERTY keyboard these are letter('q'), 'a' and "a".
// An empty expected list means that the press must give nothing.
struct PressCase {
  const char* name;
  std::uint16_t usage;
  KeyModifiers modifiers;
  char32_t symbol;
  std::string text;  // what the window system types for the key
  std::vector<KeyEvent> expected;
};

void check_presses(const std::vector<PressCase>& cases) {
  for (const PressCase& c : cases) {
    // A new translator for each case, so that no held modifier or remembered key from one row can
    // change the next.
    KeyTranslator translator;
    EXPECT_EQ(press(translator, c.usage, c.modifiers, c.symbol, c.text), c.expected) << c.name;
  }
}

// The character comes from the text and the scan code from the key's place, so AZERTY a gives 'a'
// with q's 0x10. Characters are turned into code page bytes: u-umlaut becomes 0x81, while the euro
// sign has no byte and gives no event. When one key types two characters, only the first carries
// the scan code.
TEST(SdlKeyTranslation, PrintingKeysTypeTheLayoutsCharacterWithThePhysicalScanCode) {
  check_presses({
      {"a", u::letter('a'), none, 'a', "a", {{'a', 0x1E}}},
      {"Shift+a", u::letter('a'), shift, 'a', "A", {{'A', 0x1E}}},
      {"m", u::letter('m'), none, 'm', "m", {{'m', 0x32}}},
      {"1", u::digit('1'), none, '1', "1", {{'1', 0x02}}},
      {"Shift+1", u::digit('1'), shift, '1', "!", {{'!', 0x02}}},
      {"0", u::digit('0'), none, '0', "0", {{'0', 0x0B}}},
      {"space", u::space, none, ' ', " ", {{' ', 0x39}}},
      {"semicolon", u::semicolon, none, ';', ";", {{';', 0x27}}},
      {"German u-umlaut on [", u::left_bracket, none, 0xFC, "\xC3\xBC", {{0x81, 0x1A}}},
      {"AZERTY a on the Q key", u::letter('q'), none, 'a', "a", {{'a', 0x10}}},
      {"AltGr+q types @", u::letter('q'), alt_graph, 'q', "@", {{'@', 0x10}}},
      {"Ctrl+AltGr+7 types {", u::digit('7'), ctrl_alt_graph, '7', "{", {{'{', 0x08}}},
      {"a character outside the code page", u::letter('e'), alt_graph, 'e', "\xE2\x82\xAC", {}},
      {"two characters from one key", u::letter('a'), none, 'a', "ab", {{'a', 0x1E}, {'b', 0}}},
  });
}

// The grey cursor and editing keys carry 0xE0 as their character, which tells them from the
// keypad's 0. Ctrl gives them scan codes of their own (Right goes from 0x4D to 0x74), while Shift
// leaves Right as it is. Break is the event {0, 0}, which is not the same as the empty list that
// Pause alone gives.
TEST(SdlKeyTranslation, EditingKeysAndTheirShiftCtrlForms) {
  check_presses({
      {"Enter", u::enter, none, '\r', "", {{13, 0x1C}}},
      {"Ctrl+Enter", u::enter, ctrl, '\r', "", {{10, 0x1C}}},
      {"Esc", u::esc, none, 27, "", {{27, 0x01}}},
      {"Tab", u::tab, none, '\t', "", {{9, 0x0F}}},
      {"Shift+Tab", u::tab, shift, '\t', "", {{0, 0x0F}}},
      {"Backspace", u::backspace, none, 8, "", {{8, 0x0E}}},
      {"Ctrl+Backspace", u::backspace, ctrl, 8, "", {{127, 0x0E}}},
      {"Up", u::up, none, 0, "", {{0xE0, 0x48}}},
      {"Down", u::down, none, 0, "", {{0xE0, 0x50}}},
      {"Left", u::left, none, 0, "", {{0xE0, 0x4B}}},
      {"Right", u::right, none, 0, "", {{0xE0, 0x4D}}},
      {"Shift+Right", u::right, shift, 0, "", {{0xE0, 0x4D}}},
      {"Home", u::home, none, 0, "", {{0xE0, 0x47}}},
      {"End", u::end, none, 0, "", {{0xE0, 0x4F}}},
      {"PgUp", u::page_up, none, 0, "", {{0xE0, 0x49}}},
      {"PgDn", u::page_down, none, 0, "", {{0xE0, 0x51}}},
      {"Ins", u::insert, none, 0, "", {{0xE0, 0x52}}},
      {"Del", u::del, none, 0, "", {{0xE0, 0x53}}},
      {"Ctrl+Left", u::left, ctrl, 0, "", {{0xE0, 0x73}}},
      {"Ctrl+Right", u::right, ctrl, 0, "", {{0xE0, 0x74}}},
      {"Ctrl+End", u::end, ctrl, 0, "", {{0xE0, 0x75}}},
      {"Ctrl+PgDn", u::page_down, ctrl, 0, "", {{0xE0, 0x76}}},
      {"Ctrl+Home", u::home, ctrl, 0, "", {{0xE0, 0x77}}},
      {"Ctrl+PgUp", u::page_up, ctrl, 0, "", {{0xE0, 0x84}}},
      {"Ctrl+Pause is Break", u::pause, ctrl, 0, "", {{0, 0}}},
      {"Ctrl+Scroll Lock is Break", u::scroll_lock, ctrl, 0, "", {{0, 0}}},
      {"Pause alone", u::pause, none, 0, "", {}},
      {"Ctrl+Print Screen", u::print_screen, ctrl, 0, "", {{0, 0x72}}},
      {"Shift alone", u::left_shift, shift, 0, "", {}},
      {"Caps Lock alone", u::caps_lock, none, 0, "", {}},
  });
}

// F1 to F10 fill four runs of ten codes, starting at 0x3B plain, 0x54 with Shift, 0x5E with Ctrl
// and 0x68 with Alt; Ctrl+F10 is 0x5E + 9 = 0x67. F11 and F12 lie outside these runs, in pairs
// from 0x85 in the same order of modifiers, so they need their own rule.
TEST(SdlKeyTranslation, FunctionKeysWithShiftCtrlAndAlt) {
  check_presses({
      {"F1", u::f1, none, 0, "", {{0, 0x3B}}},
      {"F10", u::f10, none, 0, "", {{0, 0x44}}},
      {"Shift+F1", u::f1, shift, 0, "", {{0, 0x54}}},
      {"Shift+F10", u::f10, shift, 0, "", {{0, 0x5D}}},
      {"Ctrl+F1", u::f1, ctrl, 0, "", {{0, 0x5E}}},
      {"Ctrl+F10", u::f10, ctrl, 0, "", {{0, 0x67}}},
      {"Alt+F1", u::f1, alt, 0, "", {{0, 0x68}}},
      {"Alt+F10", u::f10, alt, 0, "", {{0, 0x71}}},
      {"F11", u::f11, none, 0, "", {{0, 0x85}}},
      {"F12", u::f12, none, 0, "", {{0, 0x86}}},
      {"Shift+F11", u::f11, shift, 0, "", {{0, 0x87}}},
      {"Shift+F12", u::f12, shift, 0, "", {{0, 0x88}}},
      {"Ctrl+F11", u::f11, ctrl, 0, "", {{0, 0x89}}},
      {"Ctrl+F12", u::f12, ctrl, 0, "", {{0, 0x8A}}},
      {"Alt+F11", u::f11, alt, 0, "", {{0, 0x8B}}},
      {"Alt+F12", u::f12, alt, 0, "", {{0, 0x8C}}},
      {"AltGr+F1 acts as Alt", u::f1, alt_graph, 0, "", {{0, 0x68}}},
  });
}

// Ctrl with a letter gives its number in the alphabet, taken from the layout's symbol: a is 1 and
// z is 26. A symbol that is no Latin letter falls back to the key's place, so the Cyrillic letter
// on the F key gives 6. Alt gives character 0 and drops any text; along the digit row its codes
// run from 0x78 for 1 to 0x83 for the equals key.
TEST(SdlKeyTranslation, CtrlAndAltWithLettersDigitsAndPunctuation) {
  check_presses({
      {"Ctrl+a", u::letter('a'), ctrl, 'a', "", {{1, 0x1E}}},
      {"Ctrl+c", u::letter('c'), ctrl, 'c', "", {{3, 0x2E}}},
      {"Ctrl+z", u::letter('z'), ctrl, 'z', "", {{26, 0x2C}}},
      {"Ctrl+Shift+k", u::letter('k'), {true, true, false, false, false}, 'k', "", {{11, 0x25}}},
      {"Ctrl+a on AZERTY uses the printed letter", u::letter('q'), ctrl, 'a', "", {{1, 0x10}}},
      {"Ctrl with a Cyrillic layout uses the key's place",
       u::letter('f'),
       ctrl,
       0x0430,
       "",
       {{6, 0x21}}},
      {"Ctrl+2", u::digit('2'), ctrl, '2', "", {{0, 0x03}}},
      {"Ctrl+6", u::digit('6'), ctrl, '6', "", {{0x1E, 0x07}}},
      {"Ctrl+1 gives nothing", u::digit('1'), ctrl, '1', "1", {}},
      {"Ctrl+-", u::minus, ctrl, '-', "", {{0x1F, 0x0C}}},
      {"Ctrl+[", u::left_bracket, ctrl, '[', "", {{0x1B, 0x1A}}},
      {"Ctrl+]", u::right_bracket, ctrl, ']', "", {{0x1D, 0x1B}}},
      {"Ctrl+\\", u::backslash, ctrl, '\\', "", {{0x1C, 0x2B}}},
      {"Alt+a drops the text", u::letter('a'), alt, 'a', "a", {{0, 0x1E}}},
      {"Alt+q", u::letter('q'), alt, 'q', "q", {{0, 0x10}}},
      {"Alt+m", u::letter('m'), alt, 'm', "m", {{0, 0x32}}},
      {"Alt+1", u::digit('1'), alt, '1', "1", {{0, 0x78}}},
      {"Alt+9", u::digit('9'), alt, '9', "9", {{0, 0x80}}},
      {"Alt+0", u::digit('0'), alt, '0', "0", {{0, 0x81}}},
      {"Alt+-", u::minus, alt, '-', "-", {{0, 0x82}}},
      {"Alt+=", u::equals, alt, '=', "=", {{0, 0x83}}},
      {"Alt+Backspace", u::backspace, alt, 8, "", {{0, 0x0E}}},
  });
}

// Shift reverses NumLock: keypad 8 types a digit with exactly one of the two on, and is a cursor
// key with both or neither. As a cursor key it has character 0, where the grey Up key has 0xE0
// with the same 0x48.
TEST(SdlKeyTranslation, KeypadWithAndWithoutNumLock) {
  check_presses({
      {"keypad 8", u::kp_8, none, 0, "", {{0, 0x48}}},
      {"keypad 8 with NumLock", u::kp_8, num_lock, '8', "8", {{'8', 0x48}}},
      {"Shift+keypad 8 with NumLock", u::kp_8, shift_num_lock, 0, "", {{0, 0x48}}},
      {"Shift+keypad 8 without NumLock", u::kp_8, shift, '8', "8", {{'8', 0x48}}},
      {"keypad 1", u::kp_1, none, 0, "", {{0, 0x4F}}},
      {"keypad 0", u::kp_0, none, 0, "", {{0, 0x52}}},
      {"keypad 0 with NumLock", u::kp_0, num_lock, '0', "0", {{'0', 0x52}}},
      {"keypad 5", u::kp_5, none, 0, "", {{0, 0x4C}}},
      {"keypad period", u::kp_period, none, 0, "", {{0, 0x53}}},
      {"keypad period with NumLock", u::kp_period, num_lock, '.', ".", {{'.', 0x53}}},
      {"Ctrl+keypad 6", u::kp_6, ctrl, 0, "", {{0, 0x74}}},
      {"keypad Enter", u::kp_enter, num_lock, '\r', "", {{13, 0x1C}}},
      {"keypad /", u::kp_divide, num_lock, '/', "/", {{'/', 0x35}}},
      {"keypad *", u::kp_multiply, none, '*', "*", {{'*', 0x37}}},
      {"keypad -", u::kp_minus, none, '-', "-", {{'-', 0x4A}}},
      {"keypad +", u::kp_plus, none, '+', "+", {{'+', 0x4E}}},
      {"Alt+keypad -", u::kp_minus, alt, '-', "-", {{0, 0x4A}}},
  });
}

// Digits typed on the keypad while Alt is down give nothing by themselves; the release of Alt
// delivers the number as one character without a scan code. Here 1, 3 and 0 make 130.
TEST(SdlKeyTranslation, AltWithKeypadDigitsComposesACharacterCode) {
  KeyTranslator t;
  EXPECT_TRUE(t.key_down({u::left_alt, 0, alt}).empty());
  EXPECT_TRUE(t.key_down({u::kp_1, 0, alt}).empty());
  EXPECT_TRUE(t.key_down({u::kp_1 + 2, 0, alt}).empty());  // keypad 3
  EXPECT_TRUE(t.key_down({u::kp_0, 0, alt}).empty());
  EXPECT_EQ(keys_of(t.key_up({u::left_alt, 0, none})), (std::vector<KeyEvent>{{130, 0}}));
  // A code above 255 wraps; a composed 0 gives nothing; Alt alone gives nothing.
  t.key_down({u::left_alt, 0, alt});
  // 301 is 256 + 45, so the character that comes out is 45.
  const std::uint16_t three_zero_one[] = {u::kp_1 + 2, u::kp_0, u::kp_1};
  for (const std::uint16_t k : three_zero_one) t.key_down({k, 0, alt});
  EXPECT_EQ(keys_of(t.key_up({u::left_alt, 0, none})), (std::vector<KeyEvent>{{45, 0}}));
  t.key_down({u::left_alt, 0, alt});
  t.key_down({u::kp_0, 0, alt});
  // The same translator has just composed 45, so an empty result also shows that each release
  // clears the number before the next one starts.
  EXPECT_TRUE(t.key_up({u::left_alt, 0, none}).empty());
  t.key_down({u::left_alt, 0, alt});
  EXPECT_TRUE(t.key_up({u::left_alt, 0, none}).empty());
}

// Text with no key-down before it still gives its character (e-acute is 0x82), but with scan code
// 0. The same translator then serves the repeats, so no press may leave anything behind for the
// next.
TEST(SdlKeyTranslation, TextWithoutAKeyAndAutoRepeat) {
  KeyTranslator t;
  // A composed character comes as text alone: no scan code.
  EXPECT_EQ(keys_of(t.text_input("\xC3\xA9")), (std::vector<KeyEvent>{{0x82, 0}}));
  // Auto-repeat: key-downs and texts again and again.
  for (int i = 0; i < 3; ++i) {
    // Each repeat has to give exactly one event with its scan code, although no key-up comes in
    // between.
    EXPECT_EQ(press(t, u::letter('x'), none, 'x', "x"), (std::vector<KeyEvent>{{'x', 0x2D}}));
  }
  // Text after a key that types nothing of its own is dropped.
  EXPECT_EQ(press(t, u::f1, none, 0, "x"), (std::vector<KeyEvent>{{0, 0x3B}}));
}

// A key released while another window has the focus sends no key-up here, so without focus_lost
// the translator would go on believing that Alt is down and drop all text.
TEST(SdlKeyTranslation, LosingFocusReleasesHeldModifiers) {
  KeyTranslator t;
  t.key_down({u::left_alt, 0, alt});
  EXPECT_TRUE(t.text_input("x").empty());  // left Alt still held
  t.focus_lost();
  // The scan code is 0 because no typing key went down before this text.
  EXPECT_EQ(keys_of(t.text_input("x")), (std::vector<KeyEvent>{{'x', 0}}));
  // Alt+keypad composing is abandoned too.
  t.key_down({u::left_alt, 0, alt});
  t.key_down({u::kp_6, 0, alt});
  t.focus_lost();
  // Without the reset in focus_lost, this release would deliver character 6 from the keypad digit
  // pressed above.
  EXPECT_TRUE(t.key_up({u::left_alt, 0, none}).empty());
}

// Keys that are window commands must not overlap with those the program needs: Ctrl+Print Screen
// is a key of its own ({0, 0x72} above), so it is no command here. AltGr counts as Alt, both for
// Enter and for F5 with Ctrl. F5 with Ctrl, Alt and Shift together is neither of the two recording
// forms and does nothing.
TEST(SdlKeyTranslation, WindowCommandsAreAltEnterAndPrintScreen) {
  const struct {
    std::uint16_t usage;
    KeyModifiers modifiers;
    WindowCommand expected;
  } cases[] = {
      {u::enter, alt, WindowCommand::ToggleFullscreen},
      {u::enter, alt_graph, WindowCommand::ToggleFullscreen},
      {u::kp_enter, alt, WindowCommand::ToggleFullscreen},
      {u::enter, none, WindowCommand::None},
      {u::enter, ctrl, WindowCommand::None},
      {u::print_screen, none, WindowCommand::SaveScreenshot},
      {u::print_screen, shift, WindowCommand::SaveScreenshot},
      {u::print_screen, ctrl, WindowCommand::None},
      {u::letter('p'), none, WindowCommand::None},
      // F5: Ctrl for a screenshot (desktops often keep Print Screen),
      // Ctrl+Alt or Ctrl+Shift to start or stop a recording.
      {u::f5, ctrl, WindowCommand::SaveScreenshot},
      {u::f5, KeyModifiers{false, true, true, false, false}, WindowCommand::ToggleRecording},
      {u::f5, ctrl_alt_graph, WindowCommand::ToggleRecording},
      {u::f5, KeyModifiers{true, true, false, false, false}, WindowCommand::ToggleRecording},
      {u::f5, KeyModifiers{true, true, true, false, false}, WindowCommand::None},
      {u::f5, none, WindowCommand::None},
      {u::f5, alt, WindowCommand::None},
      {u::f5, shift, WindowCommand::None},
  };
  for (const auto& c : cases) {
    // The symbol is 0 in every row, so usage and modifiers alone must decide the command.
    EXPECT_EQ(window_command({c.usage, 0, c.modifiers}), c.expected) << c.usage;
  }
}

// PC scan codes count up along each keyboard row while USB usages follow the alphabet, so the
// table cannot be a plain offset. The walk over the first row goes from 0x02 for 1 to 0x0B for 0,
// the second from 0x10 for q to 0x19 for p.
TEST(SdlKeyTranslation, ScanCodesFollowTheKeyboardRows) {
  const struct {
    const char* keys;
    std::uint8_t first_scan;
  } rows[] = {{"1234567890", 0x02}, {"qwertyuiop", 0x10}, {"asdfghjkl", 0x1E}, {"zxcvbnm", 0x2C}};
  for (const auto& row : rows) {
    std::uint8_t scan = row.first_scan;
    for (const char* k = row.keys; *k; ++k, ++scan) {
      // Letters come after digits in ASCII, so one comparison tells which helper fits the
      // character.
      const std::uint16_t usage = *k >= 'a' ? u::letter(*k) : u::digit(*k);
      EXPECT_EQ(pc_scan_code(usage), scan) << *k;
    }
  }
  EXPECT_EQ(pc_scan_code(u::esc), 0x01);
  EXPECT_EQ(pc_scan_code(u::space), 0x39);
  EXPECT_EQ(pc_scan_code(u::kp_multiply), 0x37);
  EXPECT_EQ(pc_scan_code(u::kp_minus), 0x4A);
  EXPECT_EQ(pc_scan_code(u::kp_5), 0x4C);
  EXPECT_EQ(pc_scan_code(u::kp_plus), 0x4E);
  EXPECT_EQ(pc_scan_code(u::right_alt), 0x38);
  // A usage without a PC key gives 0, the value that events without a scan code carry. That has to
  // hold for large numbers such as 500 too.
  EXPECT_EQ(pc_scan_code(0), 0);
  EXPECT_EQ(pc_scan_code(500), 0);
}

}  // namespace
}  // namespace vtx
