// The watcher of the frame loop from outside (the simulator, benchmarks,
// hosts that pace or show the frames).
#pragma once

#include <cstdint>

namespace vtx {

// frame is the number of frames run since start-up, 0 right after start-up.
class RunObserver {
 public:
  virtual ~RunObserver() = default;
  virtual void frame_begins(std::uint64_t frame) = 0;
  virtual void frame_drawn(std::uint64_t frame) = 0;
  // A host that shows the picture presented it once more; called on the
  // host's presenting thread, not the program's.
  virtual void frame_presented() {}
};

}  // namespace vtx
