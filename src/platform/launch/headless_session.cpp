// Running with nothing shown.
#include "platform/launch/headless_session.hpp"

#include <cstring>
#include <string>

#include "platform/common/demo_keys.hpp"
#include "platform/common/posix_streams.hpp"
#include "platform/common/stop_signals.hpp"
#include "platform/common/system_clock.hpp"
#include "platform/headless/headless_host.hpp"
#include "run/run_program.hpp"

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

// The process's standard streams, which say once on standard error that
// the keys' input has ended or failed: with nothing shown, the report that
// may follow is all the user sees of the run.
class NotingStreams final : public StandardStreams {
 public:
  explicit NotingStreams(PosixStreams& streams) : streams_(streams) {}

  bool input_is_console() const override { return streams_.input_is_console(); }
  bool output_is_console() const override { return streams_.output_is_console(); }
  int read_input_byte() override {
    const int byte = streams_.read_input_byte();
    if (byte >= 0 || noted_) return byte;
    if (byte == input_ended) {
      noted_ = true;
      streams_.write_error("vortenix: the keys come from standard input, which has ended\n");
    } else if (byte == input_failed) {
      noted_ = true;
      streams_.write_error("vortenix: the keys come from standard input, which cannot be read (" +
                           std::string(std::strerror(streams_.input_error_number())) + ")\n");
    }
    return byte;
  }
  ErrorCode write_output(std::string_view bytes) override { return streams_.write_output(bytes); }
  void write_error(std::string_view bytes) override { streams_.write_error(bytes); }

 private:
  PosixStreams& streams_;
  bool noted_ = false;
};

}  // namespace

int run_without_display(const VariantProfile& profile, const HostSettings& settings,
                        std::string_view why_not) {
  install_stop_signals();
  HeadlessHost host;
  SignalStoppedKeys keys(host);
  PosixStreams posix_streams(StopSignalCheck::WhileReading);
  NotingStreams streams(posix_streams);
  SystemClock clock;
  if (!why_not.empty()) {
    streams.write_error("vortenix: " + std::string(why_not) + "; running without a display\n");
  }
  if (streams.input_is_console() && settings.demo.mode == DemoMode::Off) {
    // There is no keyboard without a display: a wait for a key ends the run.
    streams.write_error(
        "vortenix: without a display the keys come only from a redirected standard input\n");
  }
  if (settings.demo.mode != DemoMode::Off) {
    DemoKeys demo(keys, clock, profile, settings.demo);
    const Platform platform{host, demo, clock, streams, host};
    return run_program(profile, platform, &demo);
  }
  const Platform platform{host, keys, clock, streams, host};
  return run_program(profile, platform);
}

}  // namespace vtx
