// The picture handover between the program's and the presenter's threads.
#include "platform/common/picture_handover.hpp"

#include <cstring>

namespace vtx {

namespace {

void copy_rows(std::uint8_t* to, const std::uint8_t* from, ChangedRows rows) {
  if (rows.empty()) return;
  const std::size_t at = pixel_offset(0, rows.first);
  std::memcpy(to + at, from + at, pixel_offset(0, rows.count()));
}

bool same_row(const std::uint8_t* a, const std::uint8_t* b, int row) {
  const std::size_t at = pixel_offset(0, row);
  return std::memcmp(a + at, b + at, screen_width_px) == 0;
}

}  // namespace

void PictureHandover::attach(const std::uint8_t* pixels, ChangedRowsRecord* changes) {
  pixels_ = pixels;
  changes_ = pixels ? changes : nullptr;
  if (pixels_) {
    // A new picture is passed on whole, even where it equals the copy.
    if (changes_) changes_->take();
    const ChangedRows all = ChangedRows::all(screen_height_px);
    std::lock_guard lock(mutex_);
    copy_rows(copy_.data(), pixels_, all);
    fresh_ = all;
  }
  attached_.store(pixels_ != nullptr, std::memory_order_release);
}

void PictureHandover::copy() {
  requested_.store(false, std::memory_order_relaxed);
  if (!pixels_ || !changes_) return;
  const ChangedRows marked = changes_->take();
  if (marked.empty()) return;
  std::lock_guard lock(mutex_);
  int first = marked.first;
  int end = marked.end;
  while (first < end && same_row(copy_.data(), pixels_, first)) ++first;
  while (end > first && same_row(copy_.data(), pixels_, end - 1)) --end;
  if (first == end) return;
  copy_rows(copy_.data(), pixels_, ChangedRows{first, end});
  fresh_.widen(first, end);
}

ChangedRows PictureHandover::take(Picture& out) {
  std::lock_guard lock(mutex_);
  const ChangedRows rows = fresh_;
  copy_rows(out.data(), copy_.data(), rows);
  fresh_ = ChangedRows{};
  return rows;
}

}  // namespace vtx
