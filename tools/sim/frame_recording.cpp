// The simulator's recording of frames into an animated GIF or WebP.
#include "frame_recording.hpp"

#include <algorithm>
#include <cstdio>

#include "platform/record/gif_recorder.hpp"

namespace vtx {

std::uint32_t FrameRecording::frame_delay_cs(std::uint64_t every_frames) {
  // Adding half the divisor rounds to the nearest hundredth: 1 frame gives 130 / 60 = 2, 3 frames
  // give 330 / 60 = 5.
  const std::uint64_t rounded = (every_frames * 100 + 30) / 60;
  return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(rounded, 2, gif_longest_delay_cs));
}

bool FrameRecording::start(const std::string& path, std::uint64_t every_frames,
                           RecordingShape shape) {
  every_ = every_frames;
  delay_cs_ = frame_delay_cs(every_frames);
  format_ = animation_format_of(path);
  recorder_ = make_animation_file(format_);
  if (recorder_->start(path, shape, ExistingFile::Replace)) return true;
  report();
  return false;
}

std::uint32_t FrameRecording::time_ms_of(std::uint64_t n) const {
  // A GIF multiplies the already rounded delay, so its frames all last equally long.
  if (format_ == AnimationFormat::Gif) return static_cast<std::uint32_t>(n * delay_cs_ * 10);
  // Rounding from the start of the run keeps errors from adding up: at every frame, times run 0,
  // 17, 33, 50 ms.
  return static_cast<std::uint32_t>((n * every_ * 1000 + 30) / 60);
}

void FrameRecording::frame_drawn(std::uint64_t frame) {
  // Frame 0 passes the modulo test for every step; every_ must not be 0.
  if (recorder_ && recorder_->recording() && host_.live_pixels() && frame % every_ == 0) {
    if (recorder_->add_frame(host_.live_pixels(), time_ms_of(recorded_))) {
      ++recorded_;
    } else {
      // One lost frame spoils the whole recording: finish() then reports it without ending the
      // file normally.
      failed_ = true;
    }
  }
  next_.frame_drawn(frame);
}

bool FrameRecording::finish() {
  if (!recorder_) return false;
  // recorded_ is one past the last index, so this time is where the last frame ends.
  if (!failed_ && recorder_->finish(time_ms_of(recorded_))) return true;
  report();
  return false;
}

void FrameRecording::report() const {
  std::fprintf(stderr, "vortenix-sim: the recording could not be saved as %s: %s\n",
               recorder_->path().c_str(), recorder_->failure_reason().c_str());
}

}  // namespace vtx
