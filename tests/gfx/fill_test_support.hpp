// Helpers shared by the flood fill tests: a screen in the picture mode,
// outlines drawn pixel by pixel, the pattern colour worked out straight from
// the tile bytes, and the error a call ends with.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gfx/graphics_screen.hpp"
#include "runtime/error.hpp"
#include "support/picture_fixture.hpp"

namespace vtx::fill_test {

inline std::unique_ptr<GraphicsScreen> picture_screen() {
  return test::new_screen();
}

// The outline of the box with corners (x0, y0) and (x1, y1).
inline void draw_box_outline(GraphicsScreen& screen, int x0, int y0, int x1, int y1, Colour c) {
  screen.canvas.fill_span(x0, y0, x1 - x0 + 1, c);
  screen.canvas.fill_span(x0, y1, x1 - x0 + 1, c);
  for (int y = y0; y <= y1; ++y) {
    screen.canvas.plot_pixel(x0, y, c);
    screen.canvas.plot_pixel(x1, y, c);
  }
}

// Bit (7 - x mod 8) of the four bytes of tile row y mod rows, a short last
// row read as completed with zeros.
inline Colour expected_pattern_colour(const std::string& tile, int x, int y) {
  const int rows = static_cast<int>((tile.size() + 3) / 4);
  const int t = y % rows;
  int colour = 0;
  for (int plane = 0; plane < 4; ++plane) {
    const auto at = static_cast<std::size_t>(t * 4 + plane);
    const int byte = at < tile.size() ? static_cast<unsigned char>(tile[at]) : 0;
    colour |= ((byte >> (7 - x % 8)) & 1) << plane;
  }
  return static_cast<Colour>(colour);
}

// The pixels 4-connected to seed that are not of colour border, found
// pixel by pixel on the picture as it is now.
inline std::vector<std::pair<int, int>> region_around(const GraphicsScreen& screen, int sx, int sy,
                                                      Colour border) {
  std::vector<std::pair<int, int>> region;
  if (screen.canvas.read_pixel(sx, sy) == border) return region;
  std::vector<bool> seen(screen_pixel_count, false);
  std::vector<std::pair<int, int>> todo{{sx, sy}};
  seen[pixel_offset(sx, sy)] = true;
  while (!todo.empty()) {
    const auto [x, y] = todo.back();
    todo.pop_back();
    region.emplace_back(x, y);
    const int dx[] = {1, -1, 0, 0};
    const int dy[] = {0, 0, 1, -1};
    for (int i = 0; i < 4; ++i) {
      const int nx = x + dx[i];
      const int ny = y + dy[i];
      if (nx < 0 || nx >= screen_width_px || ny < 0 || ny >= screen_height_px) continue;
      const auto at = pixel_offset(nx, ny);
      if (seen[at] || screen.canvas.read_pixel(nx, ny) == border) continue;
      seen[at] = true;
      todo.emplace_back(nx, ny);
    }
  }
  return region;
}

}  // namespace vtx::fill_test
