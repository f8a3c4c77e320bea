// The point slots and the viewport centre.
#include "gfx/drawing_state.hpp"

#include "runtime/error.hpp"

namespace vtx {

Point16 DrawingState::viewport_centre() const {
  const auto half = [](std::int16_t lo, std::int16_t hi) {
    const auto span = static_cast<std::uint16_t>(static_cast<std::uint16_t>(hi - lo) + 1u);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo) + span / 2u);
  };
  return Point16{half(viewport.xmin, viewport.xmax), half(viewport.ymin, viewport.ymax)};
}

TakenPoint DrawingState::take_point(std::optional<Point16>& slot) {
  if (!slot) {
    return TakenPoint{pen.x, pen.y, false};
  }
  const auto x = static_cast<std::int16_t>(static_cast<std::uint16_t>(slot->x) +
                                           static_cast<std::uint16_t>(viewport.origin_x));
  const auto y = static_cast<std::int16_t>(static_cast<std::uint16_t>(slot->y) +
                                           static_cast<std::uint16_t>(viewport.origin_y));
  pen = Point16{x, y};
  slot.reset();
  if (mode == 0) {
    raise_fatal_error(ErrorCode::IllegalFunctionCall);
  }
  return TakenPoint{x, y, in_viewport(x, y)};
}

}  // namespace vtx
