// The long runs of the picture's span store.
#include "gfx/canvas.hpp"

namespace vtx {

void store_long_run(std::uint8_t* pixel, std::size_t count, Colour colour) {
  std::memset(pixel, colour, count);
}

}  // namespace vtx
