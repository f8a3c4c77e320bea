// The span ring: set-up, push and the snapshot comparison.
#include "gfx/span_queue.hpp"

#include "runtime/error.hpp"

namespace vtx {

SpanQueue::SpanQueue(std::size_t capacity) : capacity_(capacity) {
  if (capacity_ < 2) {
    raise_fatal_error(ErrorCode::OutOfMemory);
  }
  // The first half is the ring, the second half the snapshot, so saving one needs no allocation.
  storage_.resize(2 * capacity_);
}

void SpanQueue::push(const SpanEntry& entry) {
  if (size_ == capacity_) {
    raise_fatal_error(ErrorCode::OutOfMemory);
  }
  std::size_t tail = head_ + size_;
  // One subtraction is enough while head_ is below capacity_: capacity 8, head 6 and size 3 give
  // 9, which wraps to 1.
  if (tail >= capacity_) {
    tail -= capacity_;
  }
  storage_[tail] = entry;
  ++size_;
}

void SpanQueue::save_snapshot() {
  std::size_t at = head_;
  for (std::size_t i = 0; i < size_; ++i) {
    // Copied oldest first from index 0 of the second half, so a later comparison does not depend
    // on where head_ stands.
    storage_[capacity_ + i] = storage_[at];
    at = at + 1 == capacity_ ? 0 : at + 1;
  }
  snapshot_size_ = size_;
}

bool SpanQueue::matches_snapshot() const {
  if (snapshot_size_ != size_) {
    return false;
  }
  std::size_t at = head_;
  for (std::size_t i = 0; i < size_; ++i) {
    if (!(storage_[capacity_ + i] == storage_[at])) {
      return false;
    }
    at = at + 1 == capacity_ ? 0 : at + 1;
  }
  return true;
}

}  // namespace vtx
