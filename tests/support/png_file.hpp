// Reads a PNG file (a screenshot) as RGB bytes.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace vtx::test {

// Decodes a PNG through libpng's simplified API into rows packed from the top, three bytes a
// pixel, which at() then indexes; a failure at either reading step gives an empty optional.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
  // The colour at (x, y) as 0xRRGGBB.
  std::uint32_t at(int x, int y) const {
    // x and y must lie inside the image. At a width of 640, (2, 1) starts at byte (640 + 2) * 3 =
    // 1926.
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(x)) *
                          3;
    return (std::uint32_t{rgb[i]} << 16) | (std::uint32_t{rgb[i + 1]} << 8) | rgb[i + 2];
  }
};

inline std::optional<RgbImage> read_png_file(const std::string& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  // Reading the header fills in the file's own format, so this must come after it, and before the
  // buffer size, which depends on the format.
  image.format = PNG_FORMAT_RGB;
  RgbImage out;
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  return out;
}

}  // namespace vtx::test
