// The program-wide objects the main flow works on: made once for a run by
// the run layer above and handed down explicitly, so that a test can make a
// fresh set.
#pragma once

#include "app/animation_state.hpp"
#include "app/call_site.hpp"
#include "app/run_observer.hpp"
#include "console/console.hpp"
#include "console/keyboard.hpp"
#include "gfx/graphics_screen.hpp"
#include "runtime/host.hpp"
#include "runtime/random_generator.hpp"

namespace vtx {

struct ProgramParts {
  explicit ProgramParts(const Platform& host)
      : platform(host), console(screen.canvas, host.bell), keyboard(host.keys, host.streams) {}

  Platform platform;
  GraphicsScreen screen;
  Console console;
  Keyboard keyboard;
  RandomGenerator random;
  AnimationState animation;
  CallSites call_sites;
  RunObserver* observer = nullptr;
};

}  // namespace vtx
