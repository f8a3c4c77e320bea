// The hosts' settings: every VORTENIX_ environment variable, read once at
// start. A value a setting does not take is refused with one line that
// names the variable and the values it takes; the process then ends with
// exit status 2 before anything is shown.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vtx {

// VORTENIX_DISPLAY: (unset or empty), window, terminal, none.
enum class DisplayChoice : std::uint8_t { Automatic, Window, Terminal, None };
// VORTENIX_SCALE: sharp (default), smooth, integer.
enum class WindowScale : std::uint8_t { Sharp, Smooth, Integer };
// VORTENIX_SCREENSHOT: (unset) or raw.
enum class ScreenshotShape : std::uint8_t { FourByThree, Raw };
// VORTENIX_TERMINAL_COLOURS: (unset), truecolor, 256.
enum class TerminalColours : std::uint8_t { Automatic, TrueColour, Palette256 };
// VORTENIX_TERMINAL_GRAPHICS: auto (default), kitty, sixel, symbols.
enum class TerminalGraphics : std::uint8_t { Automatic, Kitty, Sixel, Symbols };

// Frames a second for the interactive hosts; 0 means unpaced ("max").
struct FrameSpeed {
  std::uint32_t frames_per_second = 60;
  bool unpaced() const { return frames_per_second == 0; }
  friend bool operator==(const FrameSpeed&, const FrameSpeed&) = default;
};

// VORTENIX_SPEED: a whole number 1..1000000, or "max"; default 60. Empty
// for any other text (signs, spaces, fractions, zero, too large).
std::optional<FrameSpeed> parse_frame_speed(std::string_view text);

// Demo mode: the host gives the keys a person would (ENTER at the start
// prompt, a key some time after each pause prompt). A screensaver takes no
// keys of the person's at all; a program started with --demo alone still
// ends on the person's key as usual.
enum class DemoMode : std::uint8_t { Off, Demo, Screensaver };

// Where the picture goes: a window of the program's own, a window that
// another program made (a screensaver's), or the root window.
enum class WindowTarget : std::uint8_t { Own, Given, Root };
struct DemoSettings {
  DemoMode mode = DemoMode::Off;
  std::uint32_t pause_hundredths = 300;  // how long a pause prompt stays
};

struct HostSettings {
  DisplayChoice display = DisplayChoice::Automatic;
  WindowScale scale = WindowScale::Sharp;
  ScreenshotShape screenshot = ScreenshotShape::FourByThree;
  std::string screenshot_dir;  // VORTENIX_SCREENSHOT_DIR; empty: the current folder
  TerminalColours terminal_colours = TerminalColours::Automatic;
  TerminalGraphics terminal_graphics = TerminalGraphics::Automatic;
  FrameSpeed speed;
  bool sdl_allow_dummy = false;  // VORTENIX_SDL_ALLOW_DUMMY=1 (tests only)
  DemoSettings demo;             // from the command line, not the environment
};

// Why the settings were refused: one line for standard error, without its
// line end, such as
//   vortenix: VORTENIX_DISPLAY="term" is refused: it takes window, terminal or none (unset: ...)
struct SettingRefusal {
  std::string line;
};

// The value of an environment variable, or null when it is not set.
using SettingLookup = std::function<const char*(const char* name)>;

// Reads every setting through lookup. An empty value counts as unset.
std::variant<HostSettings, SettingRefusal> read_host_settings(const SettingLookup& lookup);

// The same from the process's environment.
std::variant<HostSettings, SettingRefusal> read_host_settings_from_environment();

}  // namespace vtx
