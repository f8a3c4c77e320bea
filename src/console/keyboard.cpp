// Key classes, poll_key and the reading of a redirected standard input.
#include "console/keyboard.hpp"

#include "runtime/program_end.hpp"

namespace vtx {

// Turns key events or redirected input bytes into the texts the program tests. The constructor
// settles which source poll_key uses: console keys pass through the lookahead slot and
// classify_key, while redirected bytes come through read_input_byte. A stop asked for by the host
// leaves by an exception, not by a return value.
bool in_extended_set(std::uint8_t scan) {
  const auto within = [scan](unsigned low, unsigned high) { return scan >= low && scan <= high; };
  switch (scan) {
    case 0x03:  // Ctrl+2
    case 0x0F:  // Shift+Tab
    case 0x47:  // Home
    case 0x48:  // Up
    case 0x49:  // PgUp
    case 0x4B:  // Left
    case 0x4D:  // Right
      return true;
    default:
      // Alt with the letter rows, F1-F10, and End through Alt+F12.
      return within(0x10, 0x19) || within(0x1E, 0x26) || within(0x2C, 0x32) || within(0x3B, 0x44) ||
             within(0x4F, 0x8C);
  }
}

KeyClass classify_key(KeyEvent key) {
  std::uint8_t c = key.character;
  // Some extended keys arrive with 0xE0 or 0xF0 as their character: 0xE0 with scan 0x48 becomes 0
  // and is classed as Extended. With scan 0 the byte stays a character.
  if ((c == 0xE0 || c == 0xF0) && key.scan != 0) c = 0;
  if (c == 253) return KeyClass::Unlisted;
  if (c != 0) return KeyClass::Character;
  if (key.scan == 0) return KeyClass::Break;
  return in_extended_set(key.scan) ? KeyClass::Extended : KeyClass::Unlisted;
}

Keyboard::Keyboard(KeySource& keys, StandardStreams& streams)
    : keys_(keys), streams_(streams), input_is_console_(streams.input_is_console()) {}

void Keyboard::end_for_host() {
  throw ProgramEnd::asked_by_host(keys_.stop_exit_status());
}

bool Keyboard::key_waiting() {
  if (lookahead) return true;
  switch (keys_.key_state()) {
    case KeyState::Waiting:
      return true;
    case KeyState::Empty:
      return false;
    case KeyState::Stopping:
      end_for_host();
  }
  return false;
}

KeyEvent Keyboard::wait_key() {
  if (lookahead) {
    const KeyEvent k = *lookahead;
    // Emptied before returning, or the same key would be delivered twice.
    lookahead.reset();
    return k;
  }
  const std::optional<KeyEvent> k = keys_.wait_key();
  if (!k) end_for_host();
  return *k;
}

void Keyboard::flush() {
  lookahead.reset();
  keys_.flush();
}

int Keyboard::next_input_byte() {
  const int byte = streams_.read_input_byte();
  if (byte == StandardStreams::input_stopped) end_for_host();
  if (byte == StandardStreams::input_failed) raise_fatal_error(ErrorCode::DeviceIoError);
  // A negative value still left here means the end of input to the callers.
  return byte;
}

int Keyboard::read_input_byte() {
  int byte = next_input_byte();
  // The line feed of a CR LF pair is dropped on the next read, so a line ends at its CR without
  // waiting for another byte.
  if (skip_line_feed_) {
    skip_line_feed_ = false;
    if (byte == '\n') byte = next_input_byte();
  }
  return byte;
}

std::optional<TextString> Keyboard::read_input_line(std::size_t max_bytes) {
  TextString line;
  for (bool first = true;; first = false) {
    const int byte = read_input_byte();
    if (byte < 0) {
      // Nothing was read at all; a last line without a line end is still returned as text.
      if (first) return std::nullopt;
      return line;
    }
    if (byte == '\r') skip_line_feed_ = true;
    if (byte == '\r' || byte == '\n') return line;
    // Excess bytes are read but dropped: with max_bytes 3, "ABCDE" gives "ABC" and the next call
    // starts on the next line.
    if (line.size() < max_bytes) line.append_byte(static_cast<std::uint8_t>(byte));
  }
}

// Loops past Break and Unlisted keys until a usable key or none is left. Redirected input never
// gives an empty text: it yields a byte or ends the program.
TextString Keyboard::poll_key() {
  for (;;) {
    if (!input_is_console_) {
      const int byte = read_input_byte();
      if (byte < 0) end_program();
      return TextString::from_code(byte);
    }
    // Checked first so that wait_key does not block the frame loop.
    if (!key_waiting()) return TextString{};
    const KeyEvent k = wait_key();
    switch (classify_key(k)) {
      case KeyClass::Character:
        return TextString::from_code(k.character);
      case KeyClass::Extended: {
        // Extended keys become two bytes, 0 and the scan code: Up gives 0, 72.
        TextString s = TextString::from_code(0);
        s.append_byte(k.scan);
        return s;
      }
      case KeyClass::Break:
      case KeyClass::Unlisted:
        break;
    }
  }
}

}  // namespace vtx
