// The shared frame speed and its keys.
#include "platform/common/speed_control.hpp"

#include <optional>

#include "platform/common/frame_pacer.hpp"

namespace vtx {

std::string speed_text(FrameSpeed speed) {
  if (speed.unpaced()) return "max";
  return std::to_string(speed.frames_per_second) + " frames/s";
}

SpeedControl::SpeedControl(FrameSpeed speed)
    : initial_(speed), frames_per_second_(speed.frames_per_second) {}

// Only the main thread stores the speed, so a separate load and store lose no update. Relaxed
// order is enough, as no other data depends on the number.
FrameSpeed SpeedControl::step(SpeedStep step) {
  const FrameSpeed now = speed();
  const Steady::time_point time = Steady::now();
  const std::uint64_t frames = frames_.load(std::memory_order_relaxed);
  FrameSpeed next = now;
  if (step == SpeedStep::Initial) {
    next = initial_;
  } else if (step == SpeedStep::Faster) {
    next = FramePacer::faster(now);
  } else {
    std::optional<double> measured;
    const double seconds = std::chrono::duration<double>(time - set_time_).count();
    // Under 0.1 s the rate would be too rough, or a division by zero, so none is passed. 90 frames
    // in 0.5 s give 180.
    if (seconds >= 0.1) measured = static_cast<double>(frames - frames_at_set_) / seconds;
    next = FramePacer::slower(now, measured);
  }
  frames_per_second_.store(next.frames_per_second, std::memory_order_relaxed);
  // Every step starts a new measurement, even one that leaves the speed unchanged.
  set_time_ = time;
  frames_at_set_ = frames;
  return next;
}

}  // namespace vtx
