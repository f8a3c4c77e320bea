// The session in a window another program made. As the window session, the
// program's main flow runs on a thread of its own while the process's main
// thread owns every window-library call; the window is watched on a
// connection of our own for its end.
//
// A stop signal ends the run at once, also when the main thread is stuck
// in a call to a slow or stalled display: a guard thread asks the program
// to stop, and ends the process with 128 + the signal's number if the
// orderly end does not come in time.
#include "platform/sdl/given_window_session.hpp"

#include <SDL.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "platform/common/stop_signals.hpp"
#include "platform/common/system_clock.hpp"
#include "platform/common/threaded_host.hpp"
#include "platform/sdl/bell_sound.hpp"
#include "platform/sdl/display_loss.hpp"
#include "platform/sdl/given_window_watch.hpp"
#include "platform/sdl/library_noise.hpp"
#include "platform/sdl/picture_window.hpp"
#include "platform/sdl/window_loop.hpp"
#include "platform/sdl/window_streams.hpp"

namespace vtx {

namespace {

// The exit status when the window cannot be drawn into.
constexpr int no_window_status = 1;
// How long the orderly end may take after a stop signal before the
// process ends without it.
constexpr auto stop_grace = std::chrono::milliseconds(150);

void say(const VariantProfile& profile, const std::string& text) {
  const std::string line = std::string(profile.name) + ": " + text + "\n";
  [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, line.data(), line.size());
}

std::string window_named(WindowTarget target, std::uint32_t window_id) {
  if (target == WindowTarget::Root) return "the root window";
  char text[32];
  std::snprintf(text, sizeof text, "the window 0x%x", window_id);
  return text;
}

// Watches for a stop signal while the session runs; see the file's top.
class StopGuard {
 public:
  explicit StopGuard(KeyBuffer& keys) : thread_([this, &keys] { watch(keys); }) {}
  ~StopGuard() {
    {
      const std::lock_guard lock(mutex_);
      over_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  StopGuard(const StopGuard&) = delete;
  StopGuard& operator=(const StopGuard&) = delete;

 private:
  void watch(KeyBuffer& keys) {
    std::unique_lock lock(mutex_);
    while (!over_) {
      changed_.wait_for(lock, std::chrono::milliseconds(5));
      const int signal_number = pending_stop_signal();
      if (signal_number == 0 || over_) continue;
      keys.request_stop(128 + signal_number);
      const auto deadline = std::chrono::steady_clock::now() + stop_grace;
      changed_.wait_until(lock, deadline, [this] { return over_; });
      if (over_) return;
      // The main thread is stuck in the display: the program's own end
      // needs nothing from it, the process's does.
      _exit(128 + signal_number);
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  bool over_ = false;
  std::thread thread_;
};

// The window library learns nothing of a foreign window's changes by
// itself. A window it took while unmapped (XScreenSaver maps its window
// after starting the hack) it counts as hidden, and draws nothing into:
// once the window is mapped it is told so, which maps nothing since the
// window is already mapped. A new size: it is told the size the window
// already has, and the picture is laid out for it again.
void follow_window(SDL_Window* window, const GivenWindowWatch& watch, WindowLoop& loop) {
  if (watch.mapped() && (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) == 0) {
    SDL_ShowWindow(window);
  }
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(window, &w, &h);
  if ((w == watch.width_px() && h == watch.height_px()) || watch.width_px() <= 0 ||
      watch.height_px() <= 0) {
    return;
  }
  SDL_SetWindowSize(window, watch.width_px(), watch.height_px());
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  event.window.windowID = SDL_GetWindowID(window);
  event.window.data1 = watch.width_px();
  event.window.data2 = watch.height_px();
  loop.handle_event(event);
}

// The window loop's run, with the given window watched too.
void run_loop(WindowLoop& loop, GivenWindowWatch& watch, SDL_Window* window, KeyBuffer& keys,
              const std::atomic<bool>& finished, int refresh_hz, bool& window_gone) {
  using clock = std::chrono::steady_clock;
  const auto period = std::chrono::nanoseconds(1'000'000'000 / refresh_hz);
  auto next_tick = clock::now();
  while (!finished.load(std::memory_order_acquire)) {
    loop.pump_events();
    if (!window_gone && (!watch.still_there() || GivenWindowWatch::window_refused())) {
      window_gone = true;
      keys.request_stop(no_window_status);
    }
    follow_window(window, watch, loop);
    const auto now = clock::now();
    if (now >= next_tick) {
      if (!window_gone) loop.tick();
      if (const int signal_number = pending_stop_signal()) keys.request_stop(128 + signal_number);
      const auto after = clock::now();
      next_tick += period;
      if (next_tick < after) next_tick = after + period / 2;
      continue;
    }
    const auto wait_ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(next_tick - now).count();
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(wait_ms < 1 ? 1 : wait_ms)) != 0) {
      loop.handle_event(event);
    }
  }
}

}  // namespace

int run_in_given_window(const VariantProfile& profile, const HostSettings& settings,
                        WindowTarget target, std::uint32_t window_id) {
  const std::string named = window_named(target, window_id);
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    say(profile, "cannot draw into " + named + ": no X display is named (DISPLAY unset)");
    return no_window_status;
  }
  install_stop_signals();
  GivenWindowWatch::note_refused_requests();
  std::string why_not;
  std::unique_ptr<GivenWindowWatch> watch =
      GivenWindowWatch::open(target == WindowTarget::Root ? 0 : window_id, why_not);
  if (!watch) {
    say(profile, "cannot draw into " + named + ": " + why_not + " (DISPLAY=" + display + ")");
    return no_window_status;
  }
  // The program's own handlers turn stop signals into its orderly end; the
  // window is an X window; the screen may blank while the picture runs.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  quiet_display_libraries();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    say(profile, "cannot draw into " + named + ": the X display (DISPLAY=" + display +
                     ") cannot be opened (" + SDL_GetError() + ")");
    SDL_Quit();
    return no_window_status;
  }
  SDL_Window* sdl_window =
      SDL_CreateWindowFrom(reinterpret_cast<const void*>(std::uintptr_t{watch->window()}));
  std::unique_ptr<PictureWindow> window =
      sdl_window ? PictureWindow::adopt(sdl_window, scale_mode_of(settings.scale)) : nullptr;
  if (!window) {
    say(profile, "cannot draw into " + named + " (" + SDL_GetError() + ")");
    if (sdl_window) SDL_DestroyWindow(sdl_window);
    SDL_Quit();
    return no_window_status;
  }

  int status = 0;
  bool window_gone = false;
  {
    WindowBell bell;
    WindowStreams streams;
    SystemClock clock;
    ThreadedHost host(clock, streams, bell, settings.speed);
    WindowLoop loop(*window, host.handover(), host.keys(), bell, host.speed_control(), settings);
    host.start(profile, nullptr, settings.demo);
    {
      const StopGuard guard(host.keys());
      const DisplayLossWatch loss(host.keys(), host.finished(), host.status());
      run_loop(loop, *watch, window->window(), host.keys(), host.finished(), window->refresh_hz(),
               window_gone);
    }
    status = host.join();
  }
  window.reset();
  SDL_Quit();
  if (window_gone) say(profile, named + " went away; the program ends");
  return status;
}

}  // namespace vtx
