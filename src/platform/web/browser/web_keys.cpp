// The page's key sources.
#include "platform/web/browser/web_keys.hpp"

namespace vtx {

bool WebKeys::push(KeyEvent key) {
  if (count_ == capacity) return false;
  // Wraps round the ring: with head_ 13 and 4 keys waiting, the new key goes to slot 17 % 15 = 2.
  ring_[(head_ + count_) % capacity] = key;
  ++count_;
  return true;
}

KeyState WebKeys::key_state() {
  if (count_ == 0) loop_.key_poll_empty();
  // The count is read again because the page may have pushed a key during its turn in
  // key_poll_empty().
  return count_ == 0 ? KeyState::Empty : KeyState::Waiting;
}

std::optional<KeyEvent> WebKeys::wait_key() {
  while (count_ == 0) loop_.key_wait_empty();
  loop_.key_taken();
  const KeyEvent key = ring_[head_];
  head_ = (head_ + 1) % capacity;
  --count_;
  return key;
}

KeyState ScriptedPageKeys::key_state() {
  const KeyState state = host_.key_state();
  if (state == KeyState::Empty) loop_.key_poll_empty();
  return state;
}

}  // namespace vtx
