// The key names of scripted runs.
#include "platform/script/key_names.hpp"

#include <array>
#include <cctype>
#include <string>

namespace vtx {

namespace {

// PC scan codes of the letter keys, 'A' to 'Z'.
constexpr std::array<std::uint8_t, 26> letter_scans{
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

struct NamedKey {
  std::string_view name;
  KeyEvent key;
};

// Names are in capitals because key_from_name raises its input before comparing. Keys that give no
// character have 0 as the first value and are told apart by the scan code.
constexpr std::array<NamedKey, 27> named_keys{{
    {"ENTER", {13, 0x1C}},    {"ESC", {27, 0x01}},       {"SPACE", {32, 0x39}}, {"TAB", {9, 0x0F}},
    {"BACKSPACE", {8, 0x0E}}, {"F1", {0, 0x3B}},         {"F2", {0, 0x3C}},     {"F3", {0, 0x3D}},
    {"F4", {0, 0x3E}},        {"F5", {0, 0x3F}},         {"F6", {0, 0x40}},     {"F7", {0, 0x41}},
    {"F8", {0, 0x42}},        {"F9", {0, 0x43}},         {"F10", {0, 0x44}},    {"F11", {0, 0x85}},
    {"F12", {0, 0x86}},       {"UP", {0, 0x48}},         {"DOWN", {0, 0x50}},   {"LEFT", {0, 0x4B}},
    {"RIGHT", {0, 0x4D}},     {"HOME", {0, 0x47}},       {"END", {0, 0x4F}},    {"INS", {0, 0x52}},
    {"DEL", {0, 0x53}},       {"CTRL+BREAK", {0, 0x00}}, {"PGUP", {0, 0x49}},
}};

// Both cases of a letter give the same scan code. The digit row runs from 1 to 9 and then 0, so
// '7' gives 0x08 and '0' comes last with 0x0B. Other characters give 0.
std::uint8_t scan_of_character(unsigned char c) {
  if (std::isalpha(c)) return letter_scans[static_cast<std::size_t>(std::toupper(c) - 'A')];
  if (c >= '1' && c <= '9') return static_cast<std::uint8_t>(0x02 + (c - '1'));
  if (c == '0') return 0x0B;
  if (c == ' ') return 0x39;
  return 0;
}

}  // namespace

// A single character keeps its case: "a" gives 97 and "A" gives 65, both with scan 0x1E. Longer
// names match in either case; an empty one matches nothing.
std::optional<KeyEvent> key_from_name(std::string_view name) {
  if (name.size() == 1) {
    const auto c = static_cast<unsigned char>(name[0]);
    return KeyEvent{c, scan_of_character(c)};
  }
  std::string upper(name);
  // The cast matters: toupper is undefined for a negative char.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const NamedKey& named : named_keys) {
    if (named.name == upper) return named.key;
  }
  // Control characters count from 1 at A: "ctrl+c" has index 2 and gives character 3 with scan
  // 0x2E.
  if (upper.size() == 6 && upper.starts_with("CTRL+") && std::isalpha(upper[5])) {
    const int index = upper[5] - 'A';
    return KeyEvent{static_cast<std::uint8_t>(index + 1),
                    letter_scans[static_cast<std::size_t>(index)]};
  }
  // ALT keys carry no character, only the letter's scan code: "ALT+X" gives 0 and 0x2D.
  if (upper.size() == 5 && upper.starts_with("ALT+") && std::isalpha(upper[4])) {
    return KeyEvent{0, letter_scans[static_cast<std::size_t>(upper[4] - 'A')]};
  }
  return std::nullopt;
}

}  // namespace vtx
