// Screenshots as PNG files.
#include "platform/sdl/screenshot.hpp"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "gfx/canvas.hpp"
#include "platform/record/replacing_file.hpp"

namespace vtx {

namespace {

// Rows of the picture tripled by nearest (1050 rows), then brought to 960
// rows by linear steps between neighbouring rows, as the window shows it.
constexpr int prescaled_rows = screen_height_px * 3;

}  // namespace

std::filesystem::path absolute_folder(const std::string& dir_setting) {
  std::error_code error;
  // The overloads taking an error code report a failure instead of throwing, so a missing current
  // folder ends in the fallback below. absolute doesn't need the folder to exist; a wrong one
  // shows only when the file is written.
  std::filesystem::path absolute = dir_setting.empty()
                                       ? std::filesystem::current_path(error)
                                       : std::filesystem::absolute(dir_setting, error);
  // Without a current folder (removed meanwhile) the name stays relative.
  if (error) return dir_setting.empty() ? "." : dir_setting;
  return absolute;
}

// Goes from output rows back to picture rows: each finds the two prescaled rows around its centre,
// divides by 3 for their picture rows, and blends the palette colours, not the indices.
std::vector<std::uint8_t> screenshot_rgb(const Picture& picture, const std::array<Rgb, 16>& rgb) {
  std::vector<std::uint8_t> image(static_cast<std::size_t>(screenshot_width_px) *
                                  screenshot_height_px * 3);
  std::uint8_t* out = image.data();
  for (int y = 0; y < screenshot_height_px; ++y) {
    // The centre of output row y in prescaled rows, times 960:
    // (y + 0.5) * 1050 - 0.5 * 960.
    const int position = y * prescaled_rows + (prescaled_rows - screenshot_height_px) / 2;
    // Row 2 has position 2 * 1050 + 45 = 2145, so upper is 2, lower 3 and weight 225 * 256 / 960 =
    // 60: picture row 0 with 60/256 of row 1. Row 1 lies between prescaled rows 1 and 2, both
    // picture row 0, and stays unmixed.
    const int upper = position / screenshot_height_px;
    const int lower = std::min(upper + 1, prescaled_rows - 1);
    const int weight = (position % screenshot_height_px) * 256 / screenshot_height_px;
    const std::uint8_t* row_a = picture.data() + pixel_offset(0, upper / 3);
    const std::uint8_t* row_b = picture.data() + pixel_offset(0, lower / 3);
    for (int x = 0; x < screen_width_px; ++x) {
      // The mask keeps the index inside the 16 colours whatever the upper bits hold.
      const Rgb& a = rgb[row_a[x] & 15];
      const Rgb& b = rgb[row_b[x] & 15];
      const auto mix = [&](std::uint8_t u, std::uint8_t v) {
        // weight runs from 0 to 255 and the two shares add up to 256, so equal colours come out
        // unchanged; the 128 rounds to nearest and the result never passes 255.
        return static_cast<std::uint8_t>((u * (256 - weight) + v * weight + 128) / 256);
      };
      const std::uint8_t pixel[3] = {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
      std::memcpy(out, pixel, 3);
      std::memcpy(out + 3, pixel, 3);
      out += 6;
    }
  }
  return image;
}

std::string screenshot_file_name(std::string_view program, const std::tm& local_time) {
  char time[80];
  // tm counts years from 1900 and months from 0. The buffer has room for six ints of any value.
  std::snprintf(time, sizeof time, "-%04d%02d%02d-%02d%02d%02d.png", local_time.tm_year + 1900,
                local_time.tm_mon + 1, local_time.tm_mday, local_time.tm_hour, local_time.tm_min,
                local_time.tm_sec);
  return std::string(program) + time;
}

std::string write_png(const std::string& path, const Picture& picture, ScreenshotShape shape) {
  const std::array<Rgb, 16>& rgb = default_palette_rgb();
  // Never over an existing file; written whole or not at all.
  return write_whole_file(path, ExistingFile::Keep, [&](std::FILE* file) {
    png_image image;
    // libpng wants the whole structure zeroed, with the version set, before a write.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    int ok = 0;
    if (shape == ScreenshotShape::Raw) {
      std::uint8_t colour_map[16 * 3];
      for (std::size_t i = 0; i < 16; ++i) {
        colour_map[i * 3] = rgb[i].r;
        colour_map[i * 3 + 1] = rgb[i].g;
        colour_map[i * 3 + 2] = rgb[i].b;
      }
      image.width = screen_width_px;
      image.height = screen_height_px;
      image.format = PNG_FORMAT_RGB_COLORMAP;
      image.colormap_entries = 16;
      // The row stride counts components, not bytes or pixels: one index a pixel here, three
      // colour values a pixel in the other shape.
      ok = png_image_write_to_stdio(&image, file, 0, picture.data(), screen_width_px, colour_map);
    } else {
      const std::vector<std::uint8_t> pixels = screenshot_rgb(picture, rgb);
      image.width = screenshot_width_px;
      image.height = screenshot_height_px;
      image.format = PNG_FORMAT_RGB;
      ok = png_image_write_to_stdio(&image, file, 0, pixels.data(), screenshot_width_px * 3,
                                    nullptr);
    }
    png_image_free(&image);
    return ok != 0;
  });
}

SavedPicture save_screenshot(const Picture& picture, ScreenshotShape shape,
                             const std::string& dir_setting, std::string_view program) {
  // WindowLoop::note cuts this folder out of the text it shows by searching for what
  // absolute_folder returns, so both must get it from there.
  const std::filesystem::path dir = absolute_folder(dir_setting);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  const std::string name = screenshot_file_name(program, local);
  std::filesystem::path path = dir / name;
  std::error_code error;
  // An error while looking counts as "not there" and ends the search; write_png then gives the
  // reason. It also keeps a file made by someone else after this check.
  for (int n = 2; std::filesystem::exists(path, error); ++n) {
    // Each try starts from name again, minus the four characters of ".png", so suffixes don't pile
    // up: "-2.png", then "-3.png".
    path = dir / (name.substr(0, name.size() - 4) + "-" + std::to_string(n) + ".png");
  }
  SavedPicture saved{path.string(), {}};
  saved.failure = write_png(saved.path, picture, shape);
  return saved;
}

std::string saved_picture_note(std::string_view what, const SavedPicture& saved) {
  if (saved.failure.empty()) return std::string(what) + " saved as " + saved.path;
  return "the " + std::string(what) + " could not be saved as " + saved.path + ": " + saved.failure;
}

}  // namespace vtx
