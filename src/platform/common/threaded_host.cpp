// The program's thread of a threaded host and what it shares with the
// host's main thread.
#include "platform/common/threaded_host.hpp"

#include <unistd.h>

#include <csignal>

#include "platform/common/error_output.hpp"
#include "run/run_program.hpp"

namespace vtx {

namespace {

// Blocks the stop signals on the calling thread while it lives; threads
// started meanwhile keep them blocked.
class StopSignalsBlocked {
 public:
  StopSignalsBlocked() {
    sigset_t set{};
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &set, &previous_);
  }
  ~StopSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  StopSignalsBlocked(const StopSignalsBlocked&) = delete;
  StopSignalsBlocked& operator=(const StopSignalsBlocked&) = delete;

 private:
  sigset_t previous_{};
};

}  // namespace

ThreadedHost::ThreadedHost(Clock& clock, PollableStreams& streams, Bell& bell, FrameSpeed speed)
    : speed_(speed), services_(keys_, handover_, clock, streams, speed_), bell_(bell) {}

ThreadedHost::~ThreadedHost() {
  if (!program_.joinable() && !(turns_ && !turns_->ended())) return;
  keys_.request_stop(0);
  try {
    join();
  } catch (...) {
    // The program's end was asked for; what it threw on the way is moot.
  }
}

void ThreadedHost::start(const VariantProfile& profile, RunObserver* observer,
                         const DemoSettings& demo, ProgramRuns runs) {
  KeySource* keys = &services_;
  if (demo.mode != DemoMode::Off) {
    demo_.emplace(services_, services_, profile, demo, observer);
    keys = &*demo_;
    observer = &*demo_;
  }
  const Platform platform{services_, *keys, services_, services_, bell_};
  auto body = [this, &profile, platform, observer] {
    status_ = run_program(profile, platform, observer);
    finished_.store(true, std::memory_order_release);
  };
  if (runs == ProgramRuns::InTurns) {
    turns_.emplace(body);
    keys_.take_turns(&*turns_);
    return;
  }
  const StopSignalsBlocked blocked;
  program_ = std::thread(body);
}

int ThreadedHost::join() {
  if (program_.joinable()) program_.join();
  // Every wait of the program ends at a stop request; its turns run until
  // it has ended.
  while (turns_ && !turns_->ended()) {
    if (!finished_.load(std::memory_order_acquire)) keys_.request_stop(0);
    turns_->run_turn();
  }
  return status_;
}

void repeat_report(const std::string& report) {
  if (report.empty() || ::isatty(STDERR_FILENO) != 1) return;
  write_standard_error(report);
  if (report.back() != '\n') write_standard_error("\n");
}

}  // namespace vtx
