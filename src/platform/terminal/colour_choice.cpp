// The colour mode from the environment.
#include "platform/terminal/colour_choice.hpp"

#include <string_view>

namespace vtx {

ColourMode choose_colour_mode(TerminalColours setting, const char* colorterm, const char* term) {
  if (setting == TerminalColours::TrueColour) return ColourMode::TrueColour;
  if (setting == TerminalColours::Palette256) return ColourMode::Palette256;
  const std::string_view c = colorterm ? colorterm : "";
  if (c == "truecolor" || c == "24bit") return ColourMode::TrueColour;
  const std::string_view t = term ? term : "";
  // tmux (and its "screen" names) passes 24-bit colour on or converts it.
  if (t.starts_with("tmux") || t.starts_with("screen") ||
      t.find("direct") != std::string_view::npos || t.find("truecolor") != std::string_view::npos) {
    return ColourMode::TrueColour;
  }
  return ColourMode::Palette256;
}

}  // namespace vtx
