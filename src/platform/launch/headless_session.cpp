// Running with nothing shown.
#include "platform/launch/headless_session.hpp"

#include <string>

#include "app/main_flow.hpp"
#include "platform/common/key_buffer.hpp"
#include "platform/common/posix_streams.hpp"
#include "platform/common/stop_signals.hpp"
#include "platform/common/system_clock.hpp"
#include "platform/headless/headless_host.hpp"

namespace vtx {

namespace {

// The headless host's (empty) key buffer, with a stop signal turned into
// the host's request to end with exit status 128 + the signal's number.
class SignalStoppedKeys final : public KeySource {
 public:
  explicit SignalStoppedKeys(HeadlessHost& host) : host_(host) {}

  KeyState key_state() override {
    if (pending_stop_signal() != 0) return KeyState::Stopping;
    return host_.key_state();
  }
  std::optional<KeyEvent> wait_key() override {
    if (pending_stop_signal() != 0) return std::nullopt;
    return host_.wait_key();
  }
  void flush() override { host_.flush(); }
  int stop_exit_status() const override {
    if (const int s = pending_stop_signal()) return 128 + s;
    return host_.stop_exit_status();
  }

 private:
  HeadlessHost& host_;
};

}  // namespace

int run_without_display(const VariantProfile& profile, const HostSettings&,
                        std::string_view why_not) {
  install_stop_signals();
  HeadlessHost host;
  SignalStoppedKeys keys(host);
  PosixStreams streams(true);
  SystemClock clock;
  if (!why_not.empty()) {
    streams.write_error("vortenix: " + std::string(why_not) + "; running without a display\n");
  }
  if (streams.input_is_console()) {
    // There is no keyboard without a display: a wait for a key ends the run.
    streams.write_error(
        "vortenix: without a display the keys come only from a redirected standard input\n");
  }
  const Platform platform{host, keys, clock, streams, host};
  return run_program(profile, platform);
}

}  // namespace vtx
