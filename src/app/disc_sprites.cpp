// The tile patterns and the disc sprites.
// FIXME: a first version that leaves the screen as the sprites leave it;
// circles, the fill and the blocks come next.
#include "app/disc_sprites.hpp"

namespace vtx {

void build_tile_patterns(AnimationState&) {}

void draw_disc_sprites(GraphicsScreen& screen, AnimationState&) {
  screen.screen_used = true;
  screen.pen = Point16{0, 0};
}

}  // namespace vtx
