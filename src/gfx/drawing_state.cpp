// The viewport centre.
#include "gfx/drawing_state.hpp"

namespace vtx {

// Adds half of each axis's inclusive pixel count to its low edge.
Point16 DrawingState::viewport_centre() const {
  const auto half = [](std::int16_t lo, std::int16_t hi) {
    const auto span = static_cast<std::uint16_t>(static_cast<std::uint16_t>(hi - lo) + 1u);
    // For 0 to 639, span is 640 and the result 320, the upper middle.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo) + span / 2u);
  };
  return Point16{half(viewport.xmin, viewport.xmax), half(viewport.ymin, viewport.ymax)};
}

}  // namespace vtx
