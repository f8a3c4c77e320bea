// Reading the hosts' settings from the environment.
#include "platform/common/host_settings.hpp"

#include <cstdlib>
#include <initializer_list>

namespace vtx {

namespace {

// Turns environment variables into a filled HostSettings or one refusal line. A single
// SettingsReader looks up the variables in turn and overwrites a field only when its value is
// accepted, so whatever is unset keeps the default from the struct. The first refusal is kept in
// the reader, makes the later reads do nothing, and is returned in place of the settings.
constexpr std::uint32_t max_frames_per_second = 1000000;
// A longer value is shortened in the refusal, which stays one line.
constexpr std::size_t shown_value_bytes = 40;

template <typename Choice>
struct NamedChoice {
  std::string_view name;
  Choice value;
};

// The value as the refusal shows it: printable ASCII only, so that the
// line stays one line whatever the environment holds.
std::string shown_value(std::string_view value) {
  std::string shown;
  // substr clamps its count to the text's length, so a value under 40 bytes is shown whole.
  for (const char c : value.substr(0, shown_value_bytes)) {
    // Plain char may be signed; as unsigned, the bytes of a two-byte UTF-8 letter are 128 or more
    // and come out as two question marks.
    const auto byte = static_cast<unsigned char>(c);
    shown += byte >= 32 && byte < 127 ? c : '?';
  }
  if (value.size() > shown_value_bytes) shown += "...";
  return shown;
}

class SettingsReader {
 public:
  SettingsReader(const SettingLookup& lookup, std::string_view program)
      : lookup_(lookup), program_(program) {}

  // The value, or empty when unset, empty or after an earlier refusal.
  std::optional<std::string_view> value_of(const char* variable) {
    // choice, speed and text all read through here, so after one refusal nothing more is looked up
    // and the first bad variable is the one reported.
    if (refusal_) return std::nullopt;
    const char* value = lookup_(variable);
    if (!value || !*value) return std::nullopt;
    // A view into the lookup's own text, not a copy: text copies it into its setting, while choice
    // and speed are done with it before they return.
    return std::string_view(value);
  }

  template <typename Choice>
  void choice(const char* variable, std::initializer_list<NamedChoice<Choice>> names,
              std::string_view takes, Choice& out) {
    const std::optional<std::string_view> value = value_of(variable);
    if (!value) return;
    for (const NamedChoice<Choice>& named : names) {
      // The match is exact, case included: "Window" is refused where "window" is taken.
      if (named.name == *value) {
        out = named.value;
        return;
      }
    }
    refuse(variable, *value, takes);
  }

  void speed(FrameSpeed& out) {
    const char* const variable = "VORTENIX_SPEED";
    const std::optional<std::string_view> value = value_of(variable);
    if (!value) return;
    if (const std::optional<FrameSpeed> speed = parse_frame_speed(*value)) {
      out = *speed;
      return;
    }
    refuse(variable, *value,
           "a whole number of frames a second from 1 to 1000000, or max (unset: 60)");
  }

  void text(const char* variable, std::string& out) {
    if (const std::optional<std::string_view> value = value_of(variable)) out = *value;
  }

  void refuse(const char* variable, std::string_view value, std::string_view takes) {
    refusal_ = SettingRefusal{std::string(program_) + ": " + std::string(variable) + "=\"" +
                              shown_value(value) + "\" is refused: it takes " + std::string(takes)};
  }

  const std::optional<SettingRefusal>& refusal() const { return refusal_; }

 private:
  // The reader keeps a reference and a view, so the lookup and the program's name must outlive it.
  const SettingLookup& lookup_;
  std::string_view program_;
  std::optional<SettingRefusal> refusal_;
};

}  // namespace

std::optional<FrameSpeed> parse_frame_speed(std::string_view text) {
  if (text == "max") return FrameSpeed{0};
  // Seven characters are enough for 1000000 and keep the sum below at 9999999 or less, which fits
  // 32 bits. Leading zeros count towards the length: "0000060" gives 60, but "00000060" is
  // refused.
  if (text.empty() || text.size() > 7) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  // Zero has to be turned away here, because FrameSpeed{0} means unpaced and only "max" may ask
  // for that.
  if (value < 1 || value > max_frames_per_second) return std::nullopt;
  return FrameSpeed{value};
}

std::variant<HostSettings, SettingRefusal> read_host_settings(const SettingLookup& lookup,
                                                              std::string_view program) {
  HostSettings s;
  SettingsReader reader(lookup, program);
  reader.choice<DisplayChoice>("VORTENIX_DISPLAY",
                               {{"window", DisplayChoice::Window},
                                {"terminal", DisplayChoice::Terminal},
                                {"none", DisplayChoice::None}},
                               "window, terminal or none (unset: the first that opens)", s.display);
  reader.choice<WindowScale>("VORTENIX_SCALE",
                             {{"sharp", WindowScale::Sharp},
                              {"smooth", WindowScale::Smooth},
                              {"integer", WindowScale::Integer}},
                             "sharp, smooth or integer (unset: sharp)", s.scale);
  reader.choice<ScreenshotShape>("VORTENIX_SCREENSHOT", {{"raw", ScreenshotShape::Raw}},
                                 "raw (unset: 4:3)", s.screenshot);
  // Any non-empty text is taken as it stands, so this setting is never refused here.
  reader.text("VORTENIX_SCREENSHOT_DIR", s.screenshot_dir);
  reader.choice<TerminalColours>(
      "VORTENIX_TERMINAL_COLOURS",
      {{"truecolor", TerminalColours::TrueColour}, {"256", TerminalColours::Palette256}},
      "truecolor or 256 (unset: from COLORTERM and TERM)", s.terminal_colours);
  reader.choice<TerminalGraphics>("VORTENIX_TERMINAL_GRAPHICS",
                                  {{"auto", TerminalGraphics::Automatic},
                                   {"kitty", TerminalGraphics::Kitty},
                                   {"sixel", TerminalGraphics::Sixel},
                                   {"symbols", TerminalGraphics::Symbols}},
                                  "auto, kitty, sixel or symbols (unset: auto)",
                                  s.terminal_graphics);
  reader.speed(s.speed);
  // Only "1" is in the list, so "0" is refused and does not count as false.
  reader.choice<bool>("VORTENIX_SDL_ALLOW_DUMMY", {{"1", true}}, "1 (unset: real displays only)",
                      s.sdl_allow_dummy);
  // Fields read before the refusal may already be set in s; they are dropped with it.
  if (reader.refusal()) return *reader.refusal();
  return s;
}

std::variant<HostSettings, SettingRefusal> read_host_settings_from_environment(
    std::string_view program) {
  // The lambda becomes a temporary SettingLookup that lives until the call returns, as long as the
  // reader needs its reference.
  return read_host_settings([](const char* name) -> const char* { return std::getenv(name); },
                            program);
}

}  // namespace vtx
