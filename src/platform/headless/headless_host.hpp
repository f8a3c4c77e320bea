// The headless host for tests and tools: an off-screen picture, a scripted
// key buffer, a scripted clock and captured standard streams.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "gfx/graphics_screen.hpp"
#include "runtime/host.hpp"

namespace vtx {

// Where the headless standard output goes, as the run-time sees it.
enum class OutputDevice : std::uint8_t {
  Console,     // the report of the end also waits for a key
  Redirected,  // a file or a pipe
};

class HeadlessHost final : public PictureSink,
                           public KeySource,
                           public Clock,
                           public StandardStreams,
                           public Bell {
 public:
  HeadlessHost() = default;
  ~HeadlessHost() override = default;
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  Platform platform() { return Platform{*this, *this, *this, *this, *this}; }

  // --- scripting ---
  void push_key(KeyEvent key) { keys_.push_back(key); }
  void push_character(std::uint8_t character, std::uint8_t scan = 0) {
    push_key(KeyEvent{character, scan});
  }
  // The first clock reading returns start; each later one adds tick
  // hundredths, wrapping at midnight.
  void set_clock(TimeOfDay start, std::uint32_t tick_hundredths) {
    clock_hundredths_ =
        ((start.hour * 60u + start.minute) * 60u + start.second) * 100u + start.hundredths;
    tick_hundredths_ = tick_hundredths;
    first_reading_ = true;
  }
  // Standard input is redirected and holds these bytes.
  void redirect_input(std::string bytes) {
    input_console_ = false;
    input_ = std::move(bytes);
    input_position_ = 0;
  }
  // Standard output is redirected until this says otherwise.
  void set_output_device(OutputDevice device) { output_console_ = device == OutputDevice::Console; }
  // After this many empty key polls in a row (0: never) the host asks the
  // program to stop; a wait for a key with none left always does.
  void set_empty_poll_limit(std::uint64_t limit) { empty_poll_limit_ = limit; }
  void set_stop_exit_status(int status) { stop_status_ = status; }
  // Marks progress (a new frame): the count of empty polls starts again.
  void note_progress() { empty_polls_ = 0; }

  // --- observations ---
  const std::string& output() const { return output_; }
  const std::string& error_output() const { return error_output_; }
  int bell_count() const { return bells_; }
  std::size_t keys_left() const { return keys_.size(); }
  bool text_mode_restored() const { return text_mode_restored_; }
  bool stopped_waiting() const { return stopped_waiting_; }
  // The report the ending drew on the picture, handed over to be repeated.
  const std::string& kept_report() const { return kept_report_; }
  // The picture as it stood when the display was put back.
  const std::optional<Picture>& final_picture() const { return final_picture_; }
  // The picture being drawn now (only while graphics are shown).
  const std::uint8_t* live_pixels() const { return pixels_; }
  // The record of the rows the program changed (only while graphics are
  // shown; nobody takes it here unless a test does).
  ChangedRowsRecord* live_changes() const { return changes_; }
  // How many frame boundaries the program has passed.
  std::uint64_t frames_ended() const { return frames_ended_; }

  // --- PictureSink ---
  void show_graphics(const std::uint8_t* pixels, ChangedRowsRecord& changes) override;
  // The frames are not paced: a scripted run goes as fast as it can.
  void end_frame() override { ++frames_ended_; }
  void show_text_mode() override;
  void keep_report(std::string_view report) override { kept_report_ = report; }
  // --- KeySource ---
  KeyState key_state() override;
  std::optional<KeyEvent> wait_key() override;
  void flush() override { keys_.clear(); }
  int stop_exit_status() const override { return stop_status_; }
  // --- Clock ---
  TimeOfDay time_of_day() override;
  // --- StandardStreams ---
  bool input_is_console() const override { return input_console_; }
  bool output_is_console() const override { return output_console_; }
  int read_input_byte() override;
  ErrorCode write_output(std::string_view bytes) override;
  void write_error(std::string_view bytes) override { error_output_ += bytes; }
  // --- Bell ---
  void ring() override { ++bells_; }

 private:
  std::deque<KeyEvent> keys_;
  std::uint32_t clock_hundredths_ = 12u * 3600u * 100u;
  std::uint32_t tick_hundredths_ = 1;
  bool first_reading_ = true;
  bool input_console_ = true;
  bool output_console_ = false;
  std::string input_;
  std::size_t input_position_ = 0;
  std::string output_;
  std::string error_output_;
  int bells_ = 0;
  const std::uint8_t* pixels_ = nullptr;
  ChangedRowsRecord* changes_ = nullptr;
  std::uint64_t frames_ended_ = 0;
  bool text_mode_restored_ = false;
  std::optional<Picture> final_picture_;
  std::uint64_t empty_poll_limit_ = 0;
  std::uint64_t empty_polls_ = 0;
  int stop_status_ = 3;
  bool stopped_waiting_ = false;
  std::string kept_report_;
};

}  // namespace vtx
