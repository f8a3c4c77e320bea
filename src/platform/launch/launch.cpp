// Picks the host and runs a program on it: the window when a graphical
// display opens, else the terminal when there is one, else no display.
// VORTENIX_DISPLAY=window|terminal|none chooses one of them.
#include "platform/launch/launch.hpp"

#include <unistd.h>

#include <string>
#include <variant>

#include "platform/common/host_settings.hpp"
#include "platform/common/stop_signals.hpp"
#include "platform/launch/headless_session.hpp"
#include "platform/sdl/window_session.hpp"
#include "platform/terminal/terminal_session.hpp"

namespace vtx {

namespace {

// The exit status when a setting has a value it does not take.
constexpr int refused_setting_status = 2;

}  // namespace

int launch_program(const VariantProfile& profile, int, char**) {
  // First of all (the mains call nothing before this): a stop signal from
  // now on ends the run in order.
  install_stop_signals();
  const std::variant<HostSettings, SettingRefusal> read =
      read_host_settings_from_environment(profile.name);
  if (const auto* refusal = std::get_if<SettingRefusal>(&read)) {
    const std::string line = refusal->line + "\n";
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, line.data(), line.size());
    return refused_setting_status;
  }
  const HostSettings& settings = std::get<HostSettings>(read);
  const DisplayChoice choice = settings.display;
  if (choice == DisplayChoice::None) return run_without_display(profile, settings, "");
  // Why each display that was tried could not be used.
  std::string why_not;
  const auto add_reason = [&](const std::string& reason) {
    if (!why_not.empty()) why_not += "; ";
    why_not += reason;
  };
  if (choice == DisplayChoice::Automatic || choice == DisplayChoice::Window) {
    std::string reason;
    if (const auto status = run_in_window(profile, settings, nullptr, &reason)) return *status;
    add_reason("no window: " + reason);
  }
  if (choice == DisplayChoice::Automatic || choice == DisplayChoice::Terminal) {
    std::string reason;
    if (const auto status = run_on_terminal(profile, settings, nullptr, &reason)) return *status;
    add_reason("no terminal: " + reason);
  }
  return run_without_display(profile, settings, why_not);
}

}  // namespace vtx
