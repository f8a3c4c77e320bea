// The 8 x 14 glyphs of the PC character set (code page 437), made at build
// time and compiled in.
#pragma once

#include <array>
#include <cstdint>

namespace vtx {

inline constexpr int glyph_width_px = 8;
inline constexpr int glyph_height_px = 14;

// Row r of a glyph is one byte; the most significant bit is the leftmost pixel.
using Glyph = std::array<std::uint8_t, glyph_height_px>;

const std::array<Glyph, 256>& glyph_table();

}  // namespace vtx
