// The page's rhythm of drawing and yielding.
#include "platform/web/page_rhythm.hpp"

#include <algorithm>
#include <cmath>

namespace vtx {

namespace {

// The display's frame time, which a brief yield need not show faster.
constexpr double display_frame_ms = 1000.0 / 60.0;

}  // namespace

PageRhythm::PageRhythm(web::FrameSpeed speed, PageRun run, double now_ms)
    : speed_(run == PageRun::Scripted ? web::FrameSpeed{0} : speed),
      run_(run),
      slice_start_ms_(now_ms) {}

PageStep PageRhythm::slice_step(double now_ms) const {
  return now_ms - slice_start_ms_ >= slice_ms ? PageStep::YieldBriefly : PageStep::Continue;
}

PageStep PageRhythm::frame_drawn(double now_ms) {
  ++frames_drawn_;
  if (speed_.unpaced()) return slice_step(now_ms);
  ++frames_;
  if (frames_ >= due_ || now_ms - slice_start_ms_ >= paced_slice_ms) {
    return PageStep::AwaitAnimationFrame;
  }
  return PageStep::Continue;
}

PageStep PageRhythm::key_poll_empty(double now_ms) {
  if (run_ == PageRun::Scripted) return slice_step(now_ms);
  // Polls with no frame between them are a loop that waits for a key.
  const bool waiting = frames_drawn_ == frames_at_empty_poll_;
  frames_at_empty_poll_ = frames_drawn_;
  if (!waiting) return speed_.unpaced() ? slice_step(now_ms) : PageStep::Continue;
  restart_pacing_ = true;
  return PageStep::AwaitAnimationFrame;
}

void PageRhythm::key_wait_empty() {
  restart_pacing_ = true;
}

void PageRhythm::resumed(double now_ms, PageStep after) {
  slice_start_ms_ = now_ms;
  if (speed_.unpaced() || after != PageStep::AwaitAnimationFrame) return;
  const double frame_ms = 1000.0 / speed_.frames_per_second;
  if (restart_pacing_) {
    // One frame is due now, the next one a frame's time later.
    origin_ms_ = now_ms - static_cast<double>(frames_ + 1) * frame_ms;
    restart_pacing_ = false;
  }
  // Half a frame of leeway: animation frames come at the display's rate,
  // with a little jitter around it.
  const double due = std::floor((now_ms - origin_ms_) / frame_ms + 0.5);
  const auto due_frames = static_cast<std::uint64_t>(std::max(due, 0.0));
  // Frames missed beyond a tenth of a second are dropped, not run later.
  const std::uint64_t backlog_limit = std::max<std::uint64_t>(2, speed_.frames_per_second / 10);
  if (due_frames > frames_ + backlog_limit) {
    origin_ms_ = now_ms - static_cast<double>(frames_ + backlog_limit) * frame_ms;
    due_ = frames_ + backlog_limit;
  } else {
    due_ = due_frames;
  }
}

bool PageRhythm::show_before_brief_yield(double now_ms) const {
  return now_ms - shown_ms_ >= display_frame_ms;
}

}  // namespace vtx
