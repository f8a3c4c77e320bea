// Picture files: binary PPM, or PNG through libpng.
#include "picture_file.hpp"

#include <png.h>

#include <cstdio>
#include <vector>

#include "gfx/palette.hpp"
#include "platform/record/replacing_file.hpp"

namespace vtx {

namespace {

// Turns each palette index into three bytes, red, green and blue, in the picture's own order. Both
// file formats take their pixels from this one buffer.
std::vector<std::uint8_t> rgb_rows(const Picture& picture) {
  std::vector<std::uint8_t> rgb(picture.size() * 3);
  const auto& palette = default_palette_rgb();
  for (std::size_t i = 0; i < picture.size(); ++i) {
    const Rgb c = palette[picture[i] & 15u];
    rgb[3 * i] = c.r;
    rgb[3 * i + 1] = c.g;
    rgb[3 * i + 2] = c.b;
  }
  return rgb;
}

// The length test comes first, so a name shorter than the suffix gives false and the subtraction
// cannot wrap.
bool ends_with(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() &&
         s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool write_png(std::FILE* file, const std::vector<std::uint8_t>& rgb) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // libpng reports an error in any later call by jumping back to this setjmp, which then returns
  // nonzero, so this one branch frees everything for all of them. The pixels belong to the caller,
  // so the jump skips no destructor here.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, screen_width_px, screen_height_px, 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < screen_height_px; ++y) {
    png_write_row(png, &rgb[static_cast<std::size_t>(y) * screen_width_px * 3]);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

// The name picks the format: .png gives PNG, anything else binary PPM.
std::string write_picture_file(const std::string& path, const Picture& picture) {
  const std::vector<std::uint8_t> rgb = rgb_rows(picture);
  return write_whole_file(path, ExistingFile::Replace, [&](std::FILE* file) {
    if (ends_with(path, ".png")) return write_png(file, rgb);
    // A short write counts as failure, so a full disk is not taken for success.
    return std::fprintf(file, "P6\n%d %d\n255\n", screen_width_px, screen_height_px) > 0 &&
           std::fwrite(rgb.data(), 1, rgb.size(), file) == rgb.size();
  });
}

}  // namespace vtx
