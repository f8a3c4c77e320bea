// The services a threaded host offers the program's thread: the display
// (through the picture handover), the key buffer, the clock and the
// standard streams. Every call is also a point at which the program's
// thread hands the picture over to the presenting thread, since the
// drawing itself takes no lock; and the frame boundary (end_frame) is
// where the frames are paced.
//
// Pacing at the frame boundary: the main flow ends every frame there, and
// its prompts (the pause, the exit prompt) end every pass of their poll
// loops there, drawing the prompt again on each pass. Each boundary waits
// for the frame schedule, so a prompt's loop runs at the frame speed too
// and costs next to nothing at 60 passes a second. A key, or the request
// to stop, ends the wait at once, so a prompt answers its key without
// delay at any speed; a picture that stays the same for a while (a prompt
// waiting) makes the boundary rest longer. A wait for a key (the start prompt's editor) or for
// redirected input is no frame: the schedule starts again after it, and
// the boundary right after such a wait does not wait, so typing is echoed
// at once. Key polls and reads never wait for the schedule.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "platform/common/frame_pacer.hpp"
#include "platform/common/key_buffer.hpp"
#include "platform/common/picture_handover.hpp"
#include "platform/common/posix_streams.hpp"
#include "platform/common/speed_control.hpp"
#include "runtime/host.hpp"

namespace vtx {

class ProgramSide final : public PictureSink,
                          public KeySource,
                          public Clock,
                          public StandardStreams {
 public:
  // A frame wait at least this long publishes the picture first, so that
  // a paced frame is shown whatever the presenter's timing; shorter waits
  // (at high speeds) leave it to the presenter's requests.
  static constexpr auto publish_wait = std::chrono::milliseconds(2);
  // After this many paced frames in a row that changed no pixel (a prompt
  // drawn again over itself while it waits for its key), each frame
  // boundary rests still_rest longer: the prompt's loop wakes a few times
  // a second instead of at the frame speed. A key, a stop request or a new
  // speed still ends the wait at once.
  static constexpr int rest_after_still_frames = 30;
  static constexpr auto still_rest = std::chrono::milliseconds(100);
  // While it waits for redirected input, the program looks for a stop
  // request this often.
  static constexpr int input_stop_check_ms = 50;

  ProgramSide(KeyBuffer& keys, PictureHandover& handover, Clock& clock, PollableStreams& streams,
              SpeedControl& speed);
  ~ProgramSide() override = default;
  ProgramSide(const ProgramSide&) = delete;
  ProgramSide& operator=(const ProgramSide&) = delete;

  // --- PictureSink ---
  void show_graphics(const std::uint8_t* pixels, ChangedRowsRecord& changes) override {
    handover_.attach(pixels, &changes);
  }
  void end_frame() override;
  void show_text_mode() override { handover_.attach(nullptr, nullptr); }
  void keep_report(std::string_view report) override { report_ = report; }
  // The report drawn on the picture, once the program's thread has ended.
  const std::string& report() const { return report_; }
  // --- KeySource ---
  KeyState key_state() override;
  std::optional<KeyEvent> wait_key() override;
  void flush() override { keys_.flush(); }
  int stop_exit_status() const override { return keys_.stop_exit_status(); }
  // --- Clock ---
  TimeOfDay time_of_day() override;
  // --- StandardStreams ---
  bool input_is_console() const override { return streams_.input_is_console(); }
  bool output_is_console() const override { return streams_.output_is_console(); }
  int read_input_byte() override;
  ErrorCode write_output(std::string_view bytes) override { return streams_.write_output(bytes); }
  void write_error(std::string_view bytes) override { streams_.write_error(bytes); }

 private:
  // The next byte of standard input, waiting for it with the picture
  // shown and a stop request heeded.
  int next_byte();
  // Takes on the speed the host's main thread set; true when it changed.
  bool follow_speed();

  KeyBuffer& keys_;
  PictureHandover& handover_;
  Clock& clock_;
  PollableStreams& streams_;
  SpeedControl& speed_;
  FramePacer pacer_;
  int still_frames_ = 0;
  std::string report_;
};

}  // namespace vtx
