// Presentation figures.
// FIXME: the window and terminal presenters are measured once they exist.
#include "presentation.hpp"

namespace vortenix_bench {

std::vector<Figure> presentation_figures(const std::array<double, 3>&) {
  return {};
}

}  // namespace vortenix_bench
