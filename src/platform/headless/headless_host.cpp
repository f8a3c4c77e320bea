// The headless host.
#include "platform/headless/headless_host.hpp"

#include <cstring>

namespace vtx {

namespace {
constexpr std::uint32_t hundredths_per_day = 24u * 3600u * 100u;
}

// Only the addresses are kept, so pixels and the record must stay valid until show_text_mode()
// lets go of them.
void HeadlessHost::show_graphics(const std::uint8_t* pixels, ChangedRowsRecord& changes) {
  pixels_ = pixels;
  changes_ = &changes;
  text_mode_restored_ = false;
}

// The copy is taken before the pointer is dropped, as the pixels belong to the caller. A call with
// no graphics shown leaves an earlier final picture as it was.
void HeadlessHost::show_text_mode() {
  if (pixels_) {
    Picture picture;
    std::memcpy(picture.data(), pixels_, picture.size());
    final_picture_ = picture;
  }
  pixels_ = nullptr;
  changes_ = nullptr;
  text_mode_restored_ = true;
}

KeyState HeadlessHost::key_state() {
  if (!keys_.empty()) {
    empty_polls_ = 0;
    return KeyState::Waiting;
  }
  // With a limit of 3, three empty polls in a row give Empty and the fourth gives Stopping. A
  // limit of 0 skips the counting.
  if (empty_poll_limit_ != 0 && ++empty_polls_ > empty_poll_limit_) {
    stopped_waiting_ = true;
    return KeyState::Stopping;
  }
  return KeyState::Empty;
}

std::optional<KeyEvent> HeadlessHost::wait_key() {
  if (keys_.empty()) {
    stopped_waiting_ = true;
    return std::nullopt;
  }
  const KeyEvent key = keys_.front();
  keys_.pop_front();
  empty_polls_ = 0;
  return key;
}

TimeOfDay HeadlessHost::time_of_day() {
  if (!first_reading_) {
    // A tick of 1 after 23:59:59.99 (8639999) wraps to 0, which is midnight.
    clock_hundredths_ = (clock_hundredths_ + tick_hundredths_) % hundredths_per_day;
  }
  first_reading_ = false;
  std::uint32_t t = clock_hundredths_;
  TimeOfDay time;
  time.hundredths = static_cast<std::uint8_t>(t % 100u);
  t /= 100u;
  time.second = static_cast<std::uint8_t>(t % 60u);
  t /= 60u;
  time.minute = static_cast<std::uint8_t>(t % 60u);
  time.hour = static_cast<std::uint8_t>(t / 60u);
  return time;
}

int HeadlessHost::read_input_byte() {
  if (input_position_ >= input_.size()) return -1;
  // The cast keeps a byte 0xFF at 255, apart from the -1 that means the end.
  return static_cast<std::uint8_t>(input_[input_position_++]);
}

ErrorCode HeadlessHost::write_output(std::string_view bytes) {
  output_ += bytes;
  return ErrorCode::None;
}

}  // namespace vtx
