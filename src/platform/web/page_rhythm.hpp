// When a program running in a web page lets the browser have its turn.
// A page's program runs on one thread of the browser (the page's worker,
// or the page's own): it must give the browser back control now and then,
// to show the picture and to take the keys. The page loop asks this plain
// arithmetic, with the time passed in, at every frame drawn and at every
// key poll that finds no key.
//
// Paced (1 to 1000000 frames a second): at every animation frame of the
// browser the frames that the frame schedule (FramePacer) has due by then
// run, and the page waits for the next animation frame. A wait for a key
// (a prompt, a pause) waits for the page's next key event, with no work at
// animation frames meanwhile, and starts the schedule again, and a page
// that fell behind (a hidden tab, a slow machine) drops the frames it
// missed instead of running them in a burst. Unpaced ("max") and scripted
// runs draw for a slice of time, then yield only briefly, showing the
// picture 25 times a second.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/common/frame_pacer.hpp"
#include "platform/common/host_settings.hpp"
#include "platform/common/speed_control.hpp"

namespace vtx {

enum class PageStep : std::uint8_t {
  Continue,             // run on
  AwaitAnimationFrame,  // show the picture, then wait for the next animation frame
  AwaitInput,           // show the picture, wait for the page's next key, then as above
  YieldBriefly,         // let the browser handle what waits, then run on at once
};

enum class PageRun : std::uint8_t {
  Interactive,  // the user's keys; the page's speed
  Scripted,     // the test parameter's keys, unpaced
};

class PageRhythm {
 public:
  // A slice of drawing between two yields of an unpaced run, on the page's
  // own thread, where the browser needs its turns often.
  static constexpr double slice_ms = 10.0;
  // In the page's worker only the page's messages wait for a yield, and a
  // yield costs more there (half a millisecond, a whole one after the
  // picture was shown, when the canvas's frame goes to the compositor):
  // longer slices, 50 a second.
  static constexpr double worker_slice_ms = 20.0;
  // An unpaced run shows its picture 25 times a second: as smooth as a
  // run of tens of thousands of frames between two pictures can look.
  // Each show, scaled to the canvas, costs about 2 ms: 50 a second took a
  // tenth of the drawing's time.
  static constexpr double unpaced_show_ms = 40.0;
  // The longest a paced run draws before it waits, however many frames
  // are due: a speed the machine cannot reach must not freeze the page.
  static constexpr double paced_slice_ms = 12.0;

  // slice_length_ms: slice_ms, or worker_slice_ms in a worker.
  PageRhythm(FrameSpeed speed, PageRun run, double now_ms, double slice_length_ms = slice_ms);
  // The frame schedule reads this object's clock.
  ~PageRhythm() = default;
  PageRhythm(const PageRhythm&) = delete;
  PageRhythm& operator=(const PageRhythm&) = delete;

  // The program has drawn a frame.
  PageStep frame_drawn(double now_ms);
  // A key poll found no key waiting.
  PageStep key_poll_empty(double now_ms);
  // A wait for a key found none: the page waits for its next key.
  void key_wait_empty();
  // The program took a key: the next empty poll is no wait yet (a line
  // editor polls once, draws its cursor, then waits).
  void key_taken() { frames_at_empty_poll_ = UINT64_MAX; }
  // The page has given the browser its turn (after the step it was given;
  // after an animation frame, frame_ms is that frame's time, which comes a
  // little before now; a wait for input ends at an animation frame too):
  // true when the program may run on, false when it
  // must wait for the next animation frame (a paced run with no frame due
  // yet).
  bool resumed(PageStep after, double now_ms, double frame_ms);

  // Whether the picture should be shown before a brief yield: once in
  // unpaced_show_ms.
  bool show_before_brief_yield(double now_ms) const;
  void shown(double now_ms) { shown_ms_ = now_ms; }

  FrameSpeed speed() const { return pacer_.speed(); }
  // The frames drawn since the run started.
  std::uint64_t frames_drawn() const { return frames_drawn_; }
  // The speed keys: a step slower or faster (from max, below the rate
  // measured since the speed was last set), or the speed the page started
  // with. A scripted run keeps its own.
  FrameSpeed step_speed(SpeedStep step, double now_ms);

 private:
  PageStep slice_step(double now_ms) const;
  // The next frame begins at the animation frame of time_ms.
  void begin_frame(double time_ms);

  PageRun run_;
  double slice_length_ms_;
  FrameSpeed initial_speed_;
  double clock_ms_ = 0;  // what the frame schedule reads
  FramePacer pacer_;
  double slice_start_ms_;
  // The frame schedule's time: the animation frame's, and the time drawn
  // since (without the browser's delay before the page's turn, which would
  // only add jitter).
  double schedule_ms(double now_ms) const { return frame_time_ms_ + (now_ms - slice_start_ms_); }
  double frame_time_ms_;  // the animation frame the frames now run for
  double shown_ms_ = -1e9;
  // Key polls: the frame count at the last empty poll (UINT64_MAX: a key
  // was taken since).
  std::uint64_t frames_drawn_ = 0;
  std::uint64_t frames_at_empty_poll_ = UINT64_MAX;
  // For the rate measured at max.
  std::uint64_t frames_at_speed_set_ = 0;
  double speed_set_ms_;
};

}  // namespace vtx
