// Picks the host and runs a program on it.
// FIXME: a first version that runs without a display; the window and the
// terminal come next.
#include "platform/launch/launch.hpp"

#include "app/main_flow.hpp"
#include "platform/common/posix_streams.hpp"
#include "platform/common/system_clock.hpp"
#include "platform/headless/headless_host.hpp"

namespace vtx {

int launch_program(const VariantProfile& profile, int, char**) {
  HeadlessHost host;
  PosixStreams streams;
  SystemClock clock;
  streams.write_error("vortenix: no display could be opened; running without one\n");
  const Platform platform{host, host, clock, streams, host};
  return run_program(profile, platform);
}

}  // namespace vtx
