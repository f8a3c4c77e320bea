// The keyboard as the programs read it: key classes, the look-ahead slot and
// poll_key; redirected standard input stands in for the keyboard.
#pragma once

#include <cstdint>
#include <optional>

#include "console/key_event.hpp"
#include "console/text_string.hpp"
#include "runtime/host.hpp"

namespace vtx {

enum class KeyClass : std::uint8_t { Character, Extended, Break, Unlisted };

KeyClass classify_key(KeyEvent key);

class Keyboard {
 public:
  Keyboard(KeySource& keys, StandardStreams& streams);

  // The next usable key as a one- or two-byte string, or "" when none
  // waits; never waits on the keyboard. With redirected input: the next
  // byte, waiting for it, and end_program at the end of the input.
  TextString poll_key();

  // Takes the next key (the look-ahead slot first), waiting for one. Ends
  // the program when the host asks it to stop while waiting.
  KeyEvent wait_key();
  // True when the look-ahead slot holds a key or one waits in the buffer.
  bool key_waiting();
  // Empties the buffer and the look-ahead slot.
  void flush();

  bool input_is_console() const { return input_is_console_; }
  KeySource& source() { return keys_; }
  StandardStreams& streams() { return streams_; }

  std::optional<KeyEvent> lookahead;

 private:
  [[noreturn]] void end_for_host();

  KeySource& keys_;
  StandardStreams& streams_;
  bool input_is_console_;
};

}  // namespace vtx
