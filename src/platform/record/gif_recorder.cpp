// Animated GIF recording through giflib.
#include "platform/record/gif_recorder.hpp"

#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "gfx/canvas.hpp"

namespace vtx {

namespace {

// Frames shorter than this are shown for a tenth of a second by the usual
// players, so a picture that comes sooner replaces the one held back.
constexpr std::uint32_t shortest_delay_cs = 2;

// The graphic control block of each frame: "leave the frame in place" as
// its disposal, no transparent colour, the delay in hundredths.
constexpr GifByteType leave_in_place = 1 << 2;

// The system's words for a failed write or close ("No space left on
// device"), where it left them; else giflib's.
std::string reason_of(int gif_error, int error_number) {
  const bool system_failure = gif_error == E_GIF_ERR_WRITE_FAILED ||
                              gif_error == E_GIF_ERR_DISK_IS_FULL ||
                              gif_error == E_GIF_ERR_CLOSE_FAILED;
  return system_failure && error_number != 0 ? error_text(error_number) : GifErrorString(gif_error);
}

}  // namespace

GifRecorder::GifRecorder() = default;

GifRecorder::~GifRecorder() {
  if (recording()) finish(pending_at_cs_ + last_delay_cs_);
}

bool GifRecorder::start(const std::string& path, const std::array<Rgb, 16>& palette,
                        ExistingFile existing, RecordingShape shape) {
  if (recording()) abandon();
  reason_.clear();
  shape_ = shape;
  has_pending_ = false;
  frames_ = 0;
  last_delay_cs_ = shortest_delay_cs;

  if (!file_.open(path, existing)) {
    reason_ = file_.failure_reason();
    return false;
  }
  // giflib closes the descriptor when the file ends.
  const int fd = file_.release_descriptor();
  int error = 0;
  gif_ = EGifOpenFileHandle(fd, &error);
  if (!gif_) {
    ::close(fd);
    file_.discard();
    reason_ = GifErrorString(error);
    return false;
  }
  EGifSetGifVersion(gif_, true);

  GifColorType colours[16];
  for (std::size_t i = 0; i < 16; ++i) colours[i] = {palette[i].r, palette[i].g, palette[i].b};
  ColorMapObject* map = GifMakeMapObject(16, colours);
  if (!map) return fail(E_GIF_ERR_NOT_ENOUGH_MEM);
  const int described =
      EGifPutScreenDesc(gif_, screen_width_px, recording_height_px(shape), 8, 0, map);
  GifFreeMapObject(map);
  if (described == GIF_ERROR) return fail(gif_->Error);

  // The application block that makes players loop forever (0 repeats).
  static const char loop_name[] = "NETSCAPE2.0";
  const GifByteType loop_forever[3] = {1, 0, 0};
  if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, 11, loop_name) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, 3, loop_forever) == GIF_ERROR ||
      EGifPutExtensionTrailer(gif_) == GIF_ERROR) {
    return fail(gif_->Error);
  }
  return true;
}

GifRecorder::Rectangle GifRecorder::changed_area(const std::uint8_t* pixels) const {
  int top = screen_height_px, bottom = -1, left = screen_width_px, right = -1;
  for (int y = 0; y < screen_height_px; ++y) {
    const std::uint8_t* now = pixels + pixel_offset(0, y);
    const std::uint8_t* held = shown_.data() + pixel_offset(0, y);
    int first = 0;
    while (first < screen_width_px && (now[first] & 15u) == held[first]) ++first;
    if (first == screen_width_px) continue;
    int last = screen_width_px - 1;
    while ((now[last] & 15u) == held[last]) --last;
    top = std::min(top, y);
    bottom = y;
    left = std::min(left, first);
    right = std::max(right, last);
  }
  if (bottom < 0) return Rectangle{};
  return Rectangle{left, top, right - left + 1, bottom - top + 1};
}

bool GifRecorder::add_frame(const std::uint8_t* pixels, std::uint32_t at_cs) {
  if (!recording()) return false;
  Rectangle area{0, 0, screen_width_px, screen_height_px};
  if (has_pending_) {
    area = changed_area(pixels);
    if (area.width == 0) return true;
    const std::uint32_t delay_cs = at_cs > pending_at_cs_ ? at_cs - pending_at_cs_ : 0;
    if (delay_cs < shortest_delay_cs) {
      // Replaces the held frame: its area grows to cover both changes.
      const int right = std::max(pending_.left + pending_.width, area.left + area.width);
      const int bottom = std::max(pending_.top + pending_.height, area.top + area.height);
      pending_.left = std::min(pending_.left, area.left);
      pending_.top = std::min(pending_.top, area.top);
      pending_.width = right - pending_.left;
      pending_.height = bottom - pending_.top;
      area = pending_;
    } else {
      if (!write_pending(delay_cs)) return false;
      pending_ = area;
      pending_at_cs_ = at_cs;
      ++frames_;
    }
  } else {
    pending_ = area;
    pending_at_cs_ = at_cs;
    has_pending_ = true;
    ++frames_;
  }
  for (int y = area.top; y < area.top + area.height; ++y) {
    const std::size_t offset = pixel_offset(area.left, y);
    for (std::size_t x = 0; x < static_cast<std::size_t>(area.width); ++x) {
      shown_[offset + x] = pixels[offset + x] & 15u;
    }
  }
  return true;
}

bool GifRecorder::write_frame(const Rectangle& area, std::uint16_t delay_cs) {
  const GifByteType control[4] = {leave_in_place, static_cast<GifByteType>(delay_cs & 0xFFu),
                                  static_cast<GifByteType>(delay_cs >> 8), 0};
  // The rows of the file that show the area's picture rows.
  const int top = first_recording_row_of(shape_, area.top);
  const int bottom = first_recording_row_of(shape_, area.top + area.height);
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, control) == GIF_ERROR ||
      EGifPutImageDesc(gif_, area.left, top, area.width, bottom - top, false, nullptr) ==
          GIF_ERROR) {
    return fail(gif_->Error);
  }
  for (int y = top; y < bottom; ++y) {
    GifPixelType* line = shown_.data() + pixel_offset(area.left, picture_row_of(shape_, y));
    if (EGifPutLine(gif_, line, area.width) == GIF_ERROR) return fail(gif_->Error);
  }
  return true;
}

bool GifRecorder::write_pending(std::uint32_t delay_cs) {
  last_delay_cs_ = std::clamp<std::uint32_t>(delay_cs, 1, gif_longest_delay_cs);
  while (delay_cs > gif_longest_delay_cs) {
    if (!write_frame(pending_, static_cast<std::uint16_t>(gif_longest_delay_cs))) return false;
    // The rest of the time: a frame of one unchanged pixel.
    pending_ = Rectangle{0, 0, 1, 1};
    delay_cs -= gif_longest_delay_cs;
    ++frames_;
  }
  return write_frame(pending_, static_cast<std::uint16_t>(delay_cs));
}

bool GifRecorder::finish(std::uint32_t end_cs) {
  if (!recording()) return false;
  if (!has_pending_) {
    // A file of no frames shows nothing at all.
    abandon();
    reason_ = "no picture was recorded";
    return false;
  }
  const std::uint32_t delay_cs = end_cs > pending_at_cs_ ? end_cs - pending_at_cs_ : 0;
  if (!write_pending(std::max<std::uint32_t>(delay_cs, 1))) return false;
  errno = 0;
  int error = 0;
  const int closed = EGifCloseFile(gif_, &error);
  const int close_errno = errno;
  gif_ = nullptr;
  if (closed == GIF_ERROR) {
    reason_ = reason_of(error, close_errno);
    file_.discard();
    return false;
  }
  if (!file_.commit()) {
    reason_ = file_.failure_reason();
    return false;
  }
  return true;
}

bool GifRecorder::fail(int gif_error) {
  reason_ = reason_of(gif_error, errno);
  abandon();
  return false;
}

void GifRecorder::abandon() {
  int ignored = 0;
  EGifCloseFile(gif_, &ignored);
  gif_ = nullptr;
  file_.discard();
}

}  // namespace vtx
