// Recognises a text cell of the picture that still holds exactly one glyph
// as text output drew it: glyph pixels in one colour, all others colour 0.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "console/font.hpp"
#include "gfx/graphics_screen.hpp"

namespace vtx {

struct GlyphMatch {
  std::uint8_t code = 0;  // the byte whose glyph the cell holds
  Colour foreground = 0;  // colour of its glyph pixels (0 for a blank glyph)
};

class GlyphMatcher {
 public:
  explicit GlyphMatcher(const std::array<Glyph, 256>& glyphs);

  // The glyph in the 8 x 14 cell whose top-left pixel is (x, y). Where
  // several bytes share one shape, a space wins over other blank glyphs and
  // printable ASCII over the rest.
  std::optional<GlyphMatch> match(const Picture& picture, int x, int y) const;

 private:
  using Key = std::pair<std::uint64_t, std::uint64_t>;
  static Key key_of(const Glyph& glyph);

  std::vector<std::pair<Key, std::uint8_t>> shapes_;  // sorted by key
};

}  // namespace vtx
