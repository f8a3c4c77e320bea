// Glyph recognition by exact shape.
#include "platform/terminal/glyph_matcher.hpp"

#include <algorithm>

#include "gfx/canvas.hpp"

namespace vtx {

namespace {

// Recognises text by comparing pixel shapes, where a single differing pixel means no match. The
// constructor turns the font into a sorted table of shapes and bytes, which is only read
// afterwards. Both public lookups gather a cell's pixels and leave the decision to match_cell, but
// match_marked first undoes the cursor mark.
constexpr std::uint8_t full_block = 0xDB;
constexpr std::uint8_t lower_half_block = 0xDC;
constexpr Colour mark_colour = 15;

// The place of pixel (c, r) in a cell.
constexpr std::size_t cell_pixel(int c, int r) {
  return static_cast<std::size_t>(r) * glyph_width_px + static_cast<std::size_t>(c);
}

}  // namespace

GlyphMatcher::Key GlyphMatcher::key_of(const Glyph& glyph) {
  Key key{0, 0};
  // Row 0 ends in the top byte of first; rows 8 to 13 fill the low 48 bits of second.
  for (int r = 0; r < 8; ++r) key.first = (key.first << 8) | glyph[r];
  for (int r = 8; r < glyph_height_px; ++r) key.second = (key.second << 8) | glyph[r];
  return key;
}

GlyphMatcher::GlyphMatcher(const std::array<Glyph, 256>& glyphs)
    : marks_{glyphs[full_block], glyphs[lower_half_block]} {
  // The order of preference for shapes that several bytes share.
  std::vector<int> order;
  for (int c = 32; c < 127; ++c) order.push_back(c);
  for (int c = 128; c < 255; ++c) order.push_back(c);
  for (int c = 1; c < 32; ++c) order.push_back(c);
  order.push_back(127);
  order.push_back(0);
  order.push_back(255);
  for (const int c : order) {
    const Key key = key_of(glyphs[static_cast<std::size_t>(c)]);
    const bool taken = std::any_of(shapes_.begin(), shapes_.end(),
                                   [&](const auto& entry) { return entry.first == key; });
    // The first byte in the order keeps a shape, so keys stay unique: if 0, 32 and 255 are all
    // blank, 32 gets it.
    if (!taken) shapes_.emplace_back(key, static_cast<std::uint8_t>(c));
  }
  std::sort(shapes_.begin(), shapes_.end());
}

std::optional<GlyphMatch> GlyphMatcher::match_cell(const Cell& cell) const {
  Colour foreground = 0;
  Glyph shape{};
  for (int r = 0; r < glyph_height_px; ++r) {
    std::uint8_t bits = 0;
    for (int c = 0; c < glyph_width_px; ++c) {
      const Colour p = cell[cell_pixel(c, r)];
      bits = static_cast<std::uint8_t>(bits << 1);
      if (p == 0) continue;
      // Colour 0 can mean "none seen yet" because such pixels were skipped above.
      if (foreground == 0) {
        foreground = p;
      } else if (p != foreground) {
        return std::nullopt;  // two colours besides 0: not a glyph
      }
      bits |= 1;
    }
    shape[static_cast<std::size_t>(r)] = bits;
  }
  const Key key = key_of(shape);
  // Paired with byte 0, the lowest, the key sorts no later than its own entry, so the search
  // cannot pass it.
  const auto it =
      std::lower_bound(shapes_.begin(), shapes_.end(), std::make_pair(key, std::uint8_t{0}));
  if (it == shapes_.end() || it->first != key) return std::nullopt;
  return GlyphMatch{it->second, foreground, false};
}

std::optional<GlyphMatch> GlyphMatcher::match(const Picture& picture, int x, int y) const {
  Cell cell;
  for (int r = 0; r < glyph_height_px; ++r) {
    const std::uint8_t* row = picture.data() + pixel_offset(x, y + r);
    std::copy(row, row + glyph_width_px,
              cell.begin() + static_cast<std::ptrdiff_t>(cell_pixel(0, r)));
  }
  return match_cell(cell);
}

std::optional<GlyphMatch> GlyphMatcher::match_marked(const Picture& picture, int x, int y) const {
  for (const Glyph& mark : marks_) {
    Cell cell;
    for (int r = 0; r < glyph_height_px; ++r) {
      const std::uint8_t* row = picture.data() + pixel_offset(x, y + r);
      const unsigned bits = mark[static_cast<std::size_t>(r)];
      for (int c = 0; c < glyph_width_px; ++c) {
        const bool under_mark = (bits & (0x80u >> c)) != 0;
        // A second exclusive-or removes the mark: a glyph pixel of 15 shows as 0 under it and the
        // ground as 15, and both turn back.
        cell[cell_pixel(c, r)] =
            static_cast<std::uint8_t>(under_mark ? row[c] ^ mark_colour : row[c]);
      }
    }
    const auto glyph = match_cell(cell);
    // A bare mark over an empty cell turns into all 0, so its foreground is 0 and it is refused.
    if (glyph && glyph->foreground == mark_colour && glyph->code != ' ') {
      return GlyphMatch{glyph->code, glyph->foreground, true};
    }
  }
  return std::nullopt;
}

}  // namespace vtx
