// The services a threaded host offers the program's thread: the key
// buffer, the clock and the standard streams. Every call is also a point
// at which the program's thread hands the picture over to the presenting
// thread, since the drawing itself takes no lock.
#pragma once

#include "platform/common/key_buffer.hpp"
#include "platform/common/picture_handover.hpp"
#include "runtime/host.hpp"

namespace vtx {

class ProgramSide final : public KeySource, public Clock, public StandardStreams {
 public:
  ProgramSide(KeyBuffer& keys, PictureHandover& handover, Clock& clock, StandardStreams& streams)
      : keys_(keys), handover_(handover), clock_(clock), streams_(streams) {}
  ProgramSide(const ProgramSide&) = delete;
  ProgramSide& operator=(const ProgramSide&) = delete;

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
  KeyBuffer& keys_;
  PictureHandover& handover_;
  Clock& clock_;
  StandardStreams& streams_;
};

}  // namespace vtx
