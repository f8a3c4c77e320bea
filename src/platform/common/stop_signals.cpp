// Stop signals.
#include "platform/common/stop_signals.hpp"

#include <csignal>
#include <initializer_list>

namespace vtx {

namespace {

volatile std::sig_atomic_t received_signal = 0;

extern "C" void record_stop_signal(int signal_number) {
  if (received_signal == 0) received_signal = signal_number;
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
  return received_signal;
}

}  // namespace vtx
