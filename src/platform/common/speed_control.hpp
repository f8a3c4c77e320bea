// The frame speed shared between a threaded host's main thread, where the
// speed keys are pressed and the speed is shown, and the program's thread,
// where the frames are paced.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#include "platform/common/host_settings.hpp"

namespace vtx {

// The speed keys: Ctrl+F11, Ctrl+F12 and Ctrl+F10 (back to the speed set
// at start).
enum class SpeedStep : std::uint8_t { Slower, Faster, Initial };

// "60 frames/s", or "max" when unpaced.
std::string speed_text(FrameSpeed speed);

class SpeedControl {
 public:
  using Steady = std::chrono::steady_clock;

  explicit SpeedControl(FrameSpeed speed);

  // --- main thread ---
  FrameSpeed speed() const {
    return FrameSpeed{frames_per_second_.load(std::memory_order_relaxed)};
  }
  // Halves or doubles the speed (see FramePacer::slower and faster), or
  // sets the speed it was made with again; from max, halving starts from
  // the rate measured since the speed was last set. Returns the new speed.
  FrameSpeed step(SpeedStep step);

  // --- program thread ---
  // Counts a frame (a key poll) for the measured rate.
  void count_frame() { frames_.fetch_add(1, std::memory_order_relaxed); }
  // The speed the pacer should have now.
  FrameSpeed wanted() const { return speed(); }

 private:
  const FrameSpeed initial_;
  std::atomic<std::uint32_t> frames_per_second_;
  std::atomic<std::uint64_t> frames_{0};
  // When the speed was last set, and the frame count then (main thread).
  Steady::time_point set_time_ = Steady::now();
  std::uint64_t frames_at_set_ = 0;
};

}  // namespace vtx
