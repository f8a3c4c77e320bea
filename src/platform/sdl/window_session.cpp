// The window session: the program's main flow runs in turns with the
// window's loop on the process's main thread, which owns every
// window-library call (events, rendering, sound).
//
// Only a real graphical display counts: with none, the window library would
// pick an invisible driver (offscreen, dummy) and the program would run
// unseen, so those are refused and the caller tries the terminal instead.
// Tests that drive the window without a display set
// VORTENIX_SDL_ALLOW_DUMMY=1 to accept them.
#include "platform/sdl/window_session.hpp"

#include <SDL.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "platform/common/stop_signals.hpp"
#include "platform/common/system_clock.hpp"
#include "platform/common/threaded_host.hpp"
#include "platform/sdl/bell_sound.hpp"
#include "platform/sdl/display_loss.hpp"
#include "platform/sdl/library_noise.hpp"
#include "platform/sdl/picture_window.hpp"
#include "platform/sdl/window_loop.hpp"
#include "platform/sdl/window_streams.hpp"

namespace vtx {

namespace {

bool real_display_driver(std::string_view driver, const HostSettings& settings) {
  if (driver == "x11" || driver == "wayland") return true;
  return settings.sdl_allow_dummy && (driver == "dummy" || driver == "offscreen");
}

// The graphical displays the environment names, as "DISPLAY=:0" or
// "DISPLAY=:0, WAYLAND_DISPLAY=wayland-0"; empty when it names none.
std::string displays_named() {
  std::string named;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (!value || !*value) continue;
    if (!named.empty()) named += ", ";
    named += std::string(name) + "=" + value;
  }
  return named;
}

// Keeps the reason why no window could be used, when one is asked for.
std::nullopt_t no_window(std::string* why_not, std::string reason) {
  if (why_not) *why_not = std::move(reason);
  return std::nullopt;
}

}  // namespace

std::optional<int> run_in_window(const VariantProfile& profile, const HostSettings& settings,
                                 RunObserver* observer, std::string* why_not) {
  // Trying without a graphical session only makes the display libraries
  // complain.
  const std::string named = displays_named();
  if (named.empty() && !settings.sdl_allow_dummy) {
    return no_window(why_not, "no graphical display is named (DISPLAY and WAYLAND_DISPLAY unset)");
  }
  install_stop_signals();
  // The program's own handlers turn stop signals into its orderly end.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  quiet_display_libraries();
  handle_refused_requests();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    SDL_Quit();
    return no_window(why_not, "the graphical display (" + named + ") cannot be opened");
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || !real_display_driver(driver, settings)) {
    // The window library fell back to an invisible driver.
    SDL_Quit();
    return no_window(why_not, "the graphical display (" + named + ") cannot be opened");
  }
  std::unique_ptr<PictureWindow> window =
      PictureWindow::open(std::string(profile.name), scale_mode_of(settings.scale));
  if (!window) {
    const std::string error = SDL_GetError();
    SDL_Quit();
    return no_window(why_not, "no window can be made on the display (" + error + ")");
  }
  SDL_StartTextInput();

  int status = 0;
  std::string report;
  {
    WindowBell bell;
    WindowStreams streams;
    SystemClock clock;
    ThreadedHost host(clock, streams, bell, settings.speed);
    window->show_speed(settings.speed);
    WindowLoop loop(*window, host.handover(), host.keys(), bell, host.speed_control(), settings,
                    profile.name);
    loop.set_observer(observer);
    host.start(profile, observer, settings.demo, ThreadedHost::ProgramRuns::InTurns);
    {
      const DisplayLossWatch watch(
          profile.name, host.keys(), host.finished(), host.status(),
          [&loop] { loop.save_files_without_display(); }, host.turns());
      loop.run(host.finished(), {}, host.turns());
    }
    status = host.join();
    report = host.report();
  }
  window.reset();
  SDL_Quit();
  // The report vanished with the window: repeat it where the user started
  // the program.
  repeat_report(report);
  return status;
}

}  // namespace vtx
