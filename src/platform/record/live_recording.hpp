// A recording of what a window shows, at the pace it shows it: started and
// stopped by a key, named by the local time like the screenshots
// ("vortenix-YYYYMMDD-HHMMSS.gif" in the screenshot folder), each picture
// kept for as long as it was on screen.
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

#include "platform/record/animation_file.hpp"

namespace vtx {

// "vortenix-YYYYMMDD-HHMMSS.gif" for this local time.
std::string recording_file_name(const std::tm& local_time);

class LiveRecording {
 public:
  using Clock = std::chrono::steady_clock;

  LiveRecording();

  // Starts recording into dir (empty: the current folder) under the name
  // of local_time, in the shape asked for, never replacing a file (a "-2",
  // "-3", ... goes before ".gif"). Returns the line that tells the user
  // what happened.
  std::string start(const std::string& dir, const std::tm& local_time, Clock::time_point now,
                    RecordingShape shape = RecordingShape::FourByThree);
  // The picture on screen from now on. Returns a line for the user when
  // the recording failed and is over, else nothing.
  std::string add(const std::uint8_t* pixels, Clock::time_point now);
  // Ends the recording, the last picture shown until now. Returns the line
  // that tells the user where it went, or why it could not be saved.
  std::string stop(Clock::time_point now);

  bool active() const { return recorder_->recording(); }

 private:
  std::uint32_t milliseconds_since_start(Clock::time_point now) const;
  std::string failure() const;

  std::unique_ptr<AnimationFile> recorder_;
  Clock::time_point started_{};
};

}  // namespace vtx
