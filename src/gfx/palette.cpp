// The default palette and the meaning of a 6-bit display colour value.
#include "gfx/palette.hpp"

namespace vtx {

Palette default_palette() {
  // Entries 8 to 15 are 56 to 63: the values 0 to 7 with all three weak bits added.
  return Palette{{0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63}, 0};
}

Rgb display_colour_rgb(std::uint8_t value) {
  const auto level = [value](int strong_bit, int weak_bit) {
    int v = 0;
    if (value & (1u << strong_bit)) v += 0xAA;
    if (value & (1u << weak_bit)) v += 0x55;
    return static_cast<std::uint8_t>(v);
  };
  // Value 20 has bits 2 and 4 set, giving red 0xAA, green 0x55 and blue 0; both bits of a channel
  // add up to 0xFF.
  return Rgb{level(2, 5), level(1, 4), level(0, 3)};
}

const std::array<Rgb, 16>& default_palette_rgb() {
  static const std::array<Rgb, 16> table = [] {
    std::array<Rgb, 16> t{};
    const Palette p = default_palette();
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = display_colour_rgb(p.values[i]);
    return t;
  }();
  return table;
}

}  // namespace vtx
