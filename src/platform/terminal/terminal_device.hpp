// The controlling terminal while a program shows its picture on it: raw
// input, the alternate screen, the cursor hidden, and the promise to put it
// all back on every way out (normal end, exception, std::terminate, exit,
// fatal signals, a stop from job control).
#pragma once

#include <optional>
#include <string_view>

namespace vtx {

class TerminalDevice {
 public:
  // Opens /dev/tty and takes it over; empty when there is no usable
  // controlling terminal. Only one may exist at a time.
  static std::optional<TerminalDevice> open();

  TerminalDevice(TerminalDevice&& other) noexcept;
  TerminalDevice& operator=(TerminalDevice&&) = delete;
  TerminalDevice(const TerminalDevice&) = delete;
  TerminalDevice& operator=(const TerminalDevice&) = delete;
  ~TerminalDevice();

  int fd() const { return fd_; }
  // The terminal's size in cells (80 x 25 when it cannot tell).
  void size(int& columns, int& rows) const;
  // Writes all of bytes (retrying on interruption).
  void write_all(std::string_view bytes) const;
  // Puts the terminal back as it was; idempotent.
  void restore();

  // Set by the signal handlers; the main loop reads and clears them.
  static bool take_resized();
  static bool take_redraw();

 private:
  explicit TerminalDevice(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace vtx
