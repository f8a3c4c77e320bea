// The picture handover between the program's and the presenter's threads.
#include "platform/common/picture_handover.hpp"

#include <cstring>

namespace vtx {

namespace {

void copy_rows(std::uint8_t* to, const std::uint8_t* from, ChangedRows rows) {
  if (rows.empty()) return;
  const std::size_t at = pixel_offset(0, rows.first);
  // Rows lie one after another, so one copy covers the range: rows 10 to 12 are 3 * 640 = 1920
  // bytes from offset 6400.
  std::memcpy(to + at, from + at, pixel_offset(0, rows.count()));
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
    copy_rows(target_->data(), pixels_, all);
    fresh_ = all;
    for (int y = 0; y < screen_height_px; ++y) fresh_columns_.note_whole_row(y);
  }
  // Stored after the copy, so a presenter that sees true finds the picture's rows ready to take.
  attached_.store(pixels_ != nullptr, std::memory_order_release);
}

bool PictureHandover::copy() {
  // Cleared before copying, so a request arriving meanwhile stays set for the next service call.
  requested_.store(false, std::memory_order_relaxed);
  if (!pixels_ || !changes_) return false;
  const ChangedRows marked = changes_->take();
  if (marked.empty()) return false;
  bool differed = false;
  std::lock_guard lock(mutex_);
  for (int y = marked.first; y < marked.end; ++y) {
    if (copy_differing_chunks(target_->data(), pixels_, y, fresh_columns_) == 0) continue;
    // The range can span rows that did not differ: rows 5 and 9 alone give 5 to 10, with no chunks
    // noted for 6 to 8.
    fresh_.widen(y, y + 1);
    differed = true;
  }
  return differed;
}

void PictureHandover::deliver_into(Picture* out) {
  std::lock_guard lock(mutex_);
  Picture* const target = out ? out : &copy_;
  if (target == target_) return;
  *target = *target_;
  // Switched only once filled: copy() compares marked rows with the target, and rows not yet taken
  // must be in it.
  target_ = target;
}

ChangedRows PictureHandover::take(Picture& out, ChangedColumns* columns) {
  std::lock_guard lock(mutex_);
  const ChangedRows rows = fresh_;
  // When out is the target, the copies already went into it.
  if (&out != target_) copy_rows(out.data(), target_->data(), rows);
  for (int y = rows.first; y < rows.end; ++y) {
    if (columns) columns->add_row(fresh_columns_, y);
    fresh_columns_.rows[static_cast<std::size_t>(y)] = 0;
  }
  fresh_ = ChangedRows{};
  return rows;
}

}  // namespace vtx
