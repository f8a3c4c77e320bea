// The shape of the hosts that show the picture while the program runs (the
// window, the terminal): the program's main flow runs on a thread of its
// own, or as a fibre taking turns with the process's main thread
// (program_turns.hpp), and the process's main thread reads the host's
// input and presents.
// What passes between the two threads lives here: the key buffer with the
// request to stop, the picture handover, the program's services, the
// thread with its finished flag and exit status, and the report of the end.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <thread>

#include "app/run_observer.hpp"
#include "app/variant_profile.hpp"
#include "platform/common/demo_keys.hpp"
#include "platform/common/key_buffer.hpp"
#include "platform/common/picture_handover.hpp"
#include "platform/common/posix_streams.hpp"
#include "platform/common/program_side.hpp"
#include "platform/common/program_turns.hpp"
#include "platform/common/speed_control.hpp"

namespace vtx {

// Once the picture, and the report drawn on it, has gone: repeats the
// report on standard error when that is a terminal, where the user started
// the program.
void repeat_report(const std::string& report);

class ThreadedHost {
 public:
  // clock and streams are the host's own; the program reaches them through
  // its services, which hand the picture over at every call and pace its
  // frames at speed at every frame boundary. bell rings wherever the host plays it.
  ThreadedHost(Clock& clock, PollableStreams& streams, Bell& bell, FrameSpeed speed);
  // Asks a program still running to stop and waits for its thread.
  ~ThreadedHost();
  ThreadedHost(const ThreadedHost&) = delete;
  ThreadedHost& operator=(const ThreadedHost&) = delete;

  // Where the program's main flow runs.
  enum class ProgramRuns { OnItsOwnThread, InTurns };

  // Starts the program's thread, or readies its turns (the host's loop
  // then runs them: turns()). Stop signals stay blocked on the program's
  // thread, so that they go to the main thread and interrupt its waits. In
  // demo mode the host gives the program its keys (demo_keys.hpp).
  void start(const VariantProfile& profile, RunObserver* observer = nullptr,
             const DemoSettings& demo = {}, ProgramRuns runs = ProgramRuns::OnItsOwnThread);
  // The program's turns when it takes them, else nullptr.
  ProgramTurns* turns() { return turns_ ? &*turns_ : nullptr; }

  KeyBuffer& keys() { return keys_; }
  PictureHandover& handover() { return handover_; }

  // The frame speed, which the speed keys change on the main thread; wake
  // the key buffer after a change, so that the program's thread takes it
  // on even in the middle of a wait.
  SpeedControl& speed_control() { return speed_; }

  // Set once the program's thread has its exit status.
  const std::atomic<bool>& finished() const { return finished_; }
  // The exit status; read it only once finished() holds.
  const int& status() const { return status_; }

  // Waits for the program's thread, or runs its turns until it ends;
  // returns the program's exit status.
  int join();

  // The report of the end that was drawn on the picture (a fatal error's
  // lines, or "*Break*"); read it after join.
  const std::string& report() const { return services_.report(); }

 private:
  PictureHandover handover_;
  KeyBuffer keys_;
  SpeedControl speed_;
  ProgramSide services_;
  Bell& bell_;
  std::optional<DemoKeys> demo_;
  std::atomic<bool> finished_{false};
  int status_ = 0;
  std::thread program_;
  std::optional<ProgramTurns> turns_;
};

}  // namespace vtx
