// The page's rhythm of drawing and yielding.
#include "platform/web/page_rhythm.hpp"

#include <algorithm>
#include <cmath>

namespace vtx {

namespace {

// The display's frame time, which a brief yield need not show faster.
constexpr double display_frame_ms = 1000.0 / 60.0;

}  // namespace

PageRhythm::PageRhythm(FrameSpeed speed, PageRun run, double now_ms, double slice_length_ms)
    : run_(run),
      slice_length_ms_(slice_length_ms),
      initial_speed_(speed),
      pacer_(run == PageRun::Scripted ? FrameSpeed{0} : speed,
             [this] {
               return FramePacer::Nanoseconds(
                   static_cast<std::int64_t>(std::llround(clock_ms_ * 1e6)));
             }),
      slice_start_ms_(now_ms),
      frame_time_ms_(now_ms),
      speed_set_ms_(now_ms) {}

PageStep PageRhythm::slice_step(double now_ms) const {
  return now_ms - slice_start_ms_ >= slice_length_ms_ ? PageStep::YieldBriefly : PageStep::Continue;
}

void PageRhythm::begin_frame(double time_ms) {
  clock_ms_ = time_ms;
  pacer_.frame_begins();
  const FramePacer::Nanoseconds frame_period(1'000'000'000 / speed().frames_per_second);
  if (pacer_.wait() >= frame_period) {
    // The schedule started again with this frame. Animation frames come at
    // the display's rate; a schedule started at one would have its frames
    // fall due right on the later ones when the speed is a multiple or a
    // fraction of that rate, and jitter would decide between two counts.
    // Started a quarter of a display frame (or of a frame, when shorter)
    // earlier, the animation frames sample it between its frames.
    const double frame_ms = 1000.0 / speed().frames_per_second;
    clock_ms_ = time_ms - 0.25 * std::min(display_frame_ms, frame_ms);
    pacer_.restart();
    pacer_.frame_begins();
    clock_ms_ = time_ms;
  }
}

PageStep PageRhythm::frame_drawn(double now_ms) {
  ++frames_drawn_;
  if (speed().unpaced()) return slice_step(now_ms);
  if (now_ms - slice_start_ms_ >= paced_slice_ms) return PageStep::AwaitAnimationFrame;
  clock_ms_ = schedule_ms(now_ms);
  if (pacer_.wait() > FramePacer::Nanoseconds(0)) return PageStep::AwaitAnimationFrame;
  begin_frame(clock_ms_);
  return PageStep::Continue;
}

PageStep PageRhythm::key_poll_empty(double now_ms) {
  if (run_ == PageRun::Scripted) return slice_step(now_ms);
  // Polls with no frame between them are a loop that waits for a key.
  const bool waiting = frames_drawn_ == frames_at_empty_poll_;
  frames_at_empty_poll_ = frames_drawn_;
  if (!waiting) return speed().unpaced() ? slice_step(now_ms) : PageStep::Continue;
  pacer_.restart();
  return PageStep::AwaitInput;
}

void PageRhythm::key_wait_empty() {
  pacer_.restart();
}

bool PageRhythm::resumed(PageStep after, double now_ms, double frame_ms) {
  slice_start_ms_ = now_ms;
  frame_time_ms_ = frame_ms;
  if (speed().unpaced() || after == PageStep::YieldBriefly || after == PageStep::Continue) {
    return true;
  }
  clock_ms_ = frame_ms;
  if (pacer_.wait() > FramePacer::Nanoseconds(0)) return false;
  begin_frame(frame_ms);
  return true;
}

bool PageRhythm::show_before_brief_yield(double now_ms) const {
  return now_ms - shown_ms_ >= unpaced_show_ms;
}

FrameSpeed PageRhythm::step_speed(SpeedStep step, double now_ms) {
  if (run_ == PageRun::Scripted) return speed();
  std::optional<double> measured;
  if (now_ms > speed_set_ms_) {
    measured = static_cast<double>(frames_drawn_ - frames_at_speed_set_) * 1000.0 /
               (now_ms - speed_set_ms_);
  }
  const FrameSpeed next = step == SpeedStep::Initial  ? initial_speed_
                          : step == SpeedStep::Faster ? FramePacer::faster(speed())
                                                      : FramePacer::slower(speed(), measured);
  pacer_.set_speed(next);
  frames_at_speed_set_ = frames_drawn_;
  speed_set_ms_ = now_ms;
  return next;
}

}  // namespace vtx
