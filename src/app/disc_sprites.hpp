// The tile patterns and the four disc sprites made at start-up.
#pragma once

#include "app/animation_state.hpp"
#include "gfx/graphics_screen.hpp"

namespace vtx {

// Fills tile0..tile3.
void build_tile_patterns(AnimationState& state);

// Draws, fills, captures and removes each disc in the top-left corner; the
// screen is all colour 0 afterwards and the pen at (0, 0).
void draw_disc_sprites(GraphicsScreen& screen, AnimationState& state);

}  // namespace vtx
