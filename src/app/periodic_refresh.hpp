// The periodic step of the frame loop (period test, pause, refresh) and the
// ending after the loop.
#pragma once

#include "app/program_parts.hpp"
#include "app/variant_profile.hpp"

namespace vtx {

// True when n is a multiple of the period, tested with the real-number steps.
bool period_test(std::int16_t n, float period_frames);

// Step 4 of a frame: when the period test holds, the pause (vortenix) and
// the refresh in the previous frame's colour.
void periodic_step(ProgramParts& context, const VariantProfile& profile);

// The ending: vortenix's exit prompt until a key, then end_program.
[[noreturn]] void end_animation(ProgramParts& context, const VariantProfile& profile);

}  // namespace vtx
