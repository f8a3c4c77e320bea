// The one drawing surface: the picture (Canvas) together with the state
// that every drawing operation shares (DrawingState). An operation that
// needs only one of the two takes only that part.
#pragma once

#include <cstdint>

#include "gfx/canvas.hpp"
#include "gfx/drawing_state.hpp"

namespace vtx {

// The whole screen holds both parts; an operation that needs both takes
// the whole, one that needs a part is handed that part.
struct GraphicsScreen {
  Canvas canvas;
  DrawingState state;
};

// -1 is the foreground colour; other values keep their low 8 bits, and
// anything above 15 is drawn as 15.
inline Colour resolve_colour(std::int16_t colour) {
  if (colour == -1) {
    return foreground_colour;
  }
  const auto low = static_cast<std::uint8_t>(static_cast<std::uint16_t>(colour) & 0xFFu);
  return low > 15 ? Colour{15} : low;
}

}  // namespace vtx
