// The main flow shared by the three programs, parameterised by their profile.
#pragma once

#include "app/variant_profile.hpp"
#include "runtime/host.hpp"
#include "runtime/run_context.hpp"

namespace vtx {

// The four points as every program starts them.
std::array<MovingPoint, 4> initial_points();

// Start-up, the frame loop and the ending. Never returns normally: it ends
// through end_program or a fatal error.
[[noreturn]] void run_main_flow(RunContext& context, const VariantProfile& profile);

// start_program with this profile's main flow; returns the exit status.
int run_program(const VariantProfile& profile, const Platform& platform,
                RunObserver* observer = nullptr);

}  // namespace vtx
