// What the main loop of a threaded host (the window, the terminal) passes on
// to the program's thread: a stop signal as the request to end, a speed key
// as a new speed, every other key into the key buffer.
#pragma once

#include "platform/common/host_settings.hpp"
#include "platform/common/key_buffer.hpp"
#include "platform/common/speed_control.hpp"
#include "runtime/host.hpp"
#include "runtime/key_event.hpp"

namespace vtx {

class LoopKeys {
 public:
  LoopKeys(KeyBuffer& keys, Bell& bell, SpeedControl& speed)
      : keys_(keys), bell_(bell), speed_(speed) {}

  // A stop signal received (SIGINT, SIGTERM, SIGHUP) becomes the request
  // that the program end with exit status 128 + the signal's number.
  // Returns that status, or 0 when no stop signal came.
  int pass_on_stop_signal();
  // Halves or doubles the speed; the program's thread takes it on at once.
  // Returns the new speed.
  FrameSpeed step_speed(SpeedStep step);
  // A key for the program; a full buffer drops it and beeps, as the PC does.
  void push(const KeyEvent& key);

 private:
  KeyBuffer& keys_;
  Bell& bell_;
  SpeedControl& speed_;
};

}  // namespace vtx
