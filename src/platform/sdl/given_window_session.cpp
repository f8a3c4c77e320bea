// The session in a window another program made. As the window session, the
// program's main flow runs in turns with the window's loop on the process's
// main thread, which owns every window-library call; the window is watched
// on a connection of our own for its end.
//
// A stop signal ends the run at once, also when the main thread is stuck
// in a call to a slow or stalled display (closing the window and the
// window library at the end among them): a guard thread asks the program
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
constexpr auto given_window_rest_check = std::chrono::milliseconds(50);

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
  StopGuard() : thread_([this] { watch(); }) {}
  // The program to ask to stop (null: none, it has ended).
  void ask(KeyBuffer* keys) {
    const std::lock_guard lock(mutex_);
    keys_ = keys;
  }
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
  void watch() {
    std::unique_lock lock(mutex_);
    while (!over_) {
      changed_.wait_for(lock, std::chrono::milliseconds(5));
      const int signal_number = pending_stop_signal();
      if (signal_number == 0 || over_) continue;
      if (keys_) keys_->request_stop(128 + signal_number);
      const auto deadline = std::chrono::steady_clock::now() + stop_grace;
      changed_.wait_until(lock, deadline, [this] { return over_; });
      if (over_) return;
      // The main thread is stuck in the display: the program, which takes
      // its turns there, cannot end in order; the process ends.
      _exit(128 + signal_number);
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  KeyBuffer* keys_ = nullptr;
  bool over_ = false;
  std::thread thread_;
};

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
  watch->note_marks();
  // SDL takes the X window's number in a pointer.
  SDL_Window* sdl_window = SDL_CreateWindowFrom(
      // NOLINTNEXTLINE(performance-no-int-to-ptr)
      reinterpret_cast<const void*>(std::uintptr_t{watch->window()}));
  std::unique_ptr<PictureWindow> window =
      sdl_window ? PictureWindow::adopt(sdl_window, scale_mode_of(settings.scale)) : nullptr;
  if (!window) {
    say(profile, "cannot draw into " + named + " (" + SDL_GetError() + ")");
    if (sdl_window) SDL_DestroyWindow(sdl_window);
    SDL_Quit();
    return no_window_status;
  }

  GivenWindowWatch::pass_structure_events(sdl_window);
  watch->remove_new_marks();

  int status = 0;
  bool window_gone = false;
  StopGuard guard;
  {
    WindowBell bell;
    WindowStreams streams;
    SystemClock clock;
    ThreadedHost host(clock, streams, bell, settings.speed);
    WindowLoop loop(*window, host.handover(), host.keys(), bell, host.speed_control(), settings,
                    profile.name);
    host.start(profile, nullptr, settings.demo, ThreadedHost::ProgramRuns::InTurns);
    guard.ask(&host.keys());
    {
      const DisplayLossWatch loss(profile.name, host.keys(), host.finished(), host.status(), {},
                                  host.turns());
      KeyBuffer& keys = host.keys();
      // Resting at a prompt, the loop looks often enough that the orderly
      // end after a stop signal comes within the guard's grace.
      loop.set_rest_check(given_window_rest_check);
      // The window loop, the given window watched at every pass: once it
      // is gone the program is asked to end, and stop signals, which the
      // loop's ticks pass on, are passed on here.
      loop.run(
          host.finished(),
          [&] {
            if (!window_gone && (!watch->still_there() || GivenWindowWatch::window_refused())) {
              window_gone = true;
              keys.request_stop(no_window_status);
            }
            if (window_gone) {
              if (const int signal_number = pending_stop_signal()) {
                keys.request_stop(128 + signal_number);
              }
            }
            return !window_gone;
          },
          host.turns());
    }
    status = host.join();
    guard.ask(nullptr);
  }
  window.reset();
  SDL_Quit();
  if (window_gone) say(profile, named + " went away; the program ends");
  return status;
}

}  // namespace vtx
