// Screenshots of the picture as PNG files: the picture made 4:3 (1280 x 960,
// sharp: columns doubled, rows tripled by nearest and then brought to 960 by
// linear steps) or raw (640 x 350, 16 indexed colours).
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "gfx/graphics_screen.hpp"
#include "gfx/palette.hpp"
#include "platform/common/host_settings.hpp"

namespace vtx {

inline constexpr int screenshot_width_px = 1280;
inline constexpr int screenshot_height_px = 960;

// The 4:3 image, 3 bytes (red, green, blue) a pixel, row by row.
std::vector<std::uint8_t> screenshot_rgb(const Picture& picture, const std::array<Rgb, 16>& rgb);

// "vortenix-YYYYMMDD-HHMMSS.png" for this local time.
std::string screenshot_file_name(const std::tm& local_time);

// Writes the picture as a PNG file; false when the file cannot be written.
bool write_screenshot(const std::string& path, const Picture& picture, ScreenshotShape shape);

// Saves a screenshot named by the time into dir (empty: the current
// folder), never overwriting an earlier one of the same second (a "-2",
// "-3", ... goes before ".png"). Returns the path written, or empty when
// nothing could be.
std::string save_screenshot(const Picture& picture, ScreenshotShape shape, const std::string& dir);

}  // namespace vtx
