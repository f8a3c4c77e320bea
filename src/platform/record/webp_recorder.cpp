// Animated WebP recording through libwebp's animation encoder.
#include "platform/record/webp_recorder.hpp"

#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "gfx/palette.hpp"

namespace vtx {

namespace {

// libwebp's words for a picture it could not take.
const char* picture_error_text(WebPEncodingError error) {
  switch (error) {
    case VP8_ENC_ERROR_OUT_OF_MEMORY:
    case VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY:
      return "not enough memory to encode the frame";
    case VP8_ENC_ERROR_BAD_DIMENSION:
      return "the frame's size is wrong";
    default:
      return "the frame could not be encoded";
  }
}

}  // namespace

WebpRecorder::WebpRecorder()
    : argb_(static_cast<std::size_t>(screen_width_px) * four_by_three_height_px) {}

// finish does the work here too, so a recording without frames is dropped instead of leaving a
// file. With frames at 0 and 40 ms the last one was set to last 40 ms, and the animation ends at
// 80.
WebpRecorder::~WebpRecorder() {
  if (recording()) finish(last_at_ms_ + last_duration_ms_);
}

// A recording still running is abandoned, not finished: its temporary file goes. The file is
// opened before the encoder exists, so each later failure goes through fail, which discards the
// file again.
bool WebpRecorder::start(const std::string& path, RecordingShape shape, ExistingFile existing) {
  if (recording()) abandon();
  reason_.clear();
  shape_ = shape;
  frames_ = 0;
  last_at_ms_ = 0;
  last_duration_ms_ = 1;
  if (!file_.open(path, existing)) {
    reason_ = file_.failure_reason();
    return false;
  }
  WebPAnimEncoderOptions options;
  // The check fails when the library's interface differs from the header compiled against.
  if (!WebPAnimEncoderOptionsInit(&options)) return fail("the WebP library does not fit");
  options.anim_params.loop_count = 0;  // forever
  options.anim_params.bgcolor = 0xFF000000u;
  encoder_ = WebPAnimEncoderNew(screen_width_px, recording_height_px(shape), &options);
  if (!encoder_) return fail("not enough memory to encode");
  return true;
}

bool WebpRecorder::add_frame(const std::uint8_t* pixels, std::uint32_t at_ms) {
  if (!recording()) return false;
  // pixels must hold at least shown_.size() bytes. The first frame is not compared, since shown_
  // may still hold a picture of an earlier recording. Skipping leaves last_at_ms_ alone, so the
  // picture already added simply stays up longer.
  if (frames_ > 0 && std::memcmp(pixels, shown_.data(), shown_.size()) == 0) return true;
  std::memcpy(shown_.data(), pixels, shown_.size());
  const auto& palette = default_palette_rgb();
  const int height = recording_height_px(shape_);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = pixels + pixel_offset(0, picture_row_of(shape_, y));
    std::uint32_t* out = argb_.data() + static_cast<std::size_t>(y) * screen_width_px;
    for (int x = 0; x < screen_width_px; ++x) {
      const Rgb c = palette[row[x] & 15u];
      // Alpha is full in every pixel; red 0xAA, green 0x55 and blue 0 give 0xFFAA5500.
      out[x] = 0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
    }
  }
  WebPConfig config;
  // Level 1 of the lossless presets (0 to 9) favours speed over size.
  if (!WebPConfigInit(&config) || !WebPConfigLosslessPreset(&config, 1)) {
    return fail("the WebP library does not fit");
  }
  WebPPicture picture;
  if (!WebPPictureInit(&picture)) return fail("the WebP library does not fit");
  // The encoder reads the colours where they are.
  picture.use_argb = 1;
  picture.width = screen_width_px;
  picture.height = height;
  // The picture only borrows argb_, so there is nothing to free after adding it. The stride counts
  // pixels, not bytes.
  picture.argb = argb_.data();
  picture.argb_stride = screen_width_px;
  // Frames at 100 and 140 ms give 40; two at the same time give 1, never 0.
  if (frames_ > 0) last_duration_ms_ = std::max<std::uint32_t>(at_ms - last_at_ms_, 1);
  if (!WebPAnimEncoderAdd(encoder_, &picture, static_cast<int>(at_ms), &config)) {
    const char* said = WebPAnimEncoderGetError(encoder_);
    return fail(said && *said ? said : picture_error_text(picture.error_code));
  }
  last_at_ms_ = at_ms;
  ++frames_;
  return true;
}

bool WebpRecorder::finish(std::uint32_t end_ms) {
  if (!recording()) return false;
  if (frames_ == 0) {
    abandon();
    reason_ = "no picture was recorded";
    return false;
  }
  // The last frame gets at least one millisecond: with it at 500 and end_ms 500, the end is 501.
  const std::uint32_t end = std::max(end_ms, last_at_ms_ + 1);
  WebPData data;
  WebPDataInit(&data);
  // A null frame adds no picture; its time tells the encoder when the last frame ends.
  if (!WebPAnimEncoderAdd(encoder_, nullptr, static_cast<int>(end), nullptr) ||
      !WebPAnimEncoderAssemble(encoder_, &data)) {
    const char* said = WebPAnimEncoderGetError(encoder_);
    WebPDataClear(&data);
    return fail(said && *said ? said : "the animation could not be put together");
  }
  // From here recording() is false. The assembled bytes are separate memory and outlive the
  // encoder.
  WebPAnimEncoderDelete(encoder_);
  encoder_ = nullptr;
  std::FILE* stream = file_.stream();
  // Cleared so that a failure that sets no errno is not explained by a stale one.
  errno = 0;
  const bool written = stream && std::fwrite(data.bytes, 1, data.size, stream) == data.size;
  WebPDataClear(&data);
  if (!written) {
    file_.fail(errno);
    reason_ = file_.failure_reason();
    return false;
  }
  if (!file_.commit()) {
    reason_ = file_.failure_reason();
    return false;
  }
  return true;
}

bool WebpRecorder::fail(const std::string& reason) {
  reason_ = reason;
  abandon();
  return false;
}

// Also works when no encoder was made, as when start fails halfway. reason_ is left as it is.
void WebpRecorder::abandon() {
  if (encoder_) WebPAnimEncoderDelete(encoder_);
  encoder_ = nullptr;
  file_.discard();
}

}  // namespace vtx
