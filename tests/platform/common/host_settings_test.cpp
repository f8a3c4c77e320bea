// The hosts' settings read from a made-up environment: every variable with
// values it takes and values it refuses, and the refusal's one line.
#include "platform/common/host_settings.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace vtx {
namespace {

using Environment = std::map<std::string, std::string>;

// Feeds read_host_settings from a map instead of the process environment. A name missing from the
// map gives nullptr and a name set to nothing gives a pointer to an empty string, so a test can
// tell unset from empty. The second argument is the program name that a refusal's line starts
// with.
std::variant<HostSettings, SettingRefusal> read_from(const Environment& environment) {
  return read_host_settings(
      [&environment](const char* name) -> const char* {
        const auto found = environment.find(name);
        // The pointer is into the map's own string, so the map must outlive the call; every test's
        // map does, even a temporary one.
        return found == environment.end() ? nullptr : found->second.c_str();
      },
      "vortenix-fill");
}

// No refusal may come from an empty environment. The speed is checked twice because a frame rate
// of 0 stands for "max": 60 must be paced.
TEST(HostSettings, NothingSetGivesTheDefaults) {
  const auto read = read_from({});
  ASSERT_TRUE(std::holds_alternative<HostSettings>(read));
  const auto& s = std::get<HostSettings>(read);
  EXPECT_EQ(s.display, DisplayChoice::Automatic);
  EXPECT_EQ(s.scale, WindowScale::Sharp);
  EXPECT_EQ(s.screenshot, ScreenshotShape::FourByThree);
  EXPECT_EQ(s.screenshot_dir, "");
  EXPECT_EQ(s.terminal_colours, TerminalColours::Automatic);
  EXPECT_EQ(s.terminal_graphics, TerminalGraphics::Automatic);
  EXPECT_EQ(s.speed.frames_per_second, 60u);
  EXPECT_FALSE(s.speed.unpaced());
  EXPECT_FALSE(s.sdl_allow_dummy);
}

// Each row sets a single variable, so the value has to be accepted without help from other
// settings. An empty VORTENIX_DISPLAY counts as unset. Where a row's value is also the default, as
// with "sharp" and "auto", the row shows that the word is accepted, not that it changes the field.
TEST(HostSettings, EachValueASettingTakes) {
  const struct {
    const char* variable;
    const char* value;
    std::function<bool(const HostSettings&)> holds;
  } cases[] = {
      {"VORTENIX_DISPLAY", "", [](auto& s) { return s.display == DisplayChoice::Automatic; }},
      {"VORTENIX_DISPLAY", "window", [](auto& s) { return s.display == DisplayChoice::Window; }},
      {"VORTENIX_DISPLAY", "terminal",
       [](auto& s) { return s.display == DisplayChoice::Terminal; }},
      {"VORTENIX_DISPLAY", "none", [](auto& s) { return s.display == DisplayChoice::None; }},
      {"VORTENIX_SCALE", "sharp", [](auto& s) { return s.scale == WindowScale::Sharp; }},
      {"VORTENIX_SCALE", "smooth", [](auto& s) { return s.scale == WindowScale::Smooth; }},
      {"VORTENIX_SCALE", "integer", [](auto& s) { return s.scale == WindowScale::Integer; }},
      {"VORTENIX_SCREENSHOT", "raw", [](auto& s) { return s.screenshot == ScreenshotShape::Raw; }},
      {"VORTENIX_SCREENSHOT_DIR", "/tmp/my shots",
       [](auto& s) { return s.screenshot_dir == "/tmp/my shots"; }},
      {"VORTENIX_TERMINAL_COLOURS", "truecolor",
       [](auto& s) { return s.terminal_colours == TerminalColours::TrueColour; }},
      {"VORTENIX_TERMINAL_COLOURS", "256",
       [](auto& s) { return s.terminal_colours == TerminalColours::Palette256; }},
      {"VORTENIX_TERMINAL_GRAPHICS", "auto",
       [](auto& s) { return s.terminal_graphics == TerminalGraphics::Automatic; }},
      {"VORTENIX_TERMINAL_GRAPHICS", "kitty",
       [](auto& s) { return s.terminal_graphics == TerminalGraphics::Kitty; }},
      {"VORTENIX_TERMINAL_GRAPHICS", "sixel",
       [](auto& s) { return s.terminal_graphics == TerminalGraphics::Sixel; }},
      {"VORTENIX_TERMINAL_GRAPHICS", "symbols",
       [](auto& s) { return s.terminal_graphics == TerminalGraphics::Symbols; }},
      {"VORTENIX_SPEED", "1", [](auto& s) { return s.speed.frames_per_second == 1; }},
      {"VORTENIX_SPEED", "144", [](auto& s) { return s.speed.frames_per_second == 144; }},
      {"VORTENIX_SPEED", "1000000", [](auto& s) { return s.speed.frames_per_second == 1000000; }},
      {"VORTENIX_SPEED", "max", [](auto& s) { return s.speed.unpaced(); }},
      {"VORTENIX_SDL_ALLOW_DUMMY", "1", [](auto& s) { return s.sdl_allow_dummy; }},
  };
  for (const auto& c : cases) {
    const auto read = read_from({{c.variable, c.value}});
    // The assertion has to come before std::get, which throws when the variant holds a refusal. It
    // also ends the test at the first refused value, so later rows are not tried.
    ASSERT_TRUE(std::holds_alternative<HostSettings>(read)) << c.variable << "=" << c.value;
    EXPECT_TRUE(c.holds(std::get<HostSettings>(read))) << c.variable << "=" << c.value;
  }
}

// Words must match whole and in the same case: "term", "Window" and "MAX" are refused. The speed
// rows step just outside both ends of the range (0 and 1000001), overflow 32 bits, and try a sign,
// a leading space and a fraction.
TEST(HostSettings, AValueASettingDoesNotTakeIsRefusedWithOneLine) {
  const struct {
    const char* variable;
    const char* value;
    const char* takes;
  } cases[] = {
      {"VORTENIX_DISPLAY", "term", "window, terminal or none"},
      {"VORTENIX_DISPLAY", "Window", "window, terminal or none"},
      {"VORTENIX_SCALE", "blurry", "sharp, smooth or integer"},
      {"VORTENIX_SCREENSHOT", "4:3", "raw"},
      {"VORTENIX_TERMINAL_COLOURS", "24bit", "truecolor or 256"},
      {"VORTENIX_TERMINAL_GRAPHICS", "iterm", "auto, kitty, sixel or symbols"},
      {"VORTENIX_SPEED", "0", "from 1 to 1000000, or max"},
      {"VORTENIX_SPEED", "1000001", "from 1 to 1000000, or max"},
      {"VORTENIX_SPEED", "99999999999", "from 1 to 1000000, or max"},
      {"VORTENIX_SPEED", "-5", "from 1 to 1000000, or max"},
      {"VORTENIX_SPEED", "+5", "from 1 to 1000000, or max"},
      {"VORTENIX_SPEED", " 60", "from 1 to 1000000, or max"},
      {"VORTENIX_SPEED", "60.5", "from 1 to 1000000, or max"},
      {"VORTENIX_SPEED", "MAX", "from 1 to 1000000, or max"},
      {"VORTENIX_SDL_ALLOW_DUMMY", "yes", "1"},
      {"VORTENIX_SDL_ALLOW_DUMMY", "0", "1"},
  };
  for (const auto& c : cases) {
    const auto read = read_from({{c.variable, c.value}});
    ASSERT_TRUE(std::holds_alternative<SettingRefusal>(read)) << c.variable << "=" << c.value;
    const std::string& line = std::get<SettingRefusal>(read).line;
    // rfind with position 0 can match only at the start, so this asks whether the line begins with
    // the text. For speed "0" that is: vortenix-fill: VORTENIX_SPEED="0" is refused: it takes
    EXPECT_EQ(line.rfind("vortenix-fill: " + std::string(c.variable) + "=\"" + c.value +
                             "\" is refused: it takes ",
                         0),
              0u)
        << line;
    EXPECT_NE(line.find(c.takes), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
  }
}

// The order comes from read_host_settings, since the map is only ever asked by name. The whole
// line is compared here, which also fixes the "(unset: sharp)" ending that the table above leaves
// open.
TEST(HostSettings, TheRefusalNamesTheFirstBadSettingOnly) {
  const auto read = read_from({{"VORTENIX_SCALE", "x"}, {"VORTENIX_SPEED", "y"}});
  ASSERT_TRUE(std::holds_alternative<SettingRefusal>(read));
  EXPECT_EQ(std::get<SettingRefusal>(read).line,
            "vortenix-fill: VORTENIX_SCALE=\"x\" is refused: it takes sharp, smooth or integer "
            "(unset: sharp)");
}

TEST(HostSettings, TheRefusalShowsAStrangeValueOnOneShortLine) {
  // The value is 107 characters: 7 with a newline and an escape among them, then 100 times z.
  // Shown in full it would take the line to at least 163 characters, so the limit of 160 below
  // holds only if the value is cut.
  const auto read = read_from({{"VORTENIX_DISPLAY", "a\nb\x1b[2J" + std::string(100, 'z')}});
  ASSERT_TRUE(std::holds_alternative<SettingRefusal>(read));
  const std::string& line = std::get<SettingRefusal>(read).line;
  // The newline and the escape each become one question mark, and the rest of the sequence stays
  // as plain text.
  EXPECT_NE(line.find("VORTENIX_DISPLAY=\"a?b?[2Jzzz"), std::string::npos) << line;
  EXPECT_NE(line.find("zzz...\""), std::string::npos) << line;
  // Where char is signed, a byte above 127 is negative and fails the first comparison; where it is
  // unsigned, it fails the second.
  for (const char c : line) EXPECT_TRUE(c >= 32 && c < 127) << line;
  EXPECT_LT(line.size(), 160u) << line;
}

TEST(HostSettings, FrameSpeedText) {
  EXPECT_EQ(parse_frame_speed("60"), FrameSpeed{60});
  EXPECT_EQ(parse_frame_speed("0060"), FrameSpeed{60});
  // A stored 0 means "max", which is why the text "0" must be refused below: accepted, it would
  // turn pacing off.
  EXPECT_EQ(parse_frame_speed("max"), FrameSpeed{0});
  EXPECT_EQ(parse_frame_speed(""), std::nullopt);
  EXPECT_EQ(parse_frame_speed("0"), std::nullopt);
  // Kept in 32 bits this number would wrap to 60 and pass as a valid speed, so the parser has to
  // notice the overflow.
  EXPECT_EQ(parse_frame_speed("4294967356"), std::nullopt);  // 2^32 + 60
  EXPECT_EQ(parse_frame_speed("60fps"), std::nullopt);
}

}  // namespace
}  // namespace vtx
