// What a threaded host's main loop passes on to the program's thread.
#include "platform/common/loop_keys.hpp"

#include "platform/common/stop_signals.hpp"

namespace vtx {

int LoopKeys::pass_on_stop_signal() {
  const int signal_number = pending_stop_signal();
  if (signal_number == 0) return 0;
  keys_.request_stop(128 + signal_number);
  return 128 + signal_number;
}

FrameSpeed LoopKeys::step_speed(SpeedStep step) {
  const FrameSpeed speed = speed_.step(step);
  keys_.wake();
  return speed;
}

void LoopKeys::push(const KeyEvent& key) {
  if (!keys_.push(key)) bell_.ring();
}

}  // namespace vtx
