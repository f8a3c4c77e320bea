// A bounded first-in first-out buffer of KeyEvents shared by the host's
// input thread (which adds) and the program's thread (which takes), with
// the host's request that the program stop.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

#include "runtime/host.hpp"
#include "runtime/key_event.hpp"

namespace vtx {

class KeyBuffer final : public KeySource {
 public:
  using Steady = std::chrono::steady_clock;

  // Keys beyond this many waiting are dropped, as a full PC buffer does
  // (the caller may sound the bell).
  static constexpr std::size_t capacity = 15;

  // Input thread: adds a key; false when the buffer is full.
  bool push(KeyEvent key);
  // Any thread: asks the program to end with this exit status. The first
  // request wins.
  void request_stop(int exit_status);
  bool stop_requested() const { return stop_status_.load(std::memory_order_acquire) >= 0; }
  // Any thread: ends a wait_until early (the host has news for the
  // program's thread, such as a new speed).
  void wake();

  // Program thread: waits until a key waits, the program is asked to stop,
  // wake is called or the deadline passes, whichever comes first.
  void wait_until(Steady::time_point deadline);

  // --- KeySource (program thread) ---
  KeyState key_state() override;
  std::optional<KeyEvent> wait_key() override;
  void flush() override;
  int stop_exit_status() const override { return stop_status_.load(std::memory_order_acquire); }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::array<KeyEvent, capacity> ring_{};
  std::size_t head_ = 0;  // guarded by mutex_
  std::atomic<std::size_t> count_{0};
  std::atomic<int> stop_status_{-1};
  bool woken_ = false;  // guarded by mutex_
};

}  // namespace vtx
