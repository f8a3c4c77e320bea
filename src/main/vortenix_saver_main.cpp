// The screensaver hack: one of the three programs in demo mode, drawn into
// the window XScreenSaver gives it.
#include "platform/launch/launch.hpp"

int main(int argc, char** argv) {
  return vtx::launch_hack(argc, argv);
}
