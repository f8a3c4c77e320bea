// The first-in first-out ring of pending spans that the flood fill works
// through, with a saved copy of its contents for telling a repeated state.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vtx {

enum class SpanDirection : std::uint8_t { Up, Down };

inline SpanDirection opposite(SpanDirection direction) {
  return direction == SpanDirection::Up ? SpanDirection::Down : SpanDirection::Up;
}

// One span still to be continued: n pixels from (x, y) on tile row
// tile_row, to be carried one row further in direction.
struct SpanEntry {
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::uint16_t n = 1;
  SpanDirection direction = SpanDirection::Up;
  std::uint8_t tile_row = 0;
  friend bool operator==(const SpanEntry&, const SpanEntry&) = default;
};

// The fill's queue keeps room for this many entries unless a caller asks
// for another capacity.
inline constexpr std::size_t default_span_queue_capacity = 4096;

// A ring of a capacity fixed at construction. Its storage (the ring and a
// snapshot area of the same size) is taken once, here, so that nothing is
// allocated while the fill runs. A capacity below two entries fails with
// error 7, and so does a push onto a full ring.
class SpanQueue {
 public:
  explicit SpanQueue(std::size_t capacity);

  std::size_t capacity() const { return capacity_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  void push(const SpanEntry& entry);
  SpanEntry pop() {
    assert(size_ > 0);
    const SpanEntry entry = storage_[head_];
    head_ = head_ + 1 == capacity_ ? 0 : head_ + 1;
    --size_;
    return entry;
  }

  // Remembers the present contents, oldest first.
  void save_snapshot();
  // True when the contents equal those at the last save_snapshot.
  bool matches_snapshot() const;

 private:
  std::size_t capacity_;
  // Entries 0..capacity-1 are the ring, the rest the snapshot.
  std::vector<SpanEntry> storage_;
  std::size_t head_ = 0;
  std::size_t size_ = 0;
  std::size_t snapshot_size_ = 0;
};

}  // namespace vtx
