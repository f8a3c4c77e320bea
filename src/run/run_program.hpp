// A whole run of one of the three programs: start_program with the main
// flow of the program's profile.
#pragma once

#include "app/run_observer.hpp"
#include "app/variant_profile.hpp"
#include "runtime/host.hpp"

namespace vtx {

// Returns the exit status.
int run_program(const VariantProfile& profile, const Platform& platform,
                RunObserver* observer = nullptr);

}  // namespace vtx
