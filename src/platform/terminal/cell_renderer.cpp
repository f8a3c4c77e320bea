// The cell renderer.
#include "platform/terminal/cell_renderer.hpp"

#include <algorithm>
#include <bit>
#include <cassert>
#include <charconv>
#include <cstring>

#include "gfx/palette.hpp"
#include "platform/terminal/utf8_output.hpp"

namespace vtx {

namespace {

constexpr int text_columns = 80;
constexpr int text_rows = 25;
constexpr int max_scale = 4;  // a terminal cell stays at least 2 pixels wide
constexpr TerminalCell unknown_cell{U'\0', 0xFF, 0xFF};

void append_number(std::string& out, int n) {
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, end);
}

// The nearest colour of the 256-colour palette (its cube and grey ramp).
int nearest_256(Rgb rgb) {
  static constexpr int levels[6] = {0, 95, 135, 175, 215, 255};
  int best = 16;
  long best_distance = -1;
  const auto consider = [&](int index, int r, int g, int b) {
    const long d =
        (r - rgb.r) * (r - rgb.r) + (g - rgb.g) * (g - rgb.g) + (b - rgb.b) * (b - rgb.b);
    if (best_distance < 0 || d < best_distance) {
      best = index;
      best_distance = d;
    }
  };
  for (int i = 0; i < 216; ++i)
    consider(16 + i, levels[i / 36], levels[(i / 6) % 6], levels[i % 6]);
  for (int i = 0; i < 24; ++i) consider(232 + i, 8 + 10 * i, 8 + 10 * i, 8 + 10 * i);
  return best;
}

// The parameters of the SGR code that sets a colour ("38;..." or "48;...").
std::string colour_code(ColourMode mode, bool foreground, Rgb rgb) {
  std::string code = foreground ? "38;" : "48;";
  if (mode == ColourMode::TrueColour) {
    code += "2;";
    append_number(code, rgb.r);
    code += ';';
    append_number(code, rgb.g);
    code += ';';
    append_number(code, rgb.b);
  } else {
    code += "5;";
    append_number(code, nearest_256(rgb));
  }
  return code;
}

// A two-colour quadrant picture of the pixels [x0, x1) x [y0, y1): the
// commonest colour as the background, the next commonest as the ink, and
// each quadrant in the ink when the ink crosses it.
TerminalCell approximate(const Picture& picture, int x0, int x1, int y0, int y1) {
  std::array<std::array<std::uint16_t, 16>, 4> counts{};
  std::uint16_t present = 0;
  const int xm = (x0 + x1 + 1) / 2;
  const int ym = (y0 + y1 + 1) / 2;
  for (int y = y0; y < y1; ++y) {
    const std::uint8_t* row = picture.data() + y * screen_width_px;
    const int half = y < ym ? 0 : 2;
    for (int x = x0; x < x1; ++x) {
      const Colour p = row[x] & 15;
      ++counts[static_cast<std::size_t>(half + (x < xm ? 0 : 1))][p];
      present = static_cast<std::uint16_t>(present | (1u << p));
    }
  }
  if (std::popcount(present) <= 1) {
    return TerminalCell{U' ', 0, static_cast<Colour>(std::countr_zero(present) & 15)};
  }
  // The cell's commonest colour is its background; the commonest of the
  // others is the ink.
  std::array<int, 16> totals{};
  for (const auto& q : counts) {
    for (std::size_t c = 0; c < 16; ++c) totals[c] += q[c];
  }
  int best_a = 0;
  for (int c = 1; c < 16; ++c) {
    if (totals[static_cast<std::size_t>(c)] > totals[static_cast<std::size_t>(best_a)]) best_a = c;
  }
  int best_b = best_a == 0 ? 1 : 0;
  for (int c = 0; c < 16; ++c) {
    if (c != best_a &&
        totals[static_cast<std::size_t>(c)] > totals[static_cast<std::size_t>(best_b)]) {
      best_b = c;
    }
  }
  // A quadrant shows the ink when a line's worth of it crosses the
  // quadrant, so that lines one pixel thin stay visible.
  const int line = std::max(1, std::min(xm - x0, ym - y0));
  unsigned mask = 0;
  for (unsigned q = 0; q < 4; ++q) {
    if (counts[q][static_cast<std::size_t>(best_b)] >= line) mask |= 1u << q;
  }
  Colour fg = static_cast<Colour>(best_b);
  Colour bg = static_cast<Colour>(best_a);
  if (std::popcount(mask) > 2) {
    // The same picture with the colours swapped: fewer, commoner symbols.
    mask ^= 15;
    std::swap(fg, bg);
  }
  if (mask == 0) return TerminalCell{U' ', 0, bg};
  return TerminalCell{quadrant_symbol(mask), fg, bg};
}

// Whether the 8 x 14 cell at (x, y) holds one colour only.
bool is_solid(const Picture& picture, int x, int y) {
  const std::uint8_t* first = picture.data() + y * screen_width_px + x;
  for (int r = 0; r < glyph_height_px; ++r) {
    const std::uint8_t* row = first + r * screen_width_px;
    for (int c = 0; c < glyph_width_px; ++c) {
      if (row[c] != first[0]) return false;
    }
  }
  return true;
}

}  // namespace

char32_t quadrant_symbol(unsigned mask) {
  static constexpr char32_t symbols[16] = {
      U' ',      U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C', U'\u259E', U'\u259B',
      U'\u2597', U'\u259A', U'\u2590', U'\u259C', U'\u2584', U'\u2599', U'\u259F', U'\u2588'};
  assert(mask < 16);
  return symbols[mask & 15];
}

CellLayout layout_for(int columns, int rows) {
  CellLayout layout;
  layout.columns = std::max(columns, 1);
  layout.rows = std::max(rows, 1);
  const int scale = std::min({layout.columns / text_columns, layout.rows / text_rows, max_scale});
  if (scale >= 1) {
    layout.scale = scale;
    layout.width = text_columns * scale;
    layout.height = text_rows * scale;
    layout.left = (layout.columns - layout.width) / 2;
    layout.top = (layout.rows - layout.height) / 2;
  } else {
    layout.scale = 0;
    layout.width = std::min(layout.columns, screen_width_px);
    layout.height = std::min(layout.rows, screen_height_px);
    layout.left = (layout.columns - layout.width) / 2;
    layout.top = (layout.rows - layout.height) / 2;
  }
  return layout;
}

CellRenderer::CellRenderer(ColourMode mode, const std::array<Glyph, 256>& glyphs)
    : mode_(mode), matcher_(glyphs) {
  const auto& rgb = default_palette_rgb();
  for (std::size_t i = 0; i < 16; ++i) {
    foreground_codes_[i] = colour_code(mode, true, rgb[i]);
    background_codes_[i] = colour_code(mode, false, rgb[i]);
  }
  resize(text_columns, text_rows);
}

void CellRenderer::resize(int columns, int rows) {
  layout_ = layout_for(columns, rows);
  const auto cells = static_cast<std::size_t>(layout_.columns * layout_.rows);
  shown_.assign(cells, unknown_cell);
  next_.assign(cells, unknown_cell);
  full_ = true;
}

void CellRenderer::analyse_text_cell(const Picture& picture, int text_column, int text_row) {
  const int x = text_column * glyph_width_px;
  const int y = text_row * glyph_height_px;
  const int k = layout_.scale;
  const int column = layout_.left + text_column * k;
  const int row = layout_.top + text_row * k;
  if (is_solid(picture, x, y)) {
    // A cell of one colour (also a blank or full block glyph) shows as
    // coloured spaces: terminals fill backgrounds without the gaps some
    // leave between block symbols.
    const Colour c = picture[static_cast<std::size_t>(y * screen_width_px + x)];
    for (int j = 0; j < k; ++j) {
      for (int i = 0; i < k; ++i) next_at(column + i, row + j) = TerminalCell{U' ', 0, c};
    }
    return;
  }
  if (const auto glyph = matcher_.match(picture, x, y)) {
    for (int j = 0; j < k; ++j) {
      for (int i = 0; i < k; ++i) next_at(column + i, row + j) = TerminalCell{U' ', 0, 0};
    }
    if (glyph->code != 32 && glyph->foreground != 0) {
      next_at(column, row) = TerminalCell{cp437_to_unicode(glyph->code), glyph->foreground, 0};
    }
    return;
  }
  for (int j = 0; j < k; ++j) {
    const int y0 = y + j * glyph_height_px / k;
    const int y1 = y + (j + 1) * glyph_height_px / k;
    for (int i = 0; i < k; ++i) {
      const int x0 = x + i * glyph_width_px / k;
      const int x1 = x + (i + 1) * glyph_width_px / k;
      next_at(column + i, row + j) = approximate(picture, x0, x1, y0, y1);
    }
  }
}

void CellRenderer::analyse_squeezed(const Picture& picture) {
  for (int j = 0; j < layout_.height; ++j) {
    const int y0 = j * screen_height_px / layout_.height;
    const int y1 = (j + 1) * screen_height_px / layout_.height;
    for (int i = 0; i < layout_.width; ++i) {
      const int x0 = i * screen_width_px / layout_.width;
      const int x1 = (i + 1) * screen_width_px / layout_.width;
      next_at(layout_.left + i, layout_.top + j) = approximate(picture, x0, x1, y0, y1);
    }
  }
}

void CellRenderer::render(const Picture& picture, std::string& out) {
  const bool full = full_;
  if (full) {
    out += "\x1b[0m\x1b[2J";
    std::fill(shown_.begin(), shown_.end(), unknown_cell);
    full_ = false;
  }
  if (layout_.scale == 0) {
    analyse_squeezed(picture);
  } else {
    for (int r = 0; r < text_rows; ++r) {
      for (int c = 0; c < text_columns; ++c) {
        if (!full) {
          bool same = true;
          for (int line = 0; line < glyph_height_px && same; ++line) {
            const std::size_t at = static_cast<std::size_t>(
                (r * glyph_height_px + line) * screen_width_px + c * glyph_width_px);
            same = std::memcmp(picture.data() + at, previous_.data() + at, glyph_width_px) == 0;
          }
          if (same) continue;
        }
        analyse_text_cell(picture, c, r);
      }
    }
  }
  previous_ = picture;
  emit(out);
}

void CellRenderer::emit(std::string& out) {
  int cursor_row = -1;
  int cursor_column = -1;
  int foreground = -1;
  int background = -1;
  char symbol[4];
  for (int row = layout_.top; row < layout_.top + layout_.height; ++row) {
    for (int column = layout_.left; column < layout_.left + layout_.width; ++column) {
      const auto at = static_cast<std::size_t>(row * layout_.columns + column);
      const TerminalCell& cell = next_[at];
      if (cell == shown_[at]) continue;
      if (row != cursor_row || column != cursor_column) {
        out += "\x1b[";
        append_number(out, row + 1);
        out += ';';
        append_number(out, column + 1);
        out += 'H';
        cursor_row = row;
        cursor_column = column;
      }
      const bool new_background = cell.background != background;
      const bool new_foreground = cell.symbol != U' ' && cell.foreground != foreground;
      if (new_background || new_foreground) {
        out += "\x1b[";
        if (new_background) out += background_codes_[cell.background & 15];
        if (new_background && new_foreground) out += ';';
        if (new_foreground) out += foreground_codes_[cell.foreground & 15];
        out += 'm';
        background = cell.background;
        if (new_foreground) foreground = cell.foreground;
      }
      out.append(symbol, append_utf8(cell.symbol, symbol));
      ++cursor_column;
      shown_[at] = cell;
    }
  }
}

}  // namespace vtx
