// Recording what a window shows.
#include "platform/record/live_recording.hpp"

#include <cstdio>
#include <filesystem>

namespace vtx {

std::string recording_file_name(std::string_view program, const std::tm& local_time) {
  // Six ints of up to 11 characters, two hyphens, the ending and the null come to 73 bytes, so no
  // field value is cut off.
  char time[80];
  std::snprintf(time, sizeof time, "-%04d%02d%02d-%02d%02d%02d.gif", local_time.tm_year + 1900,
                local_time.tm_mon + 1, local_time.tm_mday, local_time.tm_hour, local_time.tm_min,
                local_time.tm_sec);
  return std::string(program) + time;
}

LiveRecording::LiveRecording() : recorder_(make_animation_file(AnimationFormat::Gif)) {}

// Stop a running recording first: GifRecorder discards an unfinished one when started again.
// Success and failure both return a line, so active() tells them apart.
std::string LiveRecording::start(const std::string& dir_setting, std::string_view program,
                                 const std::tm& local_time, Clock::time_point now,
                                 RecordingShape shape) {
  const std::filesystem::path dir = dir_setting.empty() ? "." : dir_setting;
  const std::string name = recording_file_name(program, local_time);
  std::filesystem::path path = dir / name;
  std::error_code error;
  // Each try is built from name, so suffixes do not pile up: a taken "a.gif" leads to "a-2.gif",
  // then "a-3.gif". When the look itself fails, exists returns false and the recorder's start
  // reports the trouble.
  for (int n = 2; std::filesystem::exists(path, error); ++n) {
    path = dir / (name.substr(0, name.size() - 4) + "-" + std::to_string(n) + ".gif");
  }
  // A file made since the look above is kept.
  if (!recorder_->start(path.string(), shape, ExistingFile::Keep)) {
    return failure();
  }
  started_ = now;
  return "recording into " + path.string();
}

std::uint32_t LiveRecording::milliseconds_since_start(Clock::time_point now) const {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - started_).count();
  // A time before the start counts as 0 instead of wrapping to a huge one.
  return ms <= 0 ? 0u : static_cast<std::uint32_t>(ms);
}

// Can be called for every picture, recording or not. A failed add_frame ends the recording, so its
// line is returned once and later calls return nothing.
std::string LiveRecording::add(const std::uint8_t* pixels, Clock::time_point now) {
  if (!active()) return {};
  if (recorder_->add_frame(pixels, milliseconds_since_start(now))) return {};
  return failure();
}

std::string LiveRecording::stop(Clock::time_point now) {
  if (!active()) return {};
  if (!recorder_->finish(milliseconds_since_start(now))) return failure();
  return "recording saved as " + recorder_->path();
}

// The recorder keeps its path and reason after dropping the file, until the next start, so both
// can still be read here.
std::string LiveRecording::failure() const {
  return "the recording could not be saved as " + recorder_->path() + ": " +
         recorder_->failure_reason();
}

}  // namespace vtx
