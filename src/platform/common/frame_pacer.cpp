// The frame schedule's arithmetic.
#include "platform/common/frame_pacer.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace vtx {

namespace {
constexpr std::int64_t nanoseconds_per_second = 1000000000;

// The speeds the speed keys step through: 60 halved, rounded to the
// nearest, down to 1, and doubled up to the last below 1,000,000, so that
// halving and doubling always come back to 60.
constexpr std::array<std::uint32_t, 21> speed_steps = {
    1,    2,    4,    8,     15,    30,    60,     120,    240,    480,   960,
    1920, 3840, 7680, 15360, 30720, 61440, 122880, 245760, 491520, 983040};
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
  // The rate to go below: at max the one measured there (none measured:
  // above every step).
  const double from = !speed.unpaced() ? static_cast<double>(speed.frames_per_second)
                      : measured_rate  ? *measured_rate
                                       : static_cast<double>(speed_steps.back()) + 1.0;
  const auto below =
      std::find_if(speed_steps.rbegin(), speed_steps.rend(),
                   [from](std::uint32_t step) { return static_cast<double>(step) < from; });
  return FrameSpeed{below == speed_steps.rend() ? speed_steps.front() : *below};
}

FrameSpeed FramePacer::faster(FrameSpeed speed) {
  if (speed.unpaced()) return speed;
  const auto* const above =
      std::upper_bound(speed_steps.begin(), speed_steps.end(), speed.frames_per_second);
  return FrameSpeed{above == speed_steps.end() ? 0 : *above};
}

}  // namespace vtx
