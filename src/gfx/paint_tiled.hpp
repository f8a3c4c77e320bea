// paint_tiled: the flood fill with a screen-anchored tile pattern.
#pragma once

#include <cstdint>

#include "gfx/flood_fill.hpp"
#include "gfx/graphics_screen.hpp"
#include "runtime/text_string.hpp"

namespace vtx {

// Fills from the seed in the first point slot up to border with the pattern
// of tile; background is the optional background string (nullptr: none).
// The pen is left at the seed. Error 5 in text mode, for a tile or
// background string of 0 or more than 255 bytes and for a background row
// equal to three cyclically consecutive tile rows; error 7 when the queue
// runs full. A seed outside the viewport paints nothing.
void paint_tiled(GraphicsScreen& screen, const TextString& tile, std::int16_t border,
                 const TextString* background, const FillOptions& options = {});

}  // namespace vtx
