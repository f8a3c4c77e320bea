// Stop signals.
#include "platform/common/stop_signals.hpp"

#include <atomic>
#include <csignal>
#include <initializer_list>

namespace vtx {

namespace {

// An atomic, not a volatile flag: the handler may run on any thread (the
// window library's own threads do not block the signals), and the host's
// main loop reads it from another.
std::atomic<int> received_signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "usable in a signal handler");

extern "C" void record_stop_signal(int signal_number) {
  int none = 0;
  received_signal.compare_exchange_strong(none, signal_number);
}

}  // namespace

void install_stop_signals() {
  struct sigaction action {};
  action.sa_handler = record_stop_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  for (const int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

int pending_stop_signal() {
  return received_signal.load();
}

}  // namespace vtx
