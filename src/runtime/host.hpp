// The core's view of the host: a few small interfaces that every platform
// (headless, window, terminal) implements. No host type appears here.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/changed_rows.hpp"
#include "runtime/error.hpp"
#include "runtime/key_event.hpp"

namespace vtx {

// Time of day as the host reports it, already truncated to hundredths.
struct TimeOfDay {
  std::uint8_t hour = 0;        // 0..23
  std::uint8_t minute = 0;      // 0..59
  std::uint8_t second = 0;      // 0..59
  std::uint8_t hundredths = 0;  // 0..99
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimeOfDay time_of_day() = 0;
};

enum class KeyState : std::uint8_t {
  Empty,     // no key waits
  Waiting,   // a key waits
  Stopping,  // the host asks the program to end (window closed, signal)
};

// The keyboard buffer: first in, first out.
class KeySource {
 public:
  virtual ~KeySource() = default;
  // Never waits: the frames are paced at PictureSink::end_frame. Called at
  // least once a frame, so it must be cheap.
  virtual KeyState key_state() = 0;
  // Takes the next key, waiting for one (a host shows the picture as it
  // stands through the wait); empty when the host asks the program to end
  // while it waits.
  virtual std::optional<KeyEvent> wait_key() = 0;
  // Empties the buffer.
  virtual void flush() = 0;
  // The exit status the host asks for once key_state has said Stopping.
  virtual int stop_exit_status() const = 0;
};

// Shows the picture. The main flow never asks for a picture to be shown:
// it says where its frames end, and a host copies the picture when it
// likes, in any of its calls from the program's thread, taking the rows
// that changed from the record the program hands in with the picture.
class PictureSink {
 public:
  virtual ~PictureSink() = default;
  // The display switches to the 640 x 350 picture, one byte a pixel. pixels
  // and changes stay valid (and are written only by the program's thread)
  // until show_text_mode. changes marks every row the program stores into;
  // a host that copies the picture takes the record (on the program's
  // thread, during one of the program's calls to the host) and copies only
  // the rows it names. The first copy after this call takes every row.
  virtual void show_graphics(const std::uint8_t* pixels, ChangedRowsRecord& changes) = 0;
  // The frame boundary: a frame has been drawn (or a prompt drawn again
  // while it waits for its key), and the picture stands as the frame left
  // it, ready to be shown. A host that paces the frames waits here until the
  // next frame may begin, and returns at once when a key waits or the host
  // asks the program to stop. Called only while the picture is shown.
  virtual void end_frame() = 0;
  // The display is put back into the text mode the program started in.
  virtual void show_text_mode() = 0;
  // The report of the end (a fatal error's lines, or "*Break*") that was
  // drawn on the picture; called before show_text_mode, so that a host can
  // repeat it once the picture, and the report with it, has gone.
  virtual void keep_report(std::string_view report) { (void)report; }
};

// The standard handles as the run-time sees them.
class StandardStreams {
 public:
  virtual ~StandardStreams() = default;
  virtual bool input_is_console() const = 0;
  virtual bool output_is_console() const = 0;
  // Returned by read_input_byte at the end of the input.
  static constexpr int input_ended = -1;
  // Returned by read_input_byte when the host asks the program to end (a
  // stop signal) while it reads or waits for input.
  static constexpr int input_stopped = -2;
  // Returned by read_input_byte when the input cannot be read (a read
  // error: not its end).
  static constexpr int input_failed = -3;
  // The next byte of standard input (0..255), waiting for it (a host shows
  // the picture as it stands through the wait); else one of input_ended,
  // input_stopped or input_failed.
  virtual int read_input_byte() = 0;
  // Writes to standard output; a failure comes back as a device error code.
  virtual ErrorCode write_output(std::string_view bytes) = 0;
  // Writes to standard error (used by the hosts' own notes).
  virtual void write_error(std::string_view bytes) = 0;
};

class Bell {
 public:
  virtual ~Bell() = default;
  virtual void ring() = 0;
};

// Everything a run needs of its host, handed in by the executable.
struct Platform {
  PictureSink& display;
  KeySource& keys;
  Clock& clock;
  StandardStreams& streams;
  Bell& bell;
};

}  // namespace vtx
