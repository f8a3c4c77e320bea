// The keyboard as the programs read it: the key classes, the look-ahead slot
// and poll_key; a redirected standard input stands in for the keyboard.
#pragma once

#include <cstdint>
#include <optional>

#include "runtime/host.hpp"
#include "runtime/key_event.hpp"
#include "runtime/text_string.hpp"

namespace vtx {

enum class KeyClass : std::uint8_t {
  Character,  // character code 1..255 except 253
  Extended,   // character code 0 with a scan code of the extended set
  Break,      // character code 0, scan code 0: Ctrl+Break
  Unlisted,   // every other key: dropped by poll_key and the line editor
};

// True for the scan codes that make a key without a character Extended.
bool in_extended_set(std::uint8_t scan);

// The class of a key. The grey keys of an enhanced keyboard report the
// character code 0xE0 (or 0xF0) with their scan code and count as code 0;
// with scan code 0 those codes are the typed characters 224 and 240.
KeyClass classify_key(KeyEvent key);

class Keyboard {
 public:
  Keyboard(KeySource& keys, StandardStreams& streams);

  // The next usable key as a one- or two-byte string, or "" when none
  // waits; never waits on the keyboard, and drops Break and Unlisted keys
  // on the way. With redirected input: the next byte, waiting for it, and
  // end_program at the end of the input.
  TextString poll_key();

  // Takes the next key (the look-ahead slot first), waiting for one. Ends
  // the program when the host asks it to stop while waiting.
  KeyEvent wait_key();
  // True when the look-ahead slot holds a key or one waits in the buffer.
  bool key_waiting();
  // Empties the buffer and the look-ahead slot.
  void flush();

  // Redirected input only: the next byte (0..255), waiting for it, or -1
  // at the end of the input. A line feed right after a carriage return
  // that ended a line is skipped, so that the pair ends one line only.
  // Ends the program when the host asks it to stop while reading, and
  // stops it with "Device I/O error" when the input cannot be read.
  int read_input_byte();
  // Redirected input only: the next line without its end (a carriage
  // return, a line feed, or both in that order), of at most max_bytes
  // bytes; the rest of a longer line is read and dropped. Empty when the
  // input ends before a single byte of the line; a last line without a
  // line end counts as a line.
  std::optional<TextString> read_input_line(std::size_t max_bytes);

  bool input_is_console() const { return input_is_console_; }
  KeySource& source() { return keys_; }
  StandardStreams& streams() { return streams_; }

  // A key taken from the buffer but not yet used.
  std::optional<KeyEvent> lookahead;

 private:
  [[noreturn]] void end_for_host();
  // The stream's next byte or input_ended; ends the program otherwise.
  int next_input_byte();

  KeySource& keys_;
  StandardStreams& streams_;
  bool input_is_console_;
  bool skip_line_feed_ = false;
};

}  // namespace vtx
