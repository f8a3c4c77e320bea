// The frame figures of the benchmark: each program's real frame, beside the
// plainest loop drawing the same pictures and the bound of the frame's own
// stores replayed from cache, in alternating repetitions.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/variant_profile.hpp"

namespace vortenix_bench {

struct FrameFigure {
  std::string name;
  std::string value;  // a median, with the lowest and highest in brackets
  std::string unit;
};

// The figures of each program in turn. Fails (returns no figures and says
// why on standard error) when the plainest loop does not give a program's
// pictures.
std::vector<FrameFigure> frame_figures(std::span<const vtx::VariantProfile* const> profiles,
                                       std::uint64_t frames, int repetitions);

}  // namespace vortenix_bench
