// Key classes and poll_key.
// FIXME: a first version; the whole extended set comes with the keyboard.
#include "console/keyboard.hpp"

#include "runtime/program_end.hpp"

namespace vtx {

KeyClass classify_key(KeyEvent key) {
  std::uint8_t c = key.character;
  if (c == 0xE0 || c == 0xF0) c = 0;
  if (c != 0 && c != 253) return KeyClass::Character;
  if (c == 253) return KeyClass::Unlisted;
  if (key.scan == 0) return KeyClass::Break;
  return KeyClass::Extended;
}

Keyboard::Keyboard(KeySource& keys, StandardStreams& streams)
    : keys_(keys), streams_(streams), input_is_console_(streams.input_is_console()) {}

void Keyboard::end_for_host() {
  ProgramEnd end(ErrorCode::None);
  end.set_host_exit_status(keys_.stop_exit_status());
  throw end;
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

TextString Keyboard::poll_key() {
  for (;;) {
    if (!input_is_console_) {
      const int byte = streams_.read_input_byte();
      if (byte < 0) end_program();
      return TextString::from_code(byte);
    }
    if (!key_waiting()) return TextString{};
    const KeyEvent k = wait_key();
    switch (classify_key(k)) {
      case KeyClass::Character:
        return TextString::from_code(k.character);
      case KeyClass::Extended: {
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
