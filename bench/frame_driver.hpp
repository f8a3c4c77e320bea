// Runs a program's real main flow on the headless host for a number of
// frames, feeding a key at each of vortenix's pauses.
#pragma once

#include <cstdint>

#include "app/variant_profile.hpp"
#include "gfx/canvas.hpp"

namespace vtx {

struct FrameRun {
  std::uint64_t frames = 0;
  double seconds = 0.0;
  int exit_status = 0;
};

// Runs the frames; when final_picture is given, copies the last picture
// into it.
FrameRun run_headless_frames(const VariantProfile& profile, std::uint64_t frames,
                             Picture* final_picture = nullptr);

}  // namespace vtx
