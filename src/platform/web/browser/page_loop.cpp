// The page loop.
#include "platform/web/browser/page_loop.hpp"

#include "platform/web/browser/page_bridge.hpp"

namespace vtx {

void PageLoop::frame_begins(std::uint64_t frame) {
  if (script_) script_->frame_begins(frame);
}

void PageLoop::frame_drawn(std::uint64_t frame) {
  if (script_) script_->frame_drawn(frame);
  take(rhythm_.frame_drawn(rhythm_now_ms()));
}

void PageLoop::key_poll_empty() {
  take(rhythm_.key_poll_empty(rhythm_now_ms()));
}

void PageLoop::key_wait_empty() {
  rhythm_.key_wait_empty();
  take(PageStep::AwaitInput);
}

double PageLoop::rhythm_now_ms() {
  if (!rhythm_.speed().unpaced() || ++reads_skipped_ >= clock_stride) {
    reads_skipped_ = 0;
    last_now_ms_ = page::now_ms();
  }
  return last_now_ms_;
}

void PageLoop::take(PageStep step) {
  switch (step) {
    case PageStep::Continue:
      return;
    case PageStep::AwaitInput:
    case PageStep::AwaitAnimationFrame:
      display_.present();
      rhythm_.shown(page::now_ms());
      // A prompt rests until a key comes, then goes on at the display's
      // next frame as the frames do.
      if (step == PageStep::AwaitInput) page::await_input();
      // A slow speed draws no frame at some animation frames.
      for (;;) {
        const double frame_ms = page::await_animation_frame();
        const double now = page::now_ms();
        last_now_ms_ = now;
        reads_skipped_ = 0;
        if (rhythm_.resumed(step, now, frame_ms)) return;
      }
    case PageStep::YieldBriefly: {
      const double now = page::now_ms();
      if (rhythm_.show_before_brief_yield(now)) {
        display_.present();
        rhythm_.shown(now);
      }
      page::yield_briefly();
      break;
    }
  }
  const double now = page::now_ms();
  last_now_ms_ = now;
  reads_skipped_ = 0;
  rhythm_.resumed(step, now, now);
}

}  // namespace vtx
