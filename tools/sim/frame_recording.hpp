// The simulator's --record option: the picture before the first frame and
// every K-th frame after it into an animated GIF, each shown for K
// sixtieths of a second.
#pragma once

#include <cstdint>
#include <string>

#include "platform/record/gif_recorder.hpp"

namespace vtx {

class FrameRecording {
 public:
  // Starts the file; false (the reason on standard error) when it cannot
  // be made.
  bool start(const std::string& path, std::uint64_t every_frames);
  // Called after each frame the program drew, with its picture.
  void frame_drawn(std::uint64_t frame, const std::uint8_t* pixels);
  // Ends the file; false (the reason on standard error) when it could not
  // be written.
  bool finish();

  // Hundredths each recorded frame is shown: K sixtieths rounded, at least 2.
  static std::uint32_t frame_delay_cs(std::uint64_t every_frames);

 private:
  void report() const;

  GifRecorder recorder_;
  std::uint64_t every_ = 1;
  std::uint32_t delay_cs_ = 2;
  std::uint32_t recorded_ = 0;
  bool failed_ = false;
};

}  // namespace vtx
