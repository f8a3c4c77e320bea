// Colour resolution.
#include "gfx/graphics_screen.hpp"

namespace vtx {

// Brings any colour number into 0 to 15: 256 gives 0, 20 and -2 give 15.
Colour resolve_colour(std::int16_t colour) {
  if (colour == -1) {
    return foreground_colour;
  }
  const auto low = static_cast<std::uint8_t>(static_cast<std::uint16_t>(colour) & 0xFFu);
  return low > 15 ? Colour{15} : low;
}

}  // namespace vtx
