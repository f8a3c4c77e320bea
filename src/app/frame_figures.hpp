// The frame colour and the frame's boxes and closed figure.
#pragma once

#include <span>

#include "app/animation_state.hpp"
#include "app/call_site.hpp"
#include "app/variant_profile.hpp"
#include "gfx/graphics_screen.hpp"
#include "runtime/host.hpp"
#include "runtime/random_generator.hpp"

namespace vtx {

// The colour recipe of one random number r: 1..15, never 8.
std::int16_t frame_colour_of(float r);

// Reads the clock, reseeds, draws a number and sets the frame colour C.
void pick_frame_colour(AnimationState& state, RandomGenerator& random, Clock& clock);

// Draws the box list, then the closed figure P1 P2 P3 P4 P1, in C - 1;
// each box and segment is a call site of its own in sites (outline boxes
// taken together can fail only at the first, whose site the call has).
void draw_frame_figures(GraphicsScreen& screen, const AnimationState& state,
                        std::span<const BoxEntry> box_list, CallSites& sites);

}  // namespace vtx
