// The window's picture geometry.
#include "platform/common/presentation_layout.hpp"

#include <algorithm>

#include "gfx/graphics_screen.hpp"

namespace vtx {

ScaleMode scale_mode_of(WindowScale scale) {
  switch (scale) {
    case WindowScale::Smooth:
      return ScaleMode::Smooth;
    case WindowScale::Integer:
      return ScaleMode::Integer;
    case WindowScale::Sharp:
      break;
  }
  return ScaleMode::Sharp;
}

// Gives an empty rectangle at 0, 0 for a size that is zero or negative. For 1920 x 1080, 5760 >
// 4320 means the output is too wide, so the height rules: 1440 x 1080 at x = 240, y = 0.
PixelRect letterbox_rect(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  PixelRect r;
  // Compare width / height with 4 / 3 in integers (the sizes are small).
  if (static_cast<long>(width) * 3 > static_cast<long>(height) * 4) {
    r.h = height;
    r.w = static_cast<int>(static_cast<long>(height) * 4 / 3);
  } else {
    r.w = width;
    r.h = static_cast<int>(static_cast<long>(width) * 3 / 4);
  }
  r.x = (width - r.w) / 2;
  r.y = (height - r.h) / 2;
  return r;
}

WholeFactors sharp_prescale(const PixelRect& target, int max_factor) {
  const auto reach = [&](int size, int picture) {
    // Rounds up, so that the enlarged picture is not smaller than the target: 1440 / 640 gives 3,
    // 1080 / 350 gives 4. An empty target gives 0, which the clamp raises to 1.
    const int f = (size + picture - 1) / picture;
    return std::clamp(f, 1, std::max(1, max_factor));
  };
  return {reach(target.w, screen_width_px), reach(target.h, screen_height_px)};
}

// For 1920 x 1080 both limits are 3; the ideal vertical factor for 3 is 4, cut to 3, so the result
// is 1920 x 1050 at y = 15.
PixelRect integer_rect(int width, int height) {
  const int most_x = width / screen_width_px;
  const int most_y = height / screen_height_px;
  for (int fx = most_x; fx >= 1; --fx) {
    // 480 / 350 is the vertical stretch that makes the picture 4:3.
    const int ideal_y = (fx * 480 * 2 + 350) / (350 * 2);
    const int fy = std::min(most_y, ideal_y);
    // Too flat, so a smaller horizontal factor is tried: in 1920 x 700, 3 across allows only 2
    // down, and 2 by 2 is taken.
    if (fy < fx) continue;
    const int w = fx * screen_width_px;
    const int h = fy * screen_height_px;
    return {(width - w) / 2, (height - h) / 2, w, h};
  }
  // Smaller than the picture itself: shrink it, keeping its shape.
  PixelRect r;
  if (width <= 0 || height <= 0) return r;
  if (static_cast<long>(width) * screen_height_px > static_cast<long>(height) * screen_width_px) {
    r.h = height;
    r.w = height * screen_width_px / screen_height_px;
  } else {
    r.w = width;
    r.h = width * screen_height_px / screen_width_px;
  }
  r.x = (width - r.w) / 2;
  r.y = (height - r.h) / 2;
  return r;
}

WindowSize initial_window_size(std::optional<WindowSize> usable_display) {
  if (!usable_display) return {};
  const int room_w = usable_display->w - window_frame_allowance.w;
  const int room_h = usable_display->h - window_frame_allowance.h;
  // 4k x 3k: exactly 4:3.
  const int k = std::min(room_w / 4, room_h / 3);
  // A 1920 x 1080 area leaves 1888 x 1016, so k = min(472, 338) and the window is 1352 x 1014.
  // Below k = 160 the smallest window is used, even if it overflows the area.
  if (k < minimum_window_size.w / 4) return minimum_window_size;
  return {4 * k, 3 * k};
}

}  // namespace vtx
