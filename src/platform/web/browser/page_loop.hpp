// The page loop: at every frame drawn and every key poll that finds no
// key, it asks the page's rhythm whether to give the browser its turn, and
// then shows the picture and waits (for an animation frame, or at a prompt
// for the next key), or yields briefly.
#pragma once

#include "app/run_observer.hpp"
#include "platform/web/browser/web_display.hpp"
#include "platform/web/page_rhythm.hpp"

namespace vtx {

class PageLoop final : public RunObserver {
 public:
  // script, when given, watches the frames first (a scripted run's keys
  // and its stop).
  PageLoop(PageRhythm& rhythm, WebDisplay& display, RunObserver* script)
      : rhythm_(rhythm), display_(display), script_(script) {}

  void frame_begins(std::uint64_t frame) override;
  void frame_drawn(std::uint64_t frame) override;

  void key_poll_empty();
  void key_taken() { rhythm_.key_taken(); }
  // A wait for a key found none: waits for the page's next key.
  void key_wait_empty();

  // An unpaced run reads the browser's clock at every this many frames and
  // polls: a read is a call out to the page's script, which costs about a
  // tenth of a frame, and a slice may end that much later (at full speed,
  // well under a millisecond).
  static constexpr int clock_stride = 128;

 private:
  void take(PageStep step);
  // The browser's clock for the rhythm's questions (see clock_stride).
  double rhythm_now_ms();

  PageRhythm& rhythm_;
  WebDisplay& display_;
  RunObserver* script_;
  double last_now_ms_ = 0;
  int reads_skipped_ = clock_stride;
};

}  // namespace vtx
