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

}  // namespace

void PictureHandover::attach(const std::uint8_t* pixels, ChangedRowsRecord* changes) {
  pixels_ = pixels;
  changes_ = pixels ? changes : nullptr;
  if (pixels_) {
    if (changes_) changes_->mark_all();
    copy();
  }
  attached_.store(pixels_ != nullptr, std::memory_order_release);
}

void PictureHandover::copy() {
  requested_.store(false, std::memory_order_relaxed);
  if (!pixels_ || !changes_) return;
  const ChangedRows rows = changes_->take();
  if (rows.empty()) return;
  std::lock_guard lock(mutex_);
  copy_rows(copy_.data(), pixels_, rows);
  fresh_.widen(rows);
}

ChangedRows PictureHandover::take(Picture& out) {
  std::lock_guard lock(mutex_);
  const ChangedRows rows = fresh_;
  copy_rows(out.data(), copy_.data(), rows);
  fresh_ = ChangedRows{};
  return rows;
}

}  // namespace vtx
