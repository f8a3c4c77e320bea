// The key buffer shared between the host's thread and the program's.
#include "platform/common/key_buffer.hpp"

namespace vtx {

// Passes keys from the host to the program through a ring guarded by one mutex; the count and the
// stop status are atomic, so that they can be polled without it. A new key, a stop request or a
// wake changes the state under the lock, then signals the condition variable and, if set, the
// turns object. The waits check that state again each time they resume.
bool KeyBuffer::push(KeyEvent key) {
  {
    std::lock_guard lock(mutex_);
    const std::size_t n = count_.load(std::memory_order_relaxed);
    if (n >= capacity) return false;
    ring_[(head_ + n) % capacity] = key;
    count_.store(n + 1, std::memory_order_release);
  }
  changed_.notify_all();
  if (turns_) turns_->news();
  return true;
}

void KeyBuffer::request_stop(int exit_status) {
  {
    // Under the lock, so that a waiter that has just found no stop request
    // cannot miss the notification.
    std::lock_guard lock(mutex_);
    int none = -1;
    stop_status_.compare_exchange_strong(none, exit_status, std::memory_order_acq_rel);
  }
  changed_.notify_all();
  if (turns_) turns_->news();
}

void KeyBuffer::wake() {
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
  }
  changed_.notify_all();
  if (turns_) turns_->news();
}

void KeyBuffer::wait_until(Steady::time_point deadline) {
  std::unique_lock lock(mutex_);
  const auto ends = [&] {
    return woken_ || count_.load(std::memory_order_relaxed) != 0 || stop_requested();
  };
  if (turns_) {
    while (!ends() && Steady::now() < deadline) {
      // Unlocked while the thread is away, so that push and the other callers can take the mutex
      // meanwhile.
      lock.unlock();
      turns_->give_back(deadline);
      lock.lock();
    }
  } else {
    changed_.wait_until(lock, deadline, ends);
  }
  // Cleared on the way out: a wake that came before the wait ends this one at once, but not the
  // next.
  woken_ = false;
}

KeyState KeyBuffer::key_state() {
  if (count_.load(std::memory_order_acquire) != 0) return KeyState::Waiting;
  return stop_requested() ? KeyState::Stopping : KeyState::Empty;
}

std::optional<KeyEvent> KeyBuffer::wait_key() {
  std::unique_lock lock(mutex_);
  const auto ends = [&] { return count_.load(std::memory_order_relaxed) != 0 || stop_requested(); };
  if (turns_) {
    while (!ends()) {
      lock.unlock();
      turns_->give_back(Steady::time_point::max());
      lock.lock();
    }
  } else {
    changed_.wait(lock, ends);
  }
  const std::size_t n = count_.load(std::memory_order_relaxed);
  // The wait ends without a key only on a stop request; keys still in the ring are handed out
  // first.
  if (n == 0) return std::nullopt;
  const KeyEvent key = ring_[head_];
  head_ = (head_ + 1) % capacity;
  count_.store(n - 1, std::memory_order_release);
  return key;
}

void KeyBuffer::flush() {
  std::lock_guard lock(mutex_);
  head_ = 0;
  count_.store(0, std::memory_order_release);
}

}  // namespace vtx
