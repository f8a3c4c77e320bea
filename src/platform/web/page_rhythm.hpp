// When a program running in a web page lets the browser have its turn.
// A page's program runs on the browser's one thread: it must give the
// browser back control now and then, to show the picture and to take the
// keys. The page loop asks this plain arithmetic, with the time passed in,
// at every frame drawn and at every key poll that finds no key.
//
// Paced (1 to 1000000 frames a second): at every animation frame of the
// browser the frames that are due by then run, and the page waits for the
// next animation frame. A wait for a key does not count: the frames start
// again from the next animation frame, and a page that fell behind (a
// hidden tab, a slow machine) drops the frames it missed instead of
// running them in a burst. Unpaced ("max") and scripted runs draw for a
// slice of time, then yield only briefly, showing the picture at most once
// per display frame.
#pragma once

#include <cstdint>

#include "platform/web/frame_speed.hpp"

namespace vtx {

enum class PageStep : std::uint8_t {
  Continue,             // run on
  AwaitAnimationFrame,  // show the picture, then wait for the next animation frame
  YieldBriefly,         // let the browser handle what waits, then run on at once
};

enum class PageRun : std::uint8_t {
  Interactive,  // the user's keys; the page's speed
  Scripted,     // the test parameter's keys, unpaced
};

class PageRhythm {
 public:
  // A slice of drawing between two yields of an unpaced run.
  static constexpr double slice_ms = 10.0;
  // The longest a paced run draws before it waits, however many frames
  // are due: a speed the machine cannot reach must not freeze the page.
  static constexpr double paced_slice_ms = 12.0;

  PageRhythm(web::FrameSpeed speed, PageRun run, double now_ms);

  // The program has drawn a frame.
  PageStep frame_drawn(double now_ms);
  // A key poll found no key waiting.
  PageStep key_poll_empty(double now_ms);
  // A wait for a key found none: the page waits for an animation frame.
  void key_wait_empty();
  // The program runs again after the step it was given.
  void resumed(double now_ms, PageStep after);

  // Whether the picture should be shown before a brief yield: not more
  // often than the display can show it.
  bool show_before_brief_yield(double now_ms) const;
  void shown(double now_ms) { shown_ms_ = now_ms; }

 private:
  PageStep slice_step(double now_ms) const;

  web::FrameSpeed speed_;
  PageRun run_;
  double slice_start_ms_;
  double shown_ms_ = -1e9;
  // Paced runs: frame number `frames_` is due at origin + frames_ / speed.
  double origin_ms_ = 0;
  std::uint64_t frames_ = 0;
  std::uint64_t due_ = 0;  // frames due by the current animation frame
  bool restart_pacing_ = true;
  // Key polls: the frame count at the last empty poll.
  std::uint64_t frames_drawn_ = 0;
  std::uint64_t frames_at_empty_poll_ = UINT64_MAX;
};

}  // namespace vtx
