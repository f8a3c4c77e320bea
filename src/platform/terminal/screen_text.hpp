// Reads back the text that text output left on the picture, so that a
// fatal error report shown on it can be repeated once the picture is gone.
#pragma once

#include <string>

#include "gfx/graphics_screen.hpp"
#include "platform/terminal/glyph_matcher.hpp"

namespace vtx {

// Row r (0..24) as UTF-8 text: each cell holding a glyph gives its
// character, every other cell a space; trailing spaces are dropped.
std::string picture_row_text(const Picture& picture, const GlyphMatcher& matcher, int row);

// The report above the ending's key prompt ("Hit any key to return to
// system") with a line end, or empty when the picture shows no such prompt.
std::string shown_error_report(const Picture& picture, const GlyphMatcher& matcher);

}  // namespace vtx
