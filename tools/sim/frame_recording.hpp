// The simulator's --record option: the picture before the first frame and
// every K-th frame after it into an animated GIF or WebP (by the file's
// name), each shown for K sixtieths of a second. It watches the run in
// front of the script, so a frame is recorded before the script may end
// the run after it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/run_observer.hpp"
#include "platform/headless/headless_host.hpp"
#include "platform/record/animation_file.hpp"

namespace vtx {

class FrameRecording final : public RunObserver {
 public:
  // Passes every frame on to next; records only once started.
  FrameRecording(RunObserver& next, const HeadlessHost& host) : next_(next), host_(host) {}

  // Starts the file; false (the reason on standard error) when it cannot
  // be made.
  bool start(const std::string& path, std::uint64_t every_frames, RecordingShape shape);
  // Ends the file; false (the reason on standard error) when it could not
  // be written.
  bool finish();

  void frame_begins(std::uint64_t frame) override { next_.frame_begins(frame); }
  void frame_drawn(std::uint64_t frame) override;

  // Hundredths each recorded frame is shown in a GIF: K sixtieths rounded,
  // at least 2.
  static std::uint32_t frame_delay_cs(std::uint64_t every_frames);

 private:
  // When the n-th recorded frame begins, in milliseconds: a GIF's whole
  // hundredths, a WebP's K sixtieths each, rounded to the millisecond.
  std::uint32_t time_ms_of(std::uint64_t n) const;
  void report() const;

  RunObserver& next_;
  const HeadlessHost& host_;
  std::unique_ptr<AnimationFile> recorder_;
  AnimationFormat format_ = AnimationFormat::Gif;
  std::uint64_t every_ = 1;
  std::uint32_t delay_cs_ = 2;
  std::uint32_t recorded_ = 0;
  bool failed_ = false;
};

}  // namespace vtx
