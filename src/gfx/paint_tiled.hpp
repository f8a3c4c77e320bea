// paint_tiled: the flood fill with a screen-anchored tile pattern.
#pragma once

#include <cstdint>

#include "console/text_string.hpp"
#include "gfx/graphics_screen.hpp"

namespace vtx {

// Fills from the seed in the first point slot up to border with the pattern
// of tile; background is the optional background string (nullptr: none).
void paint_tiled(GraphicsScreen& screen, const TextString& tile, std::int16_t border,
                 const TextString* background);

}  // namespace vtx
