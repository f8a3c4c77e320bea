// The programs' own state: the four points, the frame counter, the frame
// colour, the last key, and the tiles and images made at start-up.
#pragma once

#include <array>
#include <cstdint>

#include "app/moving_point.hpp"
#include "gfx/integer_array.hpp"
#include "runtime/text_string.hpp"

namespace vtx {

// The fixed texts of the periodic step and the ending, made once at
// start-up so that the frame loop allocates nothing.
struct FixedTexts {
  TextString pause_prompt{"PRESS ANY KEY WHEN READY..."};
  TextString exit_prompt{"PRESS ANY KEY TO EXIT PROGRAM"};
  TextString refresh_pen_move{"BM-320,-175"};
  TextString exit_key{"E"};
};

// The frame counter runs 1, 2, ..., frame_counter_limit and then starts
// again at 1.
inline constexpr std::int16_t frame_counter_limit = 32766;

struct AnimationState {
  std::array<MovingPoint, 4> points{};  // P1..P4
  std::int16_t frame_counter = 0;       // N, kept in 1..frame_counter_limit
  std::int16_t frame_colour = 0;        // C
  TextString last_key;                  // K (vortenix only)
  std::array<TextString, 4> tiles;      // tile0..tile3
  std::array<IntegerArray, 4> blocks;   // block0..block3
  FixedTexts texts;
};

}  // namespace vtx
