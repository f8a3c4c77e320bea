// Running with nothing shown.
#include "platform/launch/headless_session.hpp"

#include "app/main_flow.hpp"
#include "platform/common/key_buffer.hpp"
#include "platform/common/posix_streams.hpp"
#include "platform/common/stop_signals.hpp"
#include "platform/common/system_clock.hpp"
#include "platform/headless/headless_host.hpp"

namespace vtx {

int run_without_display(const VariantProfile& profile, bool note) {
  install_stop_signals();
  HeadlessHost host;
  PosixStreams streams;
  SystemClock clock;
  if (note) streams.write_error("vortenix: no display could be opened; running without one\n");
  const Platform platform{host, host, clock, streams, host};
  return run_program(profile, platform);
}

}  // namespace vtx
