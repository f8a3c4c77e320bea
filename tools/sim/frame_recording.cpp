// The simulator's recording of frames into an animated GIF.
#include "frame_recording.hpp"

#include <algorithm>
#include <cstdio>

#include "gfx/palette.hpp"

namespace vtx {

std::uint32_t FrameRecording::frame_delay_cs(std::uint64_t every_frames) {
  const std::uint64_t rounded = (every_frames * 100 + 30) / 60;
  return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(rounded, 2, gif_longest_delay_cs));
}

bool FrameRecording::start(const std::string& path, std::uint64_t every_frames) {
  every_ = every_frames;
  delay_cs_ = frame_delay_cs(every_frames);
  if (recorder_.start(path, default_palette_rgb())) return true;
  report();
  return false;
}

void FrameRecording::frame_drawn(std::uint64_t frame) {
  if (recorder_.recording() && host_.live_pixels() && frame % every_ == 0) {
    if (recorder_.add_frame(host_.live_pixels(), recorded_ * delay_cs_)) {
      ++recorded_;
    } else {
      failed_ = true;
    }
  }
  next_.frame_drawn(frame);
}

bool FrameRecording::finish() {
  if (!failed_ && recorder_.finish(recorded_ * delay_cs_)) return true;
  report();
  return false;
}

void FrameRecording::report() const {
  std::fprintf(stderr, "vortenix-sim: the recording could not be saved as %s: %s\n",
               recorder_.path().c_str(), recorder_.failure_reason().c_str());
}

}  // namespace vtx
