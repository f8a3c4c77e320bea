// Frames per second with a host presenting the picture, divided by the
// headless rate of the same run.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace vortenix_bench {

struct Figure {
  std::string name;
  double value;
  std::string unit;
};

// headless_fps: vortenix, vortenix-auto, vortenix-fill.
std::vector<Figure> presentation_figures(const std::array<double, 3>& headless_fps);

}  // namespace vortenix_bench
