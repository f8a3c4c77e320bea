// The vortenix-fill program: its profile handed to the shared main flow.
#include "platform/common/stop_signals.hpp"
#include "platform/launch/launch.hpp"

int main(int argc, char** argv) {
  // First of all: a stop signal from now on ends the run in order.
  vtx::install_stop_signals();
  return vtx::launch_program(vtx::vortenix_fill_profile(), argc, argv);
}
