// Fuzz target: paint_tiled on random pictures of a few colours (so that
// regions and borders form), with random tiles, backgrounds, border colours,
// seeds and queue capacities, and the solid fill paint_solid. Only errors 5
// (the tile and background rules) and 7 (no room in the queue) occur; no
// border pixel is painted; every pixel that changed got its pattern colour;
// the queue never holds more entries than its capacity; the pen ends at
// the seed.
#include <algorithm>
#include <string>

#include "fuzz_support.hpp"
#include "gfx/flood_fill.hpp"
#include "gfx/paint_tiled.hpp"

namespace {

using namespace vtx;

Picture& before_picture() {
  static Picture* const picture = new Picture;
  return *picture;
}

// The pattern colour at (x, y) straight from the tile's bytes: bit 7 - x mod
// 8 of the four bytes of tile row y mod rows, the missing bytes of a last
// short row being zero.
Colour pattern_colour(std::string_view tile, int x, int y) {
  const std::size_t rows = (tile.size() + 3) / 4;
  const std::size_t row = static_cast<std::size_t>(y) % rows;
  Colour colour = 0;
  for (std::size_t plane = 0; plane < 4; ++plane) {
    const std::size_t k = row * 4 + plane;
    const auto byte = k < tile.size() ? static_cast<std::uint8_t>(tile[k]) : std::uint8_t{0};
    colour = static_cast<Colour>(colour | (((byte >> (7 - (x & 7))) & 1u) << plane));
  }
  return colour;
}

// A string of the lengths that matter most often: short, sometimes empty or
// longer than 255 bytes.
std::string random_string(fuzz::Input& in) {
  const std::uint8_t pick = in.take<std::uint8_t>();
  std::size_t length = pick < 200   ? 1 + pick % 16u
                       : pick < 230 ? pick
                       : pick < 245 ? 0
                                    : 256 + pick;
  std::string bytes(in.take_bytes(length));
  // Bytes the input did not give repeat the given ones (or are zero).
  for (std::size_t i = bytes.size(); i < length; ++i) {
    bytes.push_back(i > 0 && !bytes.empty() ? bytes[i % bytes.size()] : '\0');
  }
  return bytes;
}

bool background_refused(std::string_view tile, std::string_view background) {
  std::uint8_t row[4] = {0, 0, 0, 0};
  for (std::size_t i = 0; i < 4 && i < background.size(); ++i) {
    row[i] = static_cast<std::uint8_t>(background[i]);
  }
  const std::size_t rows = (tile.size() + 3) / 4;
  const auto equal = [&](std::size_t r) {
    for (std::size_t plane = 0; plane < 4; ++plane) {
      const std::size_t k = (r % rows) * 4 + plane;
      const auto byte = k < tile.size() ? static_cast<std::uint8_t>(tile[k]) : std::uint8_t{0};
      if (byte != row[plane]) return false;
    }
    return true;
  };
  for (std::size_t r = 0; r < rows; ++r) {
    if (equal(r) && equal(r + 1) && equal(r + 2)) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  GraphicsScreen& screen = fuzz::fresh_screen();
  const unsigned colours = 2 + in.take_below(3);
  fuzz::random_picture(screen, in, colours);
  // Mostly a grid of lines in one colour over it, so that the regions stay
  // small (a fill of the whole picture takes milliseconds).
  if (in.take<std::uint8_t>() >= 40) {
    const int spacing = 4 + static_cast<int>(in.take_below(60));
    const auto colour = static_cast<Colour>(in.take_below(colours));
    for (int y = static_cast<int>(in.take_below(spacing)); y < screen_height_px; y += spacing) {
      screen.canvas.fill_span(0, y, screen_width_px, colour);
    }
    for (int x = static_cast<int>(in.take_below(spacing)); x < screen_width_px; x += spacing) {
      for (int y = 0; y < screen_height_px; ++y) screen.canvas.plot_pixel(x, y, colour);
    }
  }
  const bool solid = in.take<std::uint8_t>() < 48;
  const std::uint8_t border_pick = in.take<std::uint8_t>();
  const std::int16_t border = border_pick < 240
                                  ? static_cast<std::int16_t>(border_pick % (colours + 1)) - 1
                                  : in.take<std::int16_t>();
  const bool seed_given = in.take_bool();
  Point16 seed{in.take<std::int16_t>(), in.take<std::int16_t>()};
  if (in.take<std::uint8_t>() >= 24) {
    seed.x = static_cast<std::int16_t>(static_cast<std::uint16_t>(seed.x) % screen_width_px);
    seed.y = static_cast<std::int16_t>(static_cast<std::uint16_t>(seed.y) % screen_height_px);
  }
  FillStatistics statistics;
  FillOptions options;
  options.statistics = &statistics;
  if (in.take<std::uint8_t>() < 64) options.queue_capacity = in.take_below(48);
  const std::string tile = solid ? std::string() : random_string(in);
  const bool with_background = !solid && in.take_bool();
  const std::string background = with_background ? random_string(in) : std::string();
  const auto solid_colour = static_cast<Colour>(in.take<std::uint8_t>() & 15u);

  if (solid) {
    // The solid fill is called (by the pen command P) with a seed inside.
    if (seed.x < 0 || seed.x >= screen_width_px || seed.y < 0 || seed.y >= screen_height_px) {
      return 0;
    }
  } else if (!seed_given) {
    seed = screen.state.pen;
  }
  // An empty first slot gives the pen with the inside flag false: no fill.
  const bool inside = (solid || seed_given) && seed.x >= 0 && seed.x < screen_width_px &&
                      seed.y >= 0 && seed.y < screen_height_px;
  const Colour border_colour = resolve_colour(border);
  const TextString tile_text(tile);
  const TextString background_text(background);
  std::memcpy(before_picture().data(), screen.canvas.pixels.data(), screen.canvas.pixels.size());
  const Picture& before = before_picture();
  ErrorCode error = ErrorCode::None;
  try {
    if (solid) {
      paint_solid(screen, seed, solid_colour, border_colour, options);
    } else {
      if (seed_given) screen.state.set_first_point(seed.x, seed.y);
      paint_tiled(screen, tile_text, border, with_background ? &background_text : nullptr, options);
      fuzz::expect(screen.state.pen == seed);
    }
  } catch (const ProgramEnd& end) {
    error = end.code();
  }

  // Which error, if any, the rules call for.
  const bool too_small_queue = options.queue_capacity < 2;
  const bool tile_refused = !solid && inside && (tile.empty() || tile.size() > 255);
  const bool background_refused_here =
      !solid && inside && !tile_refused && with_background &&
      (background.empty() || background.size() > 255 || background_refused(tile, background));
  if (too_small_queue) {
    fuzz::expect(error == ErrorCode::OutOfMemory);
  } else if (tile_refused || background_refused_here) {
    fuzz::expect(error == ErrorCode::IllegalFunctionCall);
  } else {
    fuzz::expect(error == ErrorCode::None || error == ErrorCode::OutOfMemory);
    if (error == ErrorCode::OutOfMemory) {
      fuzz::expect(statistics.most_entries_held == options.queue_capacity);
    }
  }
  fuzz::expect(statistics.most_entries_held <= options.queue_capacity);
  if (!solid) fuzz::expect(screen.state.pen == seed);
  if (error == ErrorCode::IllegalFunctionCall || too_small_queue || !inside) {
    fuzz::expect(screen.canvas.pixels == before);
    return 0;
  }

  // The pattern colours of every tile row, for x mod 8 = 0..7.
  const std::size_t rows = solid ? 1 : (tile.size() + 3) / 4;
  Colour colours_of[64][8];
  for (std::size_t r = 0; r < rows; ++r) {
    for (int x = 0; x < 8; ++x) {
      colours_of[r][x] = solid ? solid_colour : pattern_colour(tile, x, static_cast<int>(r));
    }
  }
  for (int y = 0; y < screen_height_px; ++y) {
    const std::size_t offset = pixel_offset(0, y);
    if (std::memcmp(&screen.canvas.pixels[offset], &before[offset], screen_width_px) == 0) continue;
    const Colour* const pattern_row = colours_of[static_cast<std::size_t>(y) % rows];
    for (int x = 0; x < screen_width_px; ++x) {
      const Colour old = before[offset + static_cast<std::size_t>(x)];
      const Colour now = screen.canvas.pixels[offset + static_cast<std::size_t>(x)];
      if (now == old) continue;
      fuzz::expect(old != border_colour);  // border pixels are never painted
      fuzz::expect(now == pattern_row[x & 7]);
    }
  }
  return 0;
}
