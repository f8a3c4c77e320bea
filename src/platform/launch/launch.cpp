// Picks the host and runs a program on it: the window when a graphical
// display opens, else the terminal when there is one, else no display.
// VORTENIX_DISPLAY=window|terminal|none chooses one of them.
#include "platform/launch/launch.hpp"

#include <cstdlib>
#include <string_view>

#include "platform/launch/headless_session.hpp"
#include "platform/sdl/window_session.hpp"
#include "platform/terminal/terminal_session.hpp"

namespace vtx {

int launch_program(const VariantProfile& profile, int, char**) {
  const char* setting = std::getenv("VORTENIX_DISPLAY");
  const std::string_view choice = setting ? setting : "";
  if (choice == "none") return run_without_display(profile, false);
  if (choice.empty() || choice == "window") {
    if (const auto status = run_in_window(profile)) return *status;
  }
  if (choice.empty() || choice == "terminal") {
    if (const auto status = run_on_terminal(profile)) return *status;
  }
  return run_without_display(profile, true);
}

}  // namespace vtx
