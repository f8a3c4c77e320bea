// The time a program takes to read a long line from a redirected standard
// input (a pipe), with nothing shown.
#pragma once

#include <vector>

#include "presentation.hpp"

namespace vortenix_bench {

std::vector<Figure> redirected_input_figures();

}  // namespace vortenix_bench
