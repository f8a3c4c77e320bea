// The frame speed of the interactive hosts: when the next frame may begin.
// Plain arithmetic on an injected clock, with no threads and no sleeping,
// so that every host (threaded or one that yields to a browser) decides
// for itself how to wait.
//
// A frame is due at a fixed schedule: frame k after the schedule's start
// is due k / speed seconds later, computed from the start each time, so
// that rounding never adds up (no drift). A frame that begins late by more
// than catch_up_limit (a stalled or suspended process, a window being
// dragged) starts the schedule again from now instead of running the
// missed frames in a burst. A frame that begins early (a key arrived
// during the wait) starts it again from now too.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/common/host_settings.hpp"

namespace vtx {

class FramePacer {
 public:
  using Nanoseconds = std::chrono::nanoseconds;
  // The time since a fixed start; never goes back.
  using ClockReading = std::function<Nanoseconds()>;

  // How late a frame may begin and still be on the schedule: at least one
  // frame, and at least this long, so that coarse sleeps at high speeds
  // keep the rate.
  static constexpr Nanoseconds min_catch_up_limit = std::chrono::milliseconds(20);

  FramePacer(FrameSpeed speed, ClockReading now);

  FrameSpeed speed() const { return speed_; }
  // A new speed; the schedule starts again with the next frame.
  void set_speed(FrameSpeed speed);

  // How long until the next frame may begin: zero when it may begin now,
  // and always when unpaced.
  Nanoseconds wait() const;
  // A frame begins now.
  void frame_begins();
  // After a wait that was no frame (for a key, for input): the next frame
  // may begin at once, and the schedule starts again from it.
  void restart() { started_ = false; }

  Nanoseconds catch_up_limit() const;

  // The steps of the speed keys, through the doublings and halvings of
  // 60: 1, 2, 4, 8, 15, 30, 60, 120, ..., 983,040, then "max". Slower is
  // the step below the speed (down to 1), faster the step above it; a
  // speed between steps (set at start) goes to its neighbouring step.
  // "max" slows to the step below the rate measured at max (983,040 when
  // none was measured).
  static FrameSpeed slower(FrameSpeed speed, std::optional<double> measured_rate);
  static FrameSpeed faster(FrameSpeed speed);

 private:
  // When frame `frames` after the schedule's start is due.
  Nanoseconds due(std::uint64_t frames) const;

  FrameSpeed speed_;
  ClockReading now_;
  bool started_ = false;
  Nanoseconds start_{0};
  std::uint64_t frames_ = 0;  // frames begun since start_
};

}  // namespace vtx
