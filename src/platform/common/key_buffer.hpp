// A bounded first-in first-out buffer of KeyEvents shared by the host's
// input thread (which adds) and the program's thread (which takes), with
// the host's request that the program stop. When the program runs as a
// fibre on the host's own thread, its waits give that thread back to the
// host instead of blocking it.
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

  // The program's side of taking turns with the host's thread.
  class Turns {
   public:
    virtual ~Turns() = default;
    // Program: gives the thread back until the deadline, or until there
    // is news for it; it may come back early, and checks again.
    virtual void give_back(Steady::time_point deadline) = 0;
    // Program: gives the thread back for a moment when its turn has
    // lasted a while (a program that runs without waiting).
    virtual void pass() = 0;
    // Any thread: a key, a stop request or a wake came; the program's
    // next turn is due.
    virtual void news() = 0;
  };
  // Before the program starts: its waits take turns through turns.
  void take_turns(Turns* turns) { turns_ = turns; }
  bool takes_turns() const { return turns_ != nullptr; }
  // Program: passes, as Turns::pass, when it takes turns.
  void pass_turn() {
    if (turns_) turns_->pass();
  }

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
  Turns* turns_ = nullptr;
};

}  // namespace vtx
