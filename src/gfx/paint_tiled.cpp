// paint_tiled.
// FIXME: a first version that only takes the seed; the fill comes next.
#include "gfx/paint_tiled.hpp"

namespace vtx {

void paint_tiled(GraphicsScreen& screen, const TextString&, std::int16_t, const TextString*) {
  screen.screen_used = true;
  screen.take_first_point();
}

}  // namespace vtx
