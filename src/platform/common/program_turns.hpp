// The program's main flow as a fibre on the host's own thread, taking
// turns with the host's loop: the program runs until it waits (for its
// next frame, a key, input) or, when it never waits (a high speed), for a
// slice of time; the loop then shows the picture, takes the events and
// resumes the program when its wait is over or there is news for it (a
// key, a stop request, a new speed). One thread wakes once a frame, and
// the picture changes hands without a lock being waited for.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>

#include "platform/common/key_buffer.hpp"
#include "platform/common/program_fibre.hpp"

namespace vtx {

class ProgramTurns final : public KeyBuffer::Turns {
 public:
  using Steady = KeyBuffer::Steady;
  // How long a turn of a program that never waits lasts at the most.
  static constexpr auto slice = std::chrono::milliseconds(10);

  explicit ProgramTurns(std::function<void()> body) : fibre_(std::move(body)) {}

  // Host: runs the program until it waits or its slice is over; rethrows
  // what escapes the program.
  void run_turn();
  // Host: when the program's next turn is due (at once when there is
  // news; Steady::time_point::max() while it waits for news only).
  Steady::time_point next_turn() const {
    return news_.load(std::memory_order_acquire) ? Steady::time_point::min() : due_;
  }
  bool ended() const { return fibre_.ended(); }

  // --- KeyBuffer::Turns (the program) ---
  void give_back(Steady::time_point deadline) override;
  void pass() override;
  void news() override { news_.store(true, std::memory_order_release); }

 private:
  ProgramFibre fibre_;
  Steady::time_point due_ = Steady::time_point::min();
  Steady::time_point turn_began_;
  std::atomic<bool> news_{false};
};

}  // namespace vtx
