// The page loop: at every frame drawn and every key poll that finds no
// key, it asks the page's rhythm whether to give the browser its turn, and
// then shows the picture and waits, or yields briefly.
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
  // A wait for a key found none: waits for the next animation frame.
  void key_wait_empty();

 private:
  void take(PageStep step);

  PageRhythm& rhythm_;
  WebDisplay& display_;
  RunObserver* script_;
};

}  // namespace vtx
