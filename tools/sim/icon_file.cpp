// Icons made from the picture.
#include "icon_file.hpp"

#include <png.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "gfx/canvas.hpp"
#include "gfx/palette.hpp"
#include "platform/record/replacing_file.hpp"

namespace vtx {

namespace {

// Undoes the sRGB curve, turning a palette byte into an amount of light from 0 to 1 that can be
// summed and averaged.
double linear_of(std::uint8_t value) {
  const double v = value / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// Reverse of linear_of. Clamping before the scaling keeps the rounded result within a byte.
std::uint8_t encoded_of(double linear) {
  const double v = linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
  return static_cast<std::uint8_t>(std::lround(std::fmin(std::fmax(v, 0.0), 1.0) * 255.0));
}

}  // namespace

std::string write_icon_file(const std::string& path, const Picture& picture, int size_px) {
  if (size_px < 8 || size_px > 512) return "the size is not 8 to 512";
  std::array<std::array<double, 3>, 16> linear{};
  for (std::size_t i = 0; i < 16; ++i) {
    const Rgb c = default_palette_rgb()[i];
    linear[i] = {linear_of(c.r), linear_of(c.g), linear_of(c.b)};
  }
  // The picture is shown at 4:3, so it fills the width and three quarters
  // of the height.
  const int height_px = (size_px * 3 + 2) / 4;
  // Size 64 gives 48 rows with 8 clear ones above and below; when the rest is odd, the extra row
  // falls below.
  const int top_px = (size_px - height_px) / 2;
  // Zero in all four channels leaves the rows the loop does not reach fully transparent.
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size_px) * size_px * 4, 0);
  for (int y = 0; y < height_px; ++y) {
    const int y0 = y * screen_height_px / height_px;
    // At size 512 the icon has 384 rows for the picture's 350, so row 0 would span 0 to 0. Taking
    // at least one source row keeps count from being 0.
    const int y1 = std::max(y0 + 1, (y + 1) * screen_height_px / height_px);
    for (int x = 0; x < size_px; ++x) {
      const int x0 = x * screen_width_px / size_px;
      const int x1 = std::max(x0 + 1, (x + 1) * screen_width_px / size_px);
      std::array<double, 3> sum{};
      for (int sy = y0; sy < y1; ++sy) {
        for (int sx = x0; sx < x1; ++sx) {
          // The mask keeps the index inside the 16 table entries.
          const auto& c = linear[picture[pixel_offset(sx, sy)] & 15u];
          for (int k = 0; k < 3; ++k) sum[k] += c[k];
        }
      }
      const double count = static_cast<double>((y1 - y0) * (x1 - x0));
      std::uint8_t* out = &rgba[(static_cast<std::size_t>(top_px + y) * size_px + x) * 4];
      for (int k = 0; k < 3; ++k) out[k] = encoded_of(sum[k] / count);
      out[3] = 255;
    }
  }
  return write_whole_file(path, ExistingFile::Replace, [&](std::FILE* file) {
    png_image image;
    // libpng's simplified API expects a zeroed structure with the version set before use.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size_px);
    image.height = static_cast<png_uint_32>(size_px);
    image.format = PNG_FORMAT_RGBA;
    // The 0 turns off conversion to 8 bits, as the data already is 8-bit; the row stride is
    // size_px * 4.
    const int ok = png_image_write_to_stdio(&image, file, 0, rgba.data(), size_px * 4, nullptr);
    png_image_free(&image);
    return ok != 0;
  });
}

}  // namespace vtx
