// Picks the host and runs a program on it: the window when a graphical
// display opens, else the terminal when there is one, else no display.
// VORTENIX_DISPLAY=window|terminal|none chooses one of them; a display
// chosen so that cannot be opened ends the program at once. A screensaver's
// window given on the command line is drawn into instead.
#include "platform/launch/launch.hpp"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <variant>

#include "platform/common/error_output.hpp"
#include "platform/common/host_settings.hpp"
#include "platform/common/stop_signals.hpp"
#include "platform/launch/headless_session.hpp"
#include "platform/launch/program_arguments.hpp"
#include "platform/sdl/given_window_session.hpp"
#include "platform/sdl/window_session.hpp"
#include "platform/terminal/terminal_session.hpp"

namespace vtx {

namespace {

// The exit status when an argument or a setting has a value it does not take.
constexpr int refused_setting_status = 2;
// The exit status when the display asked for cannot be used.
constexpr int display_refused_status = 1;

int run_on_display(const VariantProfile& profile, const HostSettings& settings) {
  const DisplayChoice choice = settings.display;
  if (choice == DisplayChoice::None) return run_without_display(profile, settings, "");
  const std::string name(profile.name);
  if (choice == DisplayChoice::Window) {
    std::string reason;
    if (const auto status = run_in_window(profile, settings, nullptr, &reason)) return *status;
    write_standard_error(name + ": no window (VORTENIX_DISPLAY=window): " + reason + "\n");
    return display_refused_status;
  }
  if (choice == DisplayChoice::Terminal) {
    std::string reason;
    if (const auto status = run_on_terminal(profile, settings, nullptr, &reason)) return *status;
    write_standard_error(name + ": no terminal (VORTENIX_DISPLAY=terminal): " + reason + "\n");
    return display_refused_status;
  }
  // Why each display that was tried could not be used.
  std::string why_not;
  std::string reason;
  if (const auto status = run_in_window(profile, settings, nullptr, &reason)) return *status;
  why_not = "no window: " + reason;
  reason.clear();
  if (const auto status = run_on_terminal(profile, settings, nullptr, &reason)) return *status;
  why_not += "; no terminal: " + reason;
  return run_without_display(profile, settings, why_not);
}

int launch(const VariantProfile* profile, int argc, char** argv, ArgumentsOf of) {
  // First of all (the mains call nothing before this): a stop signal from
  // now on ends the run in order.
  install_stop_signals();
  const std::string name(of == ArgumentsOf::Hack ? std::string_view("vortenix-saver")
                                                 : profile->name);
  const std::span<const char* const> arguments(argv + (argc > 0 ? 1 : 0),
                                               static_cast<std::size_t>(argc > 1 ? argc - 1 : 0));
  const std::variant<ProgramArguments, ArgumentRefusal> parsed =
      read_program_arguments(arguments, name, std::getenv("XSCREENSAVER_WINDOW"), of);
  if (const auto* refusal = std::get_if<ArgumentRefusal>(&parsed)) {
    write_standard_error(refusal->line + "\n" + program_usage(name, of));
    return refused_setting_status;
  }
  const ProgramArguments& options = std::get<ProgramArguments>(parsed);
  if (options.ask == ProgramArguments::Ask::Help) {
    write_whole(STDOUT_FILENO, program_usage(name, of));
    return 0;
  }
  if (options.ask == ProgramArguments::Ask::Version) {
    write_whole(STDOUT_FILENO, program_version(name));
    return 0;
  }
  if (options.program) profile = options.program;

  std::variant<HostSettings, SettingRefusal> read = read_host_settings_from_environment();
  if (const auto* refusal = std::get_if<SettingRefusal>(&read)) {
    write_standard_error(refusal->line + "\n");
    return refused_setting_status;
  }
  HostSettings& settings = std::get<HostSettings>(read);
  if (options.speed) settings.speed = *options.speed;
  settings.demo.mode = options.demo;
  if (options.demo_pause_hundredths)
    settings.demo.pause_hundredths = *options.demo_pause_hundredths;
  if (options.target != WindowTarget::Own) {
    return run_in_given_window(*profile, settings, options.target, options.window_id);
  }
  return run_on_display(*profile, settings);
}

}  // namespace

int launch_program(const VariantProfile& profile, int argc, char** argv) {
  return launch(&profile, argc, argv, ArgumentsOf::Program);
}

int launch_hack(int argc, char** argv) {
  return launch(&vortenix_auto_profile(), argc, argv, ArgumentsOf::Hack);
}

}  // namespace vtx
