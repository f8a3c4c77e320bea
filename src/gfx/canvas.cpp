// The long runs of the picture's span store, and filled rectangles.
#include "gfx/canvas.hpp"

namespace vtx {

void store_long_run(std::uint8_t* pixel, std::size_t count, Colour colour) {
  std::memset(pixel, colour, count);
}

void store_rectangle(std::uint8_t* pixel, std::size_t width, std::size_t rows, Colour colour) {
  for (; rows != 0; --rows, pixel += screen_width_px) std::memset(pixel, colour, width);
}

}  // namespace vtx
