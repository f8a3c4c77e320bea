// The 16-entry palette of 6-bit display colour values and its default.
#pragma once

#include <array>
#include <cstdint>

namespace vtx {

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct Palette {
  std::array<std::uint8_t, 16> values{};  // 6-bit display colour values
  std::uint8_t border = 0;
};

// The palette set by the mode switch.
Palette default_palette();
// Bits 0..2 blue, green, red at two thirds; bits 3..5 the same at one third.
Rgb display_colour_rgb(std::uint8_t value);
// The RGB each colour index shows in the default palette.
const std::array<Rgb, 16>& default_palette_rgb();

}  // namespace vtx
