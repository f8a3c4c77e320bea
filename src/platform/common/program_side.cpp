// The program thread's services in a threaded host.
#include "platform/common/program_side.hpp"

#include <chrono>

namespace vtx {

namespace {
// While the program waits for a key, it wakes this often to hand the
// picture over.
constexpr auto handover_interval = std::chrono::milliseconds(5);
}  // namespace

KeyState ProgramSide::key_state() {
  handover_.service();
  return keys_.key_state();
}

std::optional<KeyEvent> ProgramSide::wait_key() {
  for (;;) {
    handover_.service();
    switch (keys_.key_state()) {
      case KeyState::Waiting:
        return keys_.wait_key();
      case KeyState::Stopping:
        return std::nullopt;
      case KeyState::Empty:
        keys_.wait_until(KeyBuffer::Steady::now() + handover_interval);
        break;
    }
  }
}

TimeOfDay ProgramSide::time_of_day() {
  handover_.service();
  return clock_.time_of_day();
}

int ProgramSide::read_input_byte() {
  handover_.service();
  return streams_.read_input_byte();
}

}  // namespace vtx
