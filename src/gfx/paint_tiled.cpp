// paint_tiled: the checks and set-up in their fixed order, then the fill.
#include "gfx/paint_tiled.hpp"

#include "runtime/error.hpp"

namespace vtx {
namespace {

constexpr std::size_t tile_string_max_bytes = 255;

bool usable_length(const TextString& text) {
  return !text.empty() && text.size() <= tile_string_max_bytes;
}

}  // namespace

void paint_tiled(GraphicsScreen& screen, const TextString& tile, std::int16_t border,
                 const TextString* background, const FillOptions& options) {
  DrawingState& state = screen.state;
  state.screen_used = true;
  // Taking the slot comes before every check, so a call that then fails or paints nothing has
  // still consumed its point.
  const TakenPoint seed = state.take_first_point();
  // Built ahead of the seed test, so a capacity below 2 raises its error even for a seed outside
  // the viewport.
  SpanQueue queue(options.queue_capacity);
  if (!seed.inside) {
    return;
  }
  if (!usable_length(tile)) {
    raise_fatal_error(ErrorCode::IllegalFunctionCall);
  }
  const TilePattern pattern = TilePattern::from_bytes(tile.view());

  TileRow background_row{};
  if (background != nullptr) {
    if (!usable_length(*background)) {
      raise_fatal_error(ErrorCode::IllegalFunctionCall);
    }
    // Only the first four bytes count, one per plane; planes beyond a shorter string stay 0.
    for (std::size_t plane = 0; plane < 4 && plane < background->size(); ++plane) {
      background_row[plane] = (*background)[plane];
    }
    // A background that matches three consecutive tile rows is refused.
    const int rows = pattern.row_count();
    // Row numbers wrap: of 8 rows, r = 7 compares rows 7, 0 and 1. A one-row tile is compared with
    // itself three times, so a single match refuses it.
    for (int r = 0; r < rows; ++r) {
      if (pattern.row(r) == background_row && pattern.row((r + 1) % rows) == background_row &&
          pattern.row((r + 2) % rows) == background_row) {
        raise_fatal_error(ErrorCode::IllegalFunctionCall);
      }
    }
  }

  const Colour border_colour = resolve_colour(border);
  flood_fill(screen, queue, Point16{seed.x, seed.y}, pattern, background_row, border_colour,
             options);
}

}  // namespace vtx
