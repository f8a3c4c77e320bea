// The vortenix-fill program: its profile handed to the shared main flow.
#include "platform/launch/launch.hpp"

int main(int argc, char** argv) {
  return vtx::launch_program(vtx::vortenix_fill_profile(), argc, argv);
}
