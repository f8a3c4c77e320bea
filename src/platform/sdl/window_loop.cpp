// The window's main loop.
#include "platform/sdl/window_loop.hpp"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>

#include "platform/common/error_output.hpp"
#include "platform/sdl/screenshot.hpp"
#include "platform/sdl/sdl_key_events.hpp"

namespace vtx {

void WindowLoop::note(const std::string& text) {
  write_standard_error(std::string(program_) + ": " + text + "\n");
  // The notes name files in the screenshot folder by their whole path.
  std::string shown = text;
  const std::string folder = (absolute_folder(settings_.screenshot_dir) / "").string();
  for (std::size_t at = shown.find(folder); at != std::string::npos; at = shown.find(folder, at)) {
    shown.erase(at, folder.size());
  }
  window_.show_note(shown);
  title_note_ends_ = std::chrono::steady_clock::now() + title_note_time_;
}

void WindowLoop::end_title_note(std::chrono::steady_clock::time_point now) {
  if (!title_note_ends_ || now < *title_note_ends_) return;
  title_note_ends_.reset();
  window_.show_note("");
}

void WindowLoop::push(const TranslatedKeys& keys) {
  for (const KeyEvent& key : keys) loop_keys_.push(key);
}

void WindowLoop::key_down(const SDL_KeyboardEvent& event) {
  const HostKey key = host_key_of(event);
  switch (window_command(key)) {
    case WindowCommand::ToggleFullscreen:
      if (!event.repeat) {
        window_.toggle_fullscreen();
        dirty_ = true;
      }
      // The key-down counts as a key that types nothing.
      translator_.key_down(HostKey{0, 0, key.modifiers});
      return;
    case WindowCommand::SaveScreenshot:
      if (!event.repeat) {
        note(saved_picture_note("screenshot", save_screenshot(shown_, settings_.screenshot,
                                                              settings_.screenshot_dir, program_)));
      }
      translator_.key_down(HostKey{0, 0, key.modifiers});
      return;
    case WindowCommand::ToggleRecording:
      if (!event.repeat) toggle_recording();
      translator_.key_down(HostKey{0, 0, key.modifiers});
      return;
    case WindowCommand::SlowerSpeed:
    case WindowCommand::FasterSpeed:
    case WindowCommand::InitialSpeed:
      if (!event.repeat) {
        window_.show_speed(loop_keys_.step_speed(*speed_step_of(window_command(key))));
        title_note_ends_.reset();
      }
      translator_.key_down(HostKey{0, 0, key.modifiers});
      return;
    case WindowCommand::None:
      break;
  }
  push(translator_.key_down(key));
}

void WindowLoop::toggle_recording() {
  if (recording_.active()) {
    stop_recording();
    return;
  }
  const auto now = LiveRecording::Clock::now();
  const std::time_t wall_time = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&wall_time, &local);
  // Recordings take the screenshots' shape.
  const RecordingShape shape = settings_.screenshot == ScreenshotShape::Raw
                                   ? RecordingShape::Raw
                                   : RecordingShape::FourByThree;
  note(recording_.start(absolute_folder(settings_.screenshot_dir).string(), program_, local, now,
                        shape));
  if (recording_.active() && showing_picture_) note_recording(recording_.add(shown_.data(), now));
  window_.show_recording(recording_.active() ? PictureWindow::Recording::On
                                             : PictureWindow::Recording::Off);
}

void WindowLoop::stop_recording() {
  if (!recording_.active()) return;
  note(recording_.stop(LiveRecording::Clock::now()));
  window_.show_recording(PictureWindow::Recording::Off);
}

void WindowLoop::save_files_without_display() {
  if (recording_.active()) note(recording_.stop(LiveRecording::Clock::now()));
}

void WindowLoop::note_recording(const std::string& failure) {
  if (failure.empty()) return;
  note(failure);
  window_.show_recording(PictureWindow::Recording::Off);
}

void WindowLoop::handle_event(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      keys_.request_stop(0);
      break;
    case SDL_KEYDOWN:
      key_down(event.key);
      break;
    case SDL_KEYUP:
      push(translator_.key_up(host_key_of(event.key)));
      break;
    case SDL_TEXTINPUT:
      push(translator_.text_input(event.text.text));
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          keys_.request_stop(0);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          translator_.focus_lost();
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          window_.keep_minimum_size();
          dirty_ = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
          window_.show_again();
          dirty_ = true;
          break;
        default:
          break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
      window_.targets_lost();
      dirty_ = true;
      break;
    case SDL_RENDER_DEVICE_RESET:
      window_.device_lost();
      window_.set_picture(showing_picture_ ? &shown_ : nullptr, ChangedRows::all(screen_height_px));
      dirty_ = true;
      break;
    default:
      break;
  }
}

bool WindowLoop::pump_events() {
  SDL_Event event;
  bool any = false;
  while (SDL_PollEvent(&event) != 0) {
    handle_event(event);
    any = true;
  }
  return any;
}

bool WindowLoop::tick() {
  loop_keys_.pass_on_stop_signal();
  bell_.play_pending();
  if (title_note_ends_) end_title_note(std::chrono::steady_clock::now());

  const bool attached = handover_.attached();
  const ChangedRows changed = handover_.take(shown_, &taken_columns_);
  const bool taken = !changed.empty();
  if (attached && !changed.empty()) {
    showing_picture_ = true;
    window_.set_picture(&shown_, changed, &taken_columns_);
    dirty_ = true;
    if (recording_.active()) {
      note_recording(recording_.add(shown_.data(), LiveRecording::Clock::now()));
    }
  }
  if (!attached && showing_picture_) {
    showing_picture_ = false;
    window_.set_picture(nullptr, ChangedRows::all(screen_height_px));
    dirty_ = true;
  }
  for (int y = changed.first; y < changed.end; ++y) {
    taken_columns_.rows[static_cast<std::size_t>(y)] = 0;
  }
  handover_.request();

  if (dirty_) {
    present_frame();
    dirty_ = false;
    ++presented_;
    if (observer_) observer_->frame_presented();
  }
  return taken || !attached;
}

void WindowLoop::present_frame() {
  window_.render();
  window_.present();
}

void WindowLoop::run(const std::atomic<bool>& finished, const std::function<bool()>& showing,
                     ProgramTurns* turns) {
  if (turns) {
    run_in_turns(finished, showing, *turns);
    return;
  }
  using clock = std::chrono::steady_clock;
  const auto period = std::chrono::nanoseconds(1'000'000'000 / window_.refresh_hz());
  auto next_tick = clock::now();
  int idle_ticks = 0;
  while (!finished.load(std::memory_order_acquire)) {
    const bool shown = !showing || showing();
    const auto now = clock::now();
    if (now >= next_tick) {
      idle_ticks = shown && tick() ? 0 : idle_ticks + 1;
      const auto after = clock::now();
      next_tick += period;
      // A tick slower than the display's frame (software rendering on a
      // busy machine), or the first after a rest: the next one comes half a
      // frame after this one ended, leaving time for the events and the
      // program's thread; the pictures drawn meanwhile are dropped, as the
      // next tick takes only the latest.
      if (next_tick < after) next_tick = after + period / 2;
      continue;
    }
    // Until the next tick, or resting, until an event or to look again now
    // and then.
    const bool resting = idle_ticks >= rest_after_idle_ticks;
    wait_for_events(resting ? now + rest_check_ : next_tick, now);
    if (events_came_) idle_ticks = 0;
  }
  stop_recording();
}

void WindowLoop::run_in_turns(const std::atomic<bool>& finished,
                              const std::function<bool()>& showing, ProgramTurns& turns) {
  using clock = std::chrono::steady_clock;
  const auto period = std::chrono::nanoseconds(1'000'000'000 / window_.refresh_hz());
  auto last_tick = clock::now() - 2 * period;
  int idle_ticks = 0;
  // The program never runs while the loop does: the picture comes
  // straight into the one shown.
  handover_.deliver_into(&shown_);
  while (!finished.load(std::memory_order_acquire)) {
    const bool shown = !showing || showing();
    bool ran = false;
    if (clock::now() >= turns.next_turn()) {
      turns.run_turn();
      ran = true;
      if (finished.load(std::memory_order_acquire)) break;
    }
    // The picture right after the program's turn that drew it, at the
    // display's rate at most (a little early is fine: the frames' own
    // clock and the display's are never quite in step); without turns, the
    // loop's own chores (a stop signal, the bell, a note's end, the window
    // drawn again) every other frame of the display, or every rest_check
    // while nothing changes.
    const bool resting = idle_ticks >= rest_after_idle_ticks;
    const auto since = clock::now() - last_tick;
    if ((ran && since >= period * 3 / 4) || (!resting && since >= 2 * period) ||
        (resting && since >= rest_check_) || (dirty_ && since >= period / 2)) {
      idle_ticks = shown && tick() ? 0 : idle_ticks + 1;
      last_tick = clock::now();
    }
    const auto now = clock::now();
    auto wake = resting ? last_tick + rest_check_ : last_tick + 2 * period;
    if (dirty_) wake = std::min(wake, last_tick + period / 2);
    wake = std::min(wake, turns.next_turn());
    if (wake <= now) {
      // No time to wait (a program that never waits): the events that came
      // meanwhile, and on.
      if (pump_events()) idle_ticks = 0;
      continue;
    }
    wait_for_events(wake, now);
    if (events_came_) idle_ticks = 0;
  }
  handover_.deliver_into(nullptr);
  stop_recording();
}

void WindowLoop::wait_for_events(std::chrono::steady_clock::time_point until,
                                 std::chrono::steady_clock::time_point now) {
  // Waiting takes every event that came meanwhile first, so each tick,
  // however slow, is followed by the events; the wait is rounded up to
  // whole milliseconds, so that the loop wakes once rather than once early
  // and again for the rest.
  events_came_ = false;
  const auto wait_ms = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
  const int timeout = wait_ms < 1 ? 1 : wait_ms > 60'000 ? 60'000 : static_cast<int>(wait_ms);
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, timeout) != 0) {
    handle_event(event);
    // The rest of a burst of events at once.
    pump_events();
    events_came_ = true;
  }
}

}  // namespace vtx
