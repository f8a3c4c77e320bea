// Writes a sixel image straight from the picture's colour numbers: the
// 16 colours as the palette, then each band of six pixel rows once per
// colour it holds, run-length coded. The picture never has more than 16
// colours, so no palette is searched for and nothing is sorted.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/palette.hpp"

namespace vtx {

class SixelImage {
 public:
  explicit SixelImage(const std::array<Rgb, 16>& palette);

  // Appends the image of width x height pixels whose colour numbers (0 to
  // 15) start at pixels, one row every stride bytes. Pixels beyond height
  // in the last band are left as the terminal shows them.
  void append(const std::uint8_t* pixels, int stride, int width, int height, std::string& out);

 private:
  void append_band(const std::uint8_t* pixels, int stride, int width, int rows, std::string& out);

  std::string palette_text_;         // "#0;2;r;g;b#1;..."
  std::vector<std::uint8_t> masks_;  // a band: one sixel mask a pixel column per colour
};

}  // namespace vtx
