// Recognises a text cell of the picture that still holds exactly one glyph
// as text output drew it: glyph pixels in one colour, all others colour 0;
// and one that holds a glyph under the line editor's cursor mark.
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
  bool marked = false;    // the cursor mark lies over it
};

class GlyphMatcher {
 public:
  explicit GlyphMatcher(const std::array<Glyph, 256>& glyphs);

  // The glyph in the 8 x 14 cell whose top-left pixel is (x, y). Where
  // several bytes share one shape, a space wins over other blank glyphs and
  // printable ASCII over the rest.
  std::optional<GlyphMatch> match(const Picture& picture, int x, int y) const;

  // A glyph that is not blank, in the text colour 15, with the line
  // editor's cursor mark (its full or lower half block, drawn exclusive-or
  // in colour 15) over it.
  std::optional<GlyphMatch> match_marked(const Picture& picture, int x, int y) const;

 private:
  using Key = std::pair<std::uint64_t, std::uint64_t>;
  using Cell = std::array<std::uint8_t, std::size_t{glyph_width_px} * glyph_height_px>;
  static Key key_of(const Glyph& glyph);
  std::optional<GlyphMatch> match_cell(const Cell& cell) const;

  std::vector<std::pair<Key, std::uint8_t>> shapes_;  // sorted by key
  std::array<Glyph, 2> marks_{};                      // full and lower half block
};

}  // namespace vtx
