// Recording of the picture as an animated WebP file through libwebp's
// animation encoder: lossless, looping forever, each frame's time in
// milliseconds (60 frames a second are exact, where a GIF's hundredths are
// not); the picture as it is or at 4:3.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/graphics_screen.hpp"
#include "platform/record/animation_file.hpp"

// libwebp's encoder, kept out of this header.
struct WebPAnimEncoder;

namespace vtx {

class WebpRecorder final : public AnimationFile {
 public:
  // Takes the memory for the frames' colours once, here; the encoder keeps
  // what it needs of each frame in memory of its own until finish.
  WebpRecorder();
  WebpRecorder(const WebpRecorder&) = delete;
  WebpRecorder& operator=(const WebpRecorder&) = delete;
  // A recording still going on is finished, its last frame shown for the
  // time of the frame before.
  ~WebpRecorder() override;

  bool start(const std::string& path, RecordingShape shape, ExistingFile existing) override;
  // A picture equal to the one before adds no frame.
  bool add_frame(const std::uint8_t* pixels, std::uint32_t at_ms) override;
  bool finish(std::uint32_t end_ms) override;

  bool recording() const override { return encoder_ != nullptr; }
  const std::string& path() const override { return file_.path(); }
  const std::string& failure_reason() const override { return reason_; }
  // Frames added so far.
  std::uint64_t frame_count() const { return frames_; }

 private:
  bool fail(const std::string& reason);
  void abandon();

  WebPAnimEncoder* encoder_ = nullptr;
  ReplacingFile file_;
  std::string reason_;
  RecordingShape shape_ = RecordingShape::FourByThree;
  // The frame's colours, 0xAARRGGBB, row by row at the recording's height.
  std::vector<std::uint32_t> argb_;
  Picture shown_{};
  std::uint64_t frames_ = 0;
  std::uint32_t last_at_ms_ = 0;
  std::uint32_t last_duration_ms_ = 1;
};

}  // namespace vtx
