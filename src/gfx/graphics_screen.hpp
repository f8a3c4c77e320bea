// The one drawing surface: the 640 x 350 picture of 16 colours and the state
// that every drawing operation shares (pen, point slots, colours, aspect,
// pen-command state).
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <optional>

#include "gfx/palette.hpp"
#include "gfx/pen_command_state.hpp"

namespace vtx {

inline constexpr int screen_width_px = 640;
inline constexpr int screen_height_px = 350;
inline constexpr int screen_pixel_count = screen_width_px * screen_height_px;

// A colour index 0..15, stored one byte per pixel.
using Colour = std::uint8_t;

inline constexpr Colour foreground_colour = 15;
inline constexpr Colour background_colour = 0;
// The circle aspect of the 640 x 350 mode, in 1/256.
inline constexpr std::uint16_t circle_aspect_256 = 187;

struct Point16 {
  std::int16_t x = 0;
  std::int16_t y = 0;
  friend bool operator==(const Point16&, const Point16&) = default;
};

// A point consumed by a drawing operation: physical coordinates, and whether
// it lies inside the viewport.
struct TakenPoint {
  std::int16_t x = 0;
  std::int16_t y = 0;
  bool inside = false;
};

struct Viewport {
  std::int16_t xmin = 0;
  std::int16_t xmax = screen_width_px - 1;
  std::int16_t ymin = 0;
  std::int16_t ymax = screen_height_px - 1;
  std::int16_t origin_x = 0;
  std::int16_t origin_y = 0;
};

using Picture = std::array<std::uint8_t, screen_pixel_count>;

#if defined(VORTENIX_RECORD_WRITES)
// Only in the benchmarks' recording build: every store into the picture is
// noted, so that the benchmark can replay the same stores as plain writes.
void record_pixel_store(std::size_t offset, std::uint8_t colour);
void record_span_store(std::size_t offset, std::size_t count, std::uint8_t colour);
void record_pointer_store(const std::uint8_t* pixel, std::uint8_t colour);
#endif

// A store through a pointer into the picture, for drawing loops that step a
// pointer along rows; the same single store as GraphicsScreen::store_pixel.
inline void store_through(std::uint8_t* pixel, std::uint8_t colour) {
#if defined(VORTENIX_RECORD_WRITES)
  record_pointer_store(pixel, colour);
#endif
  *pixel = colour;
}

class GraphicsScreen {
 public:
  // --- state (plain fields; the operations below keep them consistent) ---
  std::uint16_t mode = 0;  // 0 text mode, 9 the picture
  Picture pixels{};
  Palette palette{};
  Viewport viewport{};
  Point16 pen{};
  std::optional<Point16> first_slot;
  std::optional<Point16> second_slot;
  std::uint16_t circle_aspect = circle_aspect_256;
  Colour drawing_colour = 0;
  PenCommandState pen_commands{};
  // Working register of draw_line's style; -1 between calls.
  std::uint16_t style_register = 0xFFFF;
  // Set by the first operation that touches the screen.
  bool screen_used = false;

  // --- point entries ---
  void set_first_point(std::int16_t x, std::int16_t y) { first_slot = Point16{x, y}; }
  void set_second_point(std::int16_t x, std::int16_t y) { second_slot = Point16{x, y}; }
  // Consume a slot (or give the pen when it is empty); error 5 in text mode.
  TakenPoint take_first_point() { return take_point(first_slot); }
  TakenPoint take_second_point() { return take_point(second_slot); }

  bool in_viewport(std::int16_t x, std::int16_t y) const {
    return viewport.xmin <= x && x <= viewport.xmax && viewport.ymin <= y && y <= viewport.ymax;
  }
  // The centre of the viewport, where the pen goes after a mode switch or clear.
  Point16 viewport_centre() const;

  // --- pixel primitives; the caller has clipped to the picture. Every
  // store into the picture goes through store_pixel or store_span. ---
  void store_pixel(std::size_t offset, Colour colour) {
    assert(offset < pixels.size());
#if defined(VORTENIX_RECORD_WRITES)
    record_pixel_store(offset, colour);
#endif
    pixels[offset] = colour;
  }
  void store_span(std::size_t offset, std::size_t count, Colour colour) {
    assert(offset <= pixels.size() && count <= pixels.size() - offset);
#if defined(VORTENIX_RECORD_WRITES)
    record_span_store(offset, count, colour);
#endif
    std::memset(&pixels[offset], colour, count);
  }
  void plot_pixel(int x, int y, Colour colour) {
    assert(x >= 0 && x < screen_width_px && y >= 0 && y < screen_height_px);
    store_pixel(static_cast<std::size_t>(y * screen_width_px + x), colour);
  }
  Colour read_pixel(int x, int y) const {
    assert(x >= 0 && x < screen_width_px && y >= 0 && y < screen_height_px);
    return pixels[static_cast<std::size_t>(y * screen_width_px + x)];
  }
  void fill_span(int x, int y, int count, Colour colour) {
    assert(count >= 0 && x >= 0 && x + count <= screen_width_px && y >= 0 && y < screen_height_px);
    store_span(static_cast<std::size_t>(y * screen_width_px + x), static_cast<std::size_t>(count),
               colour);
  }
  std::uint8_t* row(int y) {
    return &pixels[static_cast<std::size_t>(y * screen_width_px)];
  }
  const std::uint8_t* row(int y) const {
    return &pixels[static_cast<std::size_t>(y * screen_width_px)];
  }

 private:
  TakenPoint take_point(std::optional<Point16>& slot);
};

// -1 is the foreground colour; other values keep their low 8 bits, and
// anything above 15 is drawn as 15.
Colour resolve_colour(std::int16_t colour);

}  // namespace vtx
