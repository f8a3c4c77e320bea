// Text read back from the picture.
#include "platform/terminal/screen_text.hpp"

#include "platform/terminal/utf8_output.hpp"
#include "runtime/message_table.hpp"

namespace vtx {

namespace {

constexpr int text_columns = screen_width_px / glyph_width_px;
constexpr int text_rows = screen_height_px / glyph_height_px;

}  // namespace

std::string picture_row_text(const Picture& picture, const GlyphMatcher& matcher, int row) {
  std::string text;
  // The length in bytes up to the last visible character. It is measured on the text, not in
  // columns, since one character may take several UTF-8 bytes.
  std::size_t kept = 0;
  char utf8[4];
  for (int c = 0; c < text_columns; ++c) {
    const auto glyph = matcher.match(picture, c * glyph_width_px, row * glyph_height_px);
    // A glyph in colour 0 counts as blank, like a cell without a match.
    const bool blank = !glyph || glyph->code == 32 || glyph->foreground == 0;
    if (blank) {
      text += ' ';
      continue;
    }
    text.append(utf8, append_utf8(cp437_to_unicode(glyph->code), utf8));
    kept = text.size();
  }
  text.resize(kept);
  return text;
}

std::string shown_error_report(const Picture& picture, const GlyphMatcher& matcher) {
  const std::string_view prompt = message_text(message_id::hit_any_key);
  // Searched from the bottom, so the lowest prompt counts. Row 0 is left out, having no row above
  // it for a report.
  for (int r = text_rows - 1; r >= 1; --r) {
    if (picture_row_text(picture, matcher, r).find(prompt) == std::string::npos) continue;
    // The report ends on the row above the prompt or the one above that.
    for (int above = r - 1; above >= 0 && above >= r - 2; --above) {
      // For a prompt on row 20, row 19 is tried, then row 18; if both are blank the result is
      // empty.
      std::string line = picture_row_text(picture, matcher, above);
      if (!line.empty()) return line + "\n";
    }
    return {};
  }
  return {};
}

}  // namespace vtx
