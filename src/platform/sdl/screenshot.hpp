// Screenshots of the picture as PNG files: the picture made 4:3 (1280 x 960,
// sharp: columns doubled, rows tripled by nearest and then brought to 960 by
// linear steps) or raw (640 x 350, 16 indexed colours).
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/graphics_screen.hpp"
#include "gfx/palette.hpp"
#include "platform/common/host_settings.hpp"

namespace vtx {

inline constexpr int screenshot_width_px = 1280;
inline constexpr int screenshot_height_px = 960;

// The 4:3 image, 3 bytes (red, green, blue) a pixel, row by row.
std::vector<std::uint8_t> screenshot_rgb(const Picture& picture, const std::array<Rgb, 16>& rgb);

// "PROGRAM-YYYYMMDD-HHMMSS.png" for this local time, as
// "vortenix-auto-20261226-072321.png".
std::string screenshot_file_name(std::string_view program, const std::tm& local_time);

// Writes the picture as a new PNG file (never over an existing one).
// Empty when it was written, else why not, in the system's words ("No
// such file or directory"); a file that could not be finished is removed.
std::string write_png(const std::string& path, const Picture& picture, ScreenshotShape shape);

// The folder a setting names (empty: the current folder) as an absolute
// path, so that the notes say exactly where a file went: "." and a
// relative folder are those the program was started in.
std::filesystem::path absolute_folder(const std::string& dir_setting);

// A picture file the program tried to save: where, and why it could not
// be (empty when it was).
struct SavedPicture {
  std::string path;
  std::string failure;
};

// Saves a screenshot named by the program and the time into dir (empty:
// the current folder), never overwriting an earlier one of the same second
// (a "-2", "-3", ... goes before ".png").
SavedPicture save_screenshot(const Picture& picture, ScreenshotShape shape, const std::string& dir,
                             std::string_view program);

// The note for standard error about a saved picture, what naming its kind
// ("screenshot"): "screenshot saved as PATH", or "the screenshot could not
// be saved as PATH: REASON".
std::string saved_picture_note(std::string_view what, const SavedPicture& saved);

}  // namespace vtx
