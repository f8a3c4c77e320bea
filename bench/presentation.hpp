// Frames per second with a host presenting the picture, divided by the
// headless rate of the same run.
#pragma once

#include <string>
#include <vector>

namespace vortenix_bench {

struct Figure {
  std::string name;
  double value;
  std::string unit;
};

// Each presenter's rate against the headless rate of the same frames,
// measured beside it.
std::vector<Figure> presentation_figures();

}  // namespace vortenix_bench
