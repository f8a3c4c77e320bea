// The program thread's services in a threaded host.
#include "platform/common/program_side.hpp"

namespace vtx {

namespace {

FramePacer::Nanoseconds steady_now() {
  return KeyBuffer::Steady::now().time_since_epoch();
}

}  // namespace

ProgramSide::ProgramSide(KeyBuffer& keys, PictureHandover& handover, Clock& clock,
                         PollableStreams& streams, SpeedControl& speed)
    : keys_(keys),
      handover_(handover),
      clock_(clock),
      streams_(streams),
      speed_(speed),
      pacer_(speed.wanted(), steady_now) {}

bool ProgramSide::follow_speed() {
  const FrameSpeed wanted = speed_.wanted();
  if (wanted == pacer_.speed()) return false;
  pacer_.set_speed(wanted);
  return true;
}

void ProgramSide::end_frame() {
  handover_.service();
  speed_.count_frame();
  follow_speed();
  bool published = false;
  bool changed = false;
  bool waited = false;
  while (keys_.key_state() == KeyState::Empty) {
    const FramePacer::Nanoseconds wait = pacer_.wait();
    if (wait <= FramePacer::Nanoseconds(0)) break;
    waited = true;
    if (!published && wait >= publish_wait) {
      changed = handover_.publish();
      published = true;
    }
    // Ends early for a key, a stop request or a new speed (wake).
    keys_.wait_until(KeyBuffer::Steady::now() + wait);
    follow_speed();
  }
  if (published) still_frames_ = changed ? 0 : still_frames_ + 1;
  if (still_frames_ >= rest_after_still_frames && keys_.key_state() == KeyState::Empty) {
    // The picture has stood still for a while (a prompt waiting for its
    // key): the boundary rests longer, and the schedule starts again after.
    keys_.wait_until(KeyBuffer::Steady::now() + still_rest);
    if (follow_speed()) still_frames_ = 0;
    pacer_.restart();
    waited = true;
  }
  // A program that takes turns with the host and has no time to wait (a
  // high speed) still lets the host show its picture and take its events.
  if (!waited) keys_.pass_turn();
  pacer_.frame_begins();
}

KeyState ProgramSide::key_state() {
  handover_.service();
  return keys_.key_state();
}

std::optional<KeyEvent> ProgramSide::wait_key() {
  if (keys_.key_state() == KeyState::Waiting) return keys_.wait_key();
  handover_.publish();
  std::optional<KeyEvent> key = keys_.wait_key();
  pacer_.restart();
  return key;
}

TimeOfDay ProgramSide::time_of_day() {
  handover_.service();
  return clock_.time_of_day();
}

int ProgramSide::read_input_byte() {
  handover_.service();
  return next_byte();
}

int ProgramSide::next_byte() {
  if (!streams_.input_ready(0)) {
    handover_.publish();
    // Taking turns, the host's thread is not blocked: the program looks
    // again after each check's time, or at a key.
    const bool turns = keys_.takes_turns();
    while (!streams_.input_ready(turns ? 0 : input_stop_check_ms)) {
      if (keys_.stop_requested()) return input_stopped;
      if (turns) {
        keys_.wait_until(KeyBuffer::Steady::now() + std::chrono::milliseconds(input_stop_check_ms));
      }
    }
    pacer_.restart();
  }
  if (keys_.stop_requested()) return input_stopped;
  return streams_.read_input_byte();
}

}  // namespace vtx
