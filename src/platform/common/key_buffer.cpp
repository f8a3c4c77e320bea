// The key buffer shared between the host's thread and the program's.
#include "platform/common/key_buffer.hpp"

#include <chrono>

#include "platform/common/picture_handover.hpp"

namespace vtx {

bool KeyBuffer::push(KeyEvent key) {
  {
    std::lock_guard lock(mutex_);
    const std::size_t n = count_.load(std::memory_order_relaxed);
    if (n >= capacity) return false;
    ring_[(head_ + n) % capacity] = key;
    count_.store(n + 1, std::memory_order_release);
  }
  changed_.notify_all();
  return true;
}

void KeyBuffer::request_stop(int exit_status) {
  int none = -1;
  stop_status_.compare_exchange_strong(none, exit_status, std::memory_order_acq_rel);
  changed_.notify_all();
}

KeyState KeyBuffer::key_state() {
  if (handover_) handover_->service();
  if (count_.load(std::memory_order_acquire) != 0) return KeyState::Waiting;
  return stop_requested() ? KeyState::Stopping : KeyState::Empty;
}

std::optional<KeyEvent> KeyBuffer::wait_key() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (handover_) {
      lock.unlock();
      handover_->service();
      lock.lock();
    }
    const std::size_t n = count_.load(std::memory_order_relaxed);
    if (n != 0) {
      const KeyEvent key = ring_[head_];
      head_ = (head_ + 1) % capacity;
      count_.store(n - 1, std::memory_order_release);
      return key;
    }
    if (stop_requested()) return std::nullopt;
    // Wake up now and then to hand the picture over while waiting.
    changed_.wait_for(lock, std::chrono::milliseconds(5));
  }
}

void KeyBuffer::flush() {
  std::lock_guard lock(mutex_);
  head_ = 0;
  count_.store(0, std::memory_order_release);
}

}  // namespace vtx
