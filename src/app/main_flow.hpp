// The main flow shared by the three programs, parameterised by their profile.
#pragma once

#include "app/program_parts.hpp"
#include "app/variant_profile.hpp"

namespace vtx {

// The four points as every program starts them.
std::array<MovingPoint, 4> initial_points();

// Start-up, the frame loop and the ending. Never returns normally: it ends
// through end_program or a fatal error, which leave its one handler with
// the location of the service call they came from (CallSites).
void run_main_flow(ProgramParts& context, const VariantProfile& profile);

}  // namespace vtx
