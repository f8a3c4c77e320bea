// The window's main loop on the process's main thread: it takes the
// window's events (keys into the key buffer, closing, focus, resizing, the
// window's own keys, among them the speed keys), and at the display's rate asks the program's
// thread for the picture and presents it when it changed.
#pragma once

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/run_observer.hpp"
#include "gfx/graphics_screen.hpp"
#include "platform/common/host_settings.hpp"
#include "platform/common/key_buffer.hpp"
#include "platform/common/key_translation.hpp"
#include "platform/common/loop_keys.hpp"
#include "platform/common/picture_handover.hpp"
#include "platform/common/program_turns.hpp"
#include "platform/common/speed_control.hpp"
#include "platform/record/live_recording.hpp"
#include "platform/sdl/bell_sound.hpp"
#include "platform/sdl/picture_window.hpp"

namespace vtx {

class WindowLoop {
 public:
  virtual ~WindowLoop() = default;
  // While nothing changes (a prompt waiting for its key) the loop rests:
  // after this many ticks with no new picture and no event, it sleeps until
  // an event comes (a key ends the rest at once), looking for a new
  // picture, a stop signal or the program's end every rest_check_ms (or
  // as set_rest_check says).
  static constexpr int rest_after_idle_ticks = 30;
  static constexpr int rest_check_ms = 200;
  void set_rest_check(std::chrono::milliseconds every) { rest_check_ = every; }

  // program names the files saved and begins every note on standard error
  // ("vortenix-auto: screenshot saved as ...").
  WindowLoop(PictureWindow& window, PictureHandover& handover, KeyBuffer& keys, WindowBell& bell,
             SpeedControl& speed, const HostSettings& settings, std::string_view program)
      : window_(window),
        handover_(handover),
        keys_(keys),
        bell_(bell),
        loop_keys_(keys, bell, speed),
        settings_(settings),
        program_(program) {}

  void handle_event(const SDL_Event& event);
  // Handles every event waiting now; whether there was any.
  bool pump_events();
  // One presentation step: pending stop signals and bell rings, the
  // picture taken (and asked for again), presented when it changed.
  // Whether there may be more to take soon: false when nothing new was
  // taken while a picture is shown.
  bool tick();
  // Until finished becomes true: events as they come, a tick per frame of
  // the display, and the rest while nothing changes. showing, when given,
  // is asked at every pass of the loop whether the window is still there to
  // show the picture in (a window of another program may go away); once it
  // says no, the loop presents nothing more and only waits for the end.
  // With turns, the program's main flow runs in them on this thread: each
  // turn when it is due, and the picture it drew presented right after.
  void run(const std::atomic<bool>& finished, const std::function<bool()>& showing = {},
           ProgramTurns* turns = nullptr);

  // The display is gone: a recording going on is finished and saved,
  // without a word to the window, its outcome on standard error.
  void save_files_without_display();

  std::uint64_t presented_frames() const { return presented_; }
  // How long a note stays in the title (tests shorten it).
  static constexpr std::chrono::milliseconds default_title_note_time{4000};
  void set_title_note_time(std::chrono::milliseconds time) { title_note_time_ = time; }
  // Told of every presentation (benchmarks).
  void set_observer(RunObserver* observer) { observer_ = observer; }

 protected:
  // Draws and shows the frame (a test may make it slow).
  virtual void present_frame();

 private:
  void run_in_turns(const std::atomic<bool>& finished, const std::function<bool()>& showing,
                    ProgramTurns& turns);
  // Waits for the window's events until the time until (at least a
  // millisecond), handling those that come; events_came_ says whether any
  // did.
  void wait_for_events(std::chrono::steady_clock::time_point until,
                       std::chrono::steady_clock::time_point now);
  void key_down(const SDL_KeyboardEvent& event);
  void toggle_recording();
  // Ends a recording going on, saying where it went.
  void stop_recording();
  // Tells a failure of the recording, which is then over.
  void note_recording(const std::string& failure);
  // One line on standard error, after the program's name, and the same
  // in the title for a few seconds, the folder of the files left out:
  // started from a desktop entry, the program has no standard error to
  // show.
  void note(const std::string& text);
  // Puts the speed back into the title once a note's time is over.
  void end_title_note(std::chrono::steady_clock::time_point now);
  void push(const TranslatedKeys& keys);

  PictureWindow& window_;
  PictureHandover& handover_;
  KeyBuffer& keys_;
  WindowBell& bell_;
  LoopKeys loop_keys_;
  const HostSettings& settings_;
  std::string_view program_;
  std::chrono::milliseconds title_note_time_ = default_title_note_time;
  std::chrono::milliseconds rest_check_{rest_check_ms};
  std::optional<std::chrono::steady_clock::time_point> title_note_ends_;
  KeyTranslator translator_;
  Picture shown_{};
  ChangedColumns taken_columns_;  // of the rows last taken
  LiveRecording recording_;
  bool showing_picture_ = false;
  bool dirty_ = true;
  bool events_came_ = false;
  std::uint64_t presented_ = 0;
  RunObserver* observer_ = nullptr;
};

}  // namespace vtx
