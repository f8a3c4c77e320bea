// The frame schedule's arithmetic.
#include "platform/common/frame_pacer.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vtx {

namespace {
constexpr std::uint32_t fastest_paced = 1000000;
constexpr std::int64_t nanoseconds_per_second = 1000000000;
}  // namespace

FramePacer::FramePacer(FrameSpeed speed, ClockReading now) : speed_(speed), now_(std::move(now)) {}

void FramePacer::set_speed(FrameSpeed speed) {
  speed_ = speed;
  started_ = false;
}

FramePacer::Nanoseconds FramePacer::due(std::uint64_t frames) const {
  const std::uint64_t fps = speed_.frames_per_second;
  // Whole seconds and the rest apart, so that the product stays small.
  const std::uint64_t seconds = frames / fps;
  const std::uint64_t rest = frames % fps;
  return start_ + Nanoseconds(static_cast<std::int64_t>(seconds) * nanoseconds_per_second +
                              static_cast<std::int64_t>(rest * nanoseconds_per_second / fps));
}

FramePacer::Nanoseconds FramePacer::catch_up_limit() const {
  if (speed_.unpaced()) return Nanoseconds::max();
  return std::max(min_catch_up_limit,
                  Nanoseconds(nanoseconds_per_second / speed_.frames_per_second));
}

FramePacer::Nanoseconds FramePacer::wait() const {
  if (speed_.unpaced() || !started_) return Nanoseconds(0);
  return std::max(Nanoseconds(0), due(frames_) - now_());
}

void FramePacer::frame_begins() {
  if (speed_.unpaced()) return;
  const Nanoseconds now = now_();
  if (started_) {
    const Nanoseconds lateness = now - due(frames_);
    if (lateness >= Nanoseconds(0) && lateness <= catch_up_limit()) {
      ++frames_;
      // Moves the start on by whole seconds, so that frames_ stays small.
      if (frames_ >= speed_.frames_per_second) {
        frames_ -= speed_.frames_per_second;
        start_ += std::chrono::seconds(1);
      }
      return;
    }
  }
  // The first frame, or one early or far behind: the schedule starts now.
  started_ = true;
  start_ = now;
  frames_ = 1;
}

FrameSpeed FramePacer::slower(FrameSpeed speed, std::optional<double> measured_rate) {
  if (speed.unpaced()) {
    const double half = measured_rate ? std::floor(*measured_rate / 2.0) : double{fastest_paced};
    return FrameSpeed{static_cast<std::uint32_t>(std::clamp(half, 1.0, double{fastest_paced}))};
  }
  return FrameSpeed{std::max<std::uint32_t>(1, speed.frames_per_second / 2)};
}

FrameSpeed FramePacer::faster(FrameSpeed speed) {
  if (speed.unpaced()) return speed;
  const std::uint64_t doubled = std::uint64_t{speed.frames_per_second} * 2;
  if (doubled > fastest_paced) return FrameSpeed{0};
  return FrameSpeed{static_cast<std::uint32_t>(doubled)};
}

}  // namespace vtx
