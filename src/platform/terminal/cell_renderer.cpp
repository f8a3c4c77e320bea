// The cell renderer: text cells read from the picture, the rest as block
// symbols, and the difference from the last frame sent.
#include "platform/terminal/cell_renderer.hpp"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstring>

#include "gfx/canvas.hpp"
#include "gfx/palette.hpp"
#include "platform/common/utf8_output.hpp"

namespace vtx {

namespace {

// Turns a palette picture into terminal output in two steps: render fills next_ with the cells
// wanted, and emit sends those that differ from shown_, which mirrors the terminal. A text cell is
// tried as one colour, then as a glyph, then as a glyph under the cursor, and only then drawn with
// block symbols. resize has to run before render, since it sizes the buffers and works out which
// picture pixels each symbol reads. previous_ holds the last picture, so unchanged cells are
// skipped; it is updated only after the comparisons.
constexpr int text_columns = 80;
constexpr int text_rows = 25;
constexpr int max_scale = 4;       // a terminal cell stays at least 2 pixels wide
constexpr int symbol_cell_px = 8;  // a symbol is chosen for 8 x 8 pixels
// No drawn cell equals this one: true colours end at 0xFFFFFF and palette indexes at 255. In
// shown_ it therefore forces a cell to be sent.
constexpr TerminalCell unknown_cell{U'\0', 0xFFFFFFFF, 0xFFFFFFFF};

void append_number(std::string& out, std::uint32_t n) {
  // Room enough for the ten digits of the largest 32-bit number, 4294967295, so the conversion
  // cannot fail.
  char digits[12];
  auto* const end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, end);
}

// The nearest colour of the 256-colour palette (its cube and grey ramp).
TerminalColour nearest_256(Rgb rgb) {
  static constexpr int levels[6] = {0, 95, 135, 175, 215, 255};
  // The search starts at 16 because terminals let users redefine the first 16 colours, while the
  // cube and the grey ramp have customary values.
  int best = 16;
  long best_distance = -1;
  const auto consider = [&](int index, int r, int g, int b) {
    const long d =
        (r - rgb.r) * (r - rgb.r) + (g - rgb.g) * (g - rgb.g) + (b - rgb.b) * (b - rgb.b);
    // On a tie the earlier index stays, so a cube colour wins over an equally near grey.
    if (best_distance < 0 || d < best_distance) {
      best = index;
      best_distance = d;
    }
  };
  // For example (170, 0, 0) is nearest to the level 175 in red, which is i = 108 and so index 124.
  for (int i = 0; i < 216; ++i)
    consider(16 + i, levels[i / 36], levels[(i / 6) % 6], levels[i % 6]);
  // For example (85, 85, 85) is nearer to the grey 88 (i = 8, index 240) than to the cube's 95.
  for (int i = 0; i < 24; ++i) consider(232 + i, 8 + 10 * i, 8 + 10 * i, 8 + 10 * i);
  return static_cast<TerminalColour>(best);
}

// Whether the 8 x 14 cell at (x, y) holds one colour only.
bool is_solid(const Picture& picture, int x, int y) {
  const std::uint8_t* first = picture.data() + pixel_offset(x, y);
  for (int r = 0; r < glyph_height_px; ++r) {
    const std::uint8_t* row = first + pixel_offset(0, r);
    for (int c = 0; c < glyph_width_px; ++c) {
      if (row[c] != first[0]) return false;
    }
  }
  return true;
}

// The coordinates count text cells, not terminal cells, so the answer does not depend on the
// layout's scale.
bool same_cell(const Picture& a, const Picture& b, int text_column, int text_row) {
  for (int line = 0; line < glyph_height_px; ++line) {
    const std::size_t at =
        pixel_offset(text_column * glyph_width_px, text_row * glyph_height_px + line);
    if (std::memcmp(a.data() + at, b.data() + at, glyph_width_px) != 0) return false;
  }
  return true;
}

}  // namespace

CellLayout layout_for(int columns, int rows) {
  CellLayout layout;
  layout.columns = std::max(columns, 1);
  layout.rows = std::max(rows, 1);
  // The smallest of the three limits wins, and integer division gives 0 as soon as either side is
  // too small for text. A terminal of 200 x 60 gets min(2, 2, 4) = 2: an area of 160 x 50 at left
  // 20, top 5.
  const int scale = std::min({layout.columns / text_columns, layout.rows / text_rows, max_scale});
  if (scale >= 1) {
    layout.scale = scale;
    layout.width = text_columns * scale;
    layout.height = text_rows * scale;
    layout.left = (layout.columns - layout.width) / 2;
    layout.top = (layout.rows - layout.height) / 2;
  } else {
    layout.scale = 0;
    layout.width = layout.columns;
    // The last row is left free for the note, except in a terminal of one row, where the picture
    // takes it.
    layout.height = std::max(layout.rows - 1, 1);
  }
  return layout;
}

std::string small_terminal_note(int columns, int rows) {
  std::string note =
      "Needs 80 x 25 for text (now " + std::to_string(columns) + " x " + std::to_string(rows) + ")";
  // The text is plain ASCII, so its size in bytes is its width in columns. A note wider than the
  // terminal would wrap, so it gives way to the short one, itself cut to fit: 10 columns show
  // "Needs 80 x".
  if (note.size() > static_cast<std::size_t>(std::max(columns, 0))) {
    note = "Needs 80 x 25";
    note.resize(std::min(note.size(), static_cast<std::size_t>(std::max(columns, 0))));
  }
  return note;
}

CellRenderer::CellRenderer(ColourMode mode, const std::array<Glyph, 256>& glyphs)
    : mode_(mode), matcher_(glyphs) {
  const auto& rgb = default_palette_rgb();
  // The 16 colours are converted once, in the form append_colour expects for this mode: packed
  // red, green and blue, or a palette index.
  for (std::size_t i = 0; i < 16; ++i) {
    palette_[i] = mode == ColourMode::TrueColour ? (TerminalColour{rgb[i].r} << 16) |
                                                       (TerminalColour{rgb[i].g} << 8) | rgb[i].b
                                                 : nearest_256(rgb[i]);
  }
  resize(text_columns, text_rows);
}

// Everything that depends on the layout is rebuilt here, so nothing from the former size may be
// compared with the new one; full_ makes the next render start afresh.
void CellRenderer::resize(int columns, int rows) {
  layout_ = layout_for(columns, rows);
  const auto cells =
      static_cast<std::size_t>(layout_.columns) * static_cast<std::size_t>(layout_.rows);
  shown_.assign(cells, unknown_cell);
  next_.assign(cells, unknown_cell);
  // Each pixel of a symbol's patch stands for its share of the picture; where
  // that is all colour 0, for the shares of its neighbours in the same
  // cell: a line one pixel thin becomes thick enough for a block symbol.
  const auto spans = [](int source, int target, std::vector<Span>& out) {
    out.resize(static_cast<std::size_t>(target));
    const auto first_of = [&](int i) { return i * source / target; };
    // A span has at least one pixel, even when the picture is stretched. With 350 picture rows on
    // 200 patch rows, i = 1 covers rows 1 and 2; on 800, i = 0 and i = 1 both read row 0.
    const auto end_of = [&](int i) { return std::max(first_of(i) + 1, (i + 1) * source / target); };
    for (int i = 0; i < target; ++i) {
      // The wide span stops at the edges of its own symbol. With text-sized layouts a symbol thus
      // reads no pixel outside its text cell, which is what lets render skip a text cell whose own
      // pixels are unchanged.
      const int cell_first = i - i % symbol_cell_px;
      const int low = std::max(i - 1, cell_first);
      const int high = std::min(i + 1, cell_first + symbol_cell_px - 1);
      out[static_cast<std::size_t>(i)] =
          Span{first_of(i), end_of(i) - first_of(i), first_of(low), end_of(high) - first_of(low)};
    }
  };
  spans(screen_width_px, layout_.width * symbol_cell_px, source_columns_);
  spans(screen_height_px, layout_.height * symbol_cell_px, source_rows_);
  // For each terminal column or row, the half-open range of picture pixels its symbols can read,
  // wide spans included; same_pixels compares just this range.
  const auto extents = [](const std::vector<Span>& spans, std::vector<Extent>& out) {
    out.resize(spans.size() / symbol_cell_px);
    for (std::size_t cell = 0; cell < out.size(); ++cell) {
      Extent extent{spans[cell * symbol_cell_px].first, 0};
      for (std::size_t i = cell * symbol_cell_px; i < (cell + 1) * symbol_cell_px; ++i) {
        extent.first = std::min({extent.first, spans[i].first, spans[i].wide_first});
        extent.end = std::max({extent.end, spans[i].first + spans[i].count,
                               spans[i].wide_first + spans[i].wide_count});
      }
      out[cell] = extent;
    }
  };
  extents(source_columns_, cell_columns_);
  extents(source_rows_, cell_rows_);
  symbols_.assign(static_cast<std::size_t>(text_columns) * text_rows, 0);
  note_ = layout_.scale == 0 && layout_.rows > 1 ? small_terminal_note(columns, rows) : "";
  full_ = true;
}

// Fills the k x k block of terminal cells for one text cell and returns false, or leaves next_
// untouched and returns true when the caller has to draw symbols. With scale 2, left 20 and top 5,
// text cell (3, 1) starts at column 26, row 7.
bool CellRenderer::analyse_text_cell(const Picture& picture, int text_column, int text_row) {
  const int x = text_column * glyph_width_px;
  const int y = text_row * glyph_height_px;
  const int k = layout_.scale;
  const int column = layout_.left + text_column * k;
  const int row = layout_.top + text_row * k;
  const auto fill = [&](const TerminalCell& cell) {
    for (int j = 0; j < k; ++j) {
      for (int i = 0; i < k; ++i) next_at(column + i, row + j) = cell;
    }
  };
  if (is_solid(picture, x, y)) {
    // A cell of one colour (also a blank or full block glyph) shows as
    // coloured spaces: terminals fill backgrounds without the gaps some
    // leave between block symbols.
    fill(TerminalCell{U' ', 0, colour_of(picture[pixel_offset(x, y)])});
    return false;
  }
  if (const auto glyph = matcher_.match(picture, x, y)) {
    // The whole block is blanked first, because a glyph takes only its top left cell and the
    // others would keep what they showed before.
    fill(TerminalCell{U' ', 0, colour_of(0)});
    if (glyph->code != 32 && glyph->foreground != 0) {
      next_at(column, row) =
          TerminalCell{cp437_to_unicode(glyph->code), colour_of(glyph->foreground), colour_of(0)};
    }
    return false;
  }
  if (const auto glyph = matcher_.match_marked(picture, x, y)) {
    // The character under the cursor, in reversed colours.
    fill(TerminalCell{U' ', 0, colour_of(0)});
    next_at(column, row) =
        TerminalCell{cp437_to_unicode(glyph->code), colour_of(0), colour_of(glyph->foreground)};
    return false;
  }
  return true;
}

// Here column and row count from the picture area's corner, without the layout's margins; the
// caller adds those when storing the cell.
TerminalCell CellRenderer::symbol_cell(const Picture& picture, int column, int row) {
  // The cell looks at 8 x 8 pixels, brought to that size here with any
  // colour but 0 winning over 0 where pixels fold together, so that a thin
  // line keeps its colour instead of fading into the black around it.
  const auto first_ink = [&](int y0, int rows, int x0, int columns) {
    // The scan goes from the top down and left to right, so where several colours fold together
    // the first one met is taken.
    for (int y = y0; y < y0 + rows; ++y) {
      const std::uint8_t* line = picture.data() + pixel_offset(0, y);
      for (int x = x0; x < x0 + columns; ++x) {
        if ((line[x] & 15) != 0) return static_cast<std::uint8_t>(line[x] & 15);
      }
    }
    return std::uint8_t{0};
  };
  SymbolPatch patch;
  std::size_t at = 0;
  const Span* first_rows = source_rows_.data() + static_cast<std::ptrdiff_t>(row) * symbol_cell_px;
  const Span* first_columns =
      source_columns_.data() + static_cast<std::ptrdiff_t>(column) * symbol_cell_px;
  for (int j = 0; j < symbol_cell_px; ++j) {
    const Span& rows = first_rows[j];
    for (int i = 0; i < symbol_cell_px; ++i) {
      const Span& columns = first_columns[i];
      // (One picture pixel alone, as in larger terminals, is read at once.)
      std::uint8_t colour =
          rows.count == 1 && columns.count == 1
              ? static_cast<std::uint8_t>(picture[pixel_offset(columns.first, rows.first)] & 15)
              : first_ink(rows.first, rows.count, columns.first, columns.count);
      // Only an empty pixel looks at its neighbours, so a colour found in its own share is never
      // replaced by one beside it.
      if (colour == 0) {
        colour =
            first_ink(rows.wide_first, rows.wide_count, columns.wide_first, columns.wide_count);
      }
      patch[at++] = colour;
    }
  }
  const SymbolChoice choice = chooser_.choose(patch);
  // A space shows no foreground, so it is set to 0; otherwise two blanks that look alike would
  // compare as different and be sent again.
  if (choice.symbol == U' ') return TerminalCell{U' ', 0, colour_of(choice.background)};
  return TerminalCell{choice.symbol, colour_of(choice.foreground), colour_of(choice.background)};
}

// Compares with previous_, so it is of use only before render copies the new picture there.
bool CellRenderer::same_pixels(const Picture& picture, int column, int row) const {
  const Extent& columns = cell_columns_[static_cast<std::size_t>(column)];
  const Extent& rows = cell_rows_[static_cast<std::size_t>(row)];
  const auto width = static_cast<std::size_t>(columns.end - columns.first);
  for (int y = rows.first; y < rows.end; ++y) {
    const std::size_t at = pixel_offset(columns.first, y);
    if (std::memcmp(picture.data() + at, previous_.data() + at, width) != 0) return false;
  }
  return true;
}

// Appends to out without clearing it. Changed_rows has to cover every row changed since the last
// call: a change in a text row it does not touch is not drawn.
void CellRenderer::render(const Picture& picture, const ChangedRows& changed_rows,
                          std::string& out) {
  const bool full = full_;
  if (full) {
    // Attributes are reset before the clearing, since many terminals erase with the current
    // background colour.
    out += "\x1b[0m\x1b[2J";
    std::fill(shown_.begin(), shown_.end(), unknown_cell);
    full_ = false;
  }
  const ChangedRows changed = full ? ChangedRows::all(screen_height_px) : changed_rows;
  // The text rows the changed picture rows lie in.
  const int first_text_row = changed.empty() ? 0 : changed.first / glyph_height_px;
  // Rounded up so that a partly changed text row counts. Picture rows 20 to 29 (end 30) give text
  // rows 1 and 2, with the end at 43 / 14 = 3.
  const int end_text_row =
      changed.empty() ? 0
                      : std::min(text_rows, (changed.end + glyph_height_px - 1) / glyph_height_px);
  int first_row = 0;  // the terminal rows that may have changed
  int end_row = 0;
  // Below text size, terminal cells do not line up with text cells, so one difference recomputes
  // the whole area; emit still sends only the cells that changed.
  if (layout_.scale == 0) {
    bool differs = full;
    for (int r = first_text_row; r < end_text_row && !differs; ++r) {
      for (int c = 0; c < text_columns && !differs; ++c) {
        differs = !same_cell(picture, previous_, c, r);
      }
    }
    if (differs) {
      for (int j = 0; j < layout_.height; ++j) {
        for (int i = 0; i < layout_.width; ++i) next_at(i, j) = symbol_cell(picture, i, j);
      }
      end_row = layout_.height;
    }
  } else {
    const int k = layout_.scale;
    for (int r = first_text_row; r < end_text_row; ++r) {
      for (int c = 0; c < text_columns; ++c) {
        if (!full && same_cell(picture, previous_, c, r)) continue;
        std::uint8_t& symbols =
            symbols_[(static_cast<std::size_t>(r) * text_columns) + static_cast<std::size_t>(c)];
        // Single symbols may be kept only if this text cell was drawn with symbols last time.
        // After a glyph or a plain colour, next_ holds that instead, and each symbol has to be
        // made anew even where its pixels are the same.
        const bool had_symbols = symbols != 0 && !full;
        symbols = analyse_text_cell(picture, c, r) ? 1 : 0;
        if (symbols == 0) continue;
        for (int j = 0; j < k; ++j) {
          for (int i = 0; i < k; ++i) {
            if (had_symbols && same_pixels(picture, c * k + i, r * k + j)) continue;
            next_at(layout_.left + c * k + i, layout_.top + r * k + j) =
                symbol_cell(picture, c * k + i, r * k + j);
          }
        }
      }
    }
    first_row = layout_.top + first_text_row * k;
    end_row = layout_.top + end_text_row * k;
  }
  // The picture as last sent, kept for the changed rows only.
  if (!changed.empty()) {
    const std::size_t from = pixel_offset(0, changed.first);
    const std::size_t to = pixel_offset(0, changed.end);
    std::memcpy(previous_.data() + from, picture.data() + from, to - from);
  }
  emit(first_row, end_row, out);
  // Written only after a full redraw: the picture area ends a row above, so emit leaves the note
  // alone. The row number is the last row, as terminals count from 1.
  if (full && !note_.empty()) {
    out += "\x1b[0m\x1b[";
    append_number(out, static_cast<std::uint32_t>(layout_.rows));
    out += ";1H";
    out += note_;
  }
}

// Adds only the parameters, without the opening escape or the closing m, so that emit can join
// both colours in one sequence. A red background is 48;2;170;0;0 in true colour, or 48;5;124 from
// the palette.
void CellRenderer::append_colour(std::string& out, ColourLayer layer, TerminalColour colour) const {
  out += layer == ColourLayer::Foreground ? "38;" : "48;";
  if (mode_ == ColourMode::TrueColour) {
    out += "2;";
    append_number(out, (colour >> 16) & 0xFF);
    out += ';';
    append_number(out, (colour >> 8) & 0xFF);
    out += ';';
    append_number(out, colour & 0xFF);
  } else {
    out += "5;";
    append_number(out, colour & 0xFF);
  }
}

void CellRenderer::emit(int first_row, int end_row, std::string& out) {
  // Each call starts with no known cursor place or colours, so the first cell sent gets a full
  // move and its background, whatever was written to the terminal in between.
  int cursor_row = -1;
  int cursor_column = -1;
  TerminalColour foreground = unknown_cell.foreground;
  TerminalColour background = unknown_cell.background;
  char symbol[4];
  for (int row = first_row; row < end_row; ++row) {
    for (int column = layout_.left; column < layout_.left + layout_.width; ++column) {
      const std::size_t at = cell_index(column, row);
      const TerminalCell& cell = next_[at];
      if (cell == shown_[at]) continue;
      if (row != cursor_row || column != cursor_column) {
        out += "\x1b[";
        if (row == cursor_row && column > cursor_column) {
          // Forward along the row: shorter than a move to the cell.
          if (column - cursor_column > 1) {
            // A count of 1 is the default and is left out. From column 5 to column 9 the sequence
            // carries 4.
            append_number(out, static_cast<std::uint32_t>(column - cursor_column));
          }
          out += 'C';
        } else {
          append_number(out, static_cast<std::uint32_t>(row + 1));
          out += ';';
          append_number(out, static_cast<std::uint32_t>(column + 1));
          out += 'H';
        }
        cursor_row = row;
        cursor_column = column;
      }
      const bool new_background = cell.background != background;
      // A space never asks for a foreground, and the remembered one stays as last sent, so the
      // next visible symbol compares with what the terminal really has.
      const bool new_foreground = cell.symbol != U' ' && cell.foreground != foreground;
      if (new_background || new_foreground) {
        out += "\x1b[";
        if (new_background) append_colour(out, ColourLayer::Background, cell.background);
        if (new_background && new_foreground) out += ';';
        if (new_foreground) append_colour(out, ColourLayer::Foreground, cell.foreground);
        out += 'm';
        background = cell.background;
        if (new_foreground) foreground = cell.foreground;
      }
      out.append(symbol, append_utf8(cell.symbol, symbol));
      // Counts on every symbol being one column wide. After a row's last cell the next one lies in
      // another row and gets a full move, so it does not matter whether the terminal wrapped.
      ++cursor_column;
      shown_[at] = cell;
    }
  }
}

}  // namespace vtx
