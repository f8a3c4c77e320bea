// The program-wide objects of one run, created once at start-up and handed
// down explicitly, so that a test can make a fresh set.
#pragma once

#include <cstdint>

#include "app/animation_state.hpp"
#include "console/console.hpp"
#include "console/keyboard.hpp"
#include "gfx/graphics_screen.hpp"
#include "runtime/host.hpp"
#include "runtime/random_generator.hpp"

namespace vtx {

// What start_program records for the end.
struct StartupState {
  bool input_is_console = true;
  bool output_is_console = true;
  std::uint16_t display_mode = 0;  // the text mode the host showed at start
};

// Watches the frame loop from outside (the simulator, benchmarks). frame is
// the number of frames run since start-up, 0 right after start-up.
class RunObserver {
 public:
  virtual ~RunObserver() = default;
  virtual void frame_begins(std::uint64_t frame) = 0;
  virtual void frame_drawn(std::uint64_t frame) = 0;
  // A host that shows the picture presented it once more; called on the
  // host's presenting thread, not the program's.
  virtual void frame_presented() {}
};

struct RunContext {
  explicit RunContext(const Platform& host)
      : platform(host), console(screen.canvas, host.bell), keyboard(host.keys, host.streams) {}

  Platform platform;
  StartupState startup;
  GraphicsScreen screen;
  Console console;
  Keyboard keyboard;
  RandomGenerator random;
  AnimationState animation;
  RunObserver* observer = nullptr;
};

}  // namespace vtx
