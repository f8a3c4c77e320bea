// The picture handover between the program's and the presenter's threads.
#include "platform/common/picture_handover.hpp"

#include <cstring>

namespace vtx {

void PictureHandover::attach(const std::uint8_t* pixels) {
  pixels_ = pixels;
  if (pixels_) {
    // A new picture is always passed on, even when it equals the copy.
    std::lock_guard lock(mutex_);
    std::memcpy(copy_.data(), pixels_, copy_.size());
    ++version_;
  }
  attached_.store(pixels_ != nullptr, std::memory_order_release);
}

void PictureHandover::copy() {
  requested_.store(false, std::memory_order_relaxed);
  if (!pixels_) return;
  std::lock_guard lock(mutex_);
  if (std::memcmp(copy_.data(), pixels_, copy_.size()) == 0) return;
  std::memcpy(copy_.data(), pixels_, copy_.size());
  ++version_;
}

bool PictureHandover::take(Picture& out) {
  std::lock_guard lock(mutex_);
  if (version_ == taken_version_) return false;
  std::memcpy(out.data(), copy_.data(), out.size());
  taken_version_ = version_;
  return true;
}

}  // namespace vtx
