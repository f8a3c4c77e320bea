// Picks the host (window, terminal or none) and runs a program on it.
#pragma once

#include "app/variant_profile.hpp"

namespace vtx {

// The whole process of one of the three programs; returns its exit status.
// Called first thing in main: it catches the stop signals before anything
// else is done.
int launch_program(const VariantProfile& profile, int argc, char** argv);

// The whole process of the screensaver hack, which shows one of the three
// programs (-program NAME; vortenix-auto by default) in demo mode.
int launch_hack(int argc, char** argv);

}  // namespace vtx
