// The browser's key events into KeyEvents: the same keys as the window.
#include "platform/web/dom_keys.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vtx {
namespace {

std::vector<KeyEvent> events_of(const TranslatedKeys& keys) {
  return {keys.begin(), keys.end()};
}

std::string shown(const std::vector<KeyEvent>& keys) {
  std::string out;
  for (const KeyEvent& k : keys) {
    // Appended piece by piece: "{" + a temporary string makes GCC 12 at -O3
    // warn about an overlap that cannot happen.
    out += '{';
    out += std::to_string(k.character);
    out += ',';
    out += std::to_string(k.scan);
    out += '}';
  }
  return out;
}

TEST(DomKeys, CodesNameTheirUsbUsages) {
  const struct {
    const char* code;
    std::uint16_t usage;
  } cases[] = {
      {"KeyA", 4},         {"KeyZ", 29},          {"Digit1", 30},
      {"Digit0", 39},      {"Enter", 40},         {"Space", 44},
      {"F1", 58},          {"F12", 69},           {"Pause", 72},
      {"ArrowUp", 82},     {"NumpadEnter", 88},   {"Numpad1", 89},
      {"Numpad0", 98},     {"NumpadDecimal", 99}, {"IntlBackslash", 100},
      {"AltLeft", 226},    {"AltRight", 230},     {"Key", 0},
      {"KeyAB", 0},        {"Keya", 0},           {"", 0},
      {"Unidentified", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(usb_usage_of_dom_code(c.code), c.usage) << c.code;
}

TEST(DomKeys, OneKeyDownGivesTheWindowsKeyEvents) {
  const struct {
    const char* code;
    const char* key;
    unsigned modifiers;
    std::vector<KeyEvent> expected;
  } cases[] = {
      {"KeyA", "a", 0, {{'a', 0x1E}}},
      {"KeyA", "A", dom_modifier::shift, {{'A', 0x1E}}},
      {"KeyC", "c", dom_modifier::ctrl, {{3, 0x2E}}},  // Ctrl+C: its control code
      {"KeyX", "x", dom_modifier::alt, {{0, 0x2D}}},   // Alt+X: extended, no text
      {"Enter", "Enter", 0, {{13, 0x1C}}},
      {"Space", " ", 0, {{' ', 0x39}}},
      {"F1", "F1", 0, {{0, 0x3B}}},
      {"F1", "F1", dom_modifier::shift, {{0, 0x54}}},
      {"ArrowUp", "ArrowUp", 0, {{0xE0, 0x48}}},         // the grey Up key
      {"Pause", "Pause", dom_modifier::ctrl, {{0, 0}}},  // Ctrl+Break
      {"Pause", "Cancel", dom_modifier::ctrl, {{0, 0}}},
      {"Numpad1", "1", dom_modifier::num_lock, {{'1', 0x4F}}},
      {"Numpad1", "End", 0, {{0, 0x4F}}},
      {"Digit2", "\xC3\xA9", 0, {{0x82, 0x03}}},  // é on a French layout
      {"KeyE", "\xE2\x82\xAC", 0, {}},            // € is not in the code page
      {"BracketLeft", "Dead", 0, {}},             // a dead key types nothing yet
      {"", "\xC3\xBC", 0, {{0x81, 0}}},           // text from no known key
      {"ShiftLeft", "Shift", dom_modifier::shift, {}},
  };
  for (const auto& c : cases) {
    DomKeyTranslator translator;
    const DomKeyDown down = translator.key_down(c.code, c.key, c.modifiers);
    EXPECT_EQ(shown(events_of(down.keys)), shown(c.expected)) << c.code << " " << c.key;
    EXPECT_EQ(down.command, WindowCommand::None) << c.code;
  }
}

TEST(DomKeys, AltEnterIsThePagesFullscreenKey) {
  DomKeyTranslator translator;
  translator.key_down("AltLeft", "Alt", dom_modifier::alt);
  const DomKeyDown down = translator.key_down("Enter", "Enter", dom_modifier::alt);
  EXPECT_EQ(down.command, WindowCommand::ToggleFullscreen);
  EXPECT_TRUE(down.keys.empty());
}

// AltGr reaches the page as AltRight with the AltGraph state, and on some
// systems as Ctrl+Alt as well: either way it types the layout's character.
TEST(DomKeys, AltGraphTypesItsCharacter) {
  for (const unsigned held : {unsigned{dom_modifier::alt_graph},
                              dom_modifier::ctrl | dom_modifier::alt | dom_modifier::alt_graph}) {
    DomKeyTranslator translator;
    translator.key_down("AltRight", "AltGraph", held);
    const DomKeyDown down = translator.key_down("KeyQ", "@", held);
    EXPECT_EQ(shown(events_of(down.keys)), shown({{'@', 0x10}})) << held;
  }
}

TEST(DomKeys, LeftAltWithKeypadDigitsComposesACode) {
  DomKeyTranslator translator;
  translator.key_down("AltLeft", "Alt", dom_modifier::alt);
  EXPECT_TRUE(
      translator.key_down("Numpad6", "6", dom_modifier::alt | dom_modifier::num_lock).keys.empty());
  EXPECT_TRUE(
      translator.key_down("Numpad5", "5", dom_modifier::alt | dom_modifier::num_lock).keys.empty());
  EXPECT_EQ(shown(events_of(translator.key_up("AltLeft", dom_modifier::num_lock))),
            shown({{65, 0}}));
}

TEST(DomKeys, LosingTheKeyboardReleasesAlt) {
  DomKeyTranslator translator;
  translator.key_down("AltLeft", "Alt", dom_modifier::alt);
  translator.focus_lost();
  EXPECT_EQ(shown(events_of(translator.key_down("KeyX", "x", 0).keys)), shown({{'x', 0x2D}}));
}

}  // namespace
}  // namespace vtx
