// The window session: the program's main flow runs on a thread of its own
// while the process's main thread owns every window-library call (events,
// rendering, sound).
//
// Only a real graphical display counts: with none, the window library would
// pick an invisible driver (offscreen, dummy) and the program would run
// unseen, so those are refused and the caller tries the terminal instead.
// Tests that drive the window without a display set
// VORTENIX_SDL_ALLOW_DUMMY=1 to accept them.
#include "platform/sdl/window_session.hpp"

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/common/stop_signals.hpp"
#include "platform/common/system_clock.hpp"
#include "platform/common/threaded_host.hpp"
#include "platform/sdl/bell_sound.hpp"
#include "platform/sdl/display_loss.hpp"
#include "platform/sdl/picture_window.hpp"
#include "platform/sdl/window_loop.hpp"
#include "platform/sdl/window_streams.hpp"

namespace vtx {

namespace {

bool real_display_driver(std::string_view driver, const HostSettings& settings) {
  if (driver == "x11" || driver == "wayland") return true;
  return settings.sdl_allow_dummy && (driver == "dummy" || driver == "offscreen");
}

// Whether a graphical session is there to try at all (trying without one
// only makes the display libraries complain on standard error).
bool display_named(const HostSettings& settings) {
  const auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY") || settings.sdl_allow_dummy;
}

}  // namespace

std::optional<int> run_in_window(const VariantProfile& profile, const HostSettings& settings,
                                 RunObserver* observer) {
  if (!display_named(settings)) return std::nullopt;
  install_stop_signals();
  // The program's own handlers turn stop signals into its orderly end.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  handle_refused_requests();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    SDL_Quit();
    return std::nullopt;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || !real_display_driver(driver, settings)) {
    SDL_Quit();
    return std::nullopt;
  }
  std::unique_ptr<PictureWindow> window =
      PictureWindow::open(std::string(profile.name), scale_mode_of(settings.scale));
  if (!window) {
    SDL_Quit();
    return std::nullopt;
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
    WindowLoop loop(*window, host.handover(), host.keys(), bell, host.speed_control(), settings);
    host.start(profile, observer);
    {
      const DisplayLossWatch watch(host.keys(), host.finished(), host.status());
      loop.run(host.finished());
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
