// The span-queue flood fill shared by paint_tiled and the pen command P.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gfx/graphics_screen.hpp"
#include "gfx/span_queue.hpp"
#include "gfx/tile_pattern.hpp"

namespace vtx {

// What one fill did; kept up to date while it runs, so it is complete also
// when the fill stops with an error.
struct FillStatistics {
  std::uint64_t entries_added = 0;
  std::size_t most_entries_held = 0;
  std::uint64_t entries_processed = 0;
  // The fill reached a state it had been in before with nothing painted in
  // between, so carrying on would only repeat itself (see flood_fill.cpp).
  bool ended_by_repeat = false;
  // The fill was cut short by FillOptions::step_limit.
  bool stopped_at_step_limit = false;
};

struct FillOptions {
  std::size_t queue_capacity = default_span_queue_capacity;
  FillStatistics* statistics = nullptr;
  // For tests only. A positive limit stops the fill quietly after that many
  // entries taken from the queue. Without the repeat test the fill goes on
  // for as long as its queue does, which in some regions is for ever.
  std::uint64_t step_limit = 0;
  bool end_on_repeat = true;
};

// Fills the region of non-border pixels around seed (which lies inside the
// viewport) with the screen-anchored pattern. Rows of the pattern equal to
// background count as background-equal. Error 7 when the queue runs full;
// what was painted until then stays.
void flood_fill(GraphicsScreen& screen, SpanQueue& queue, Point16 seed, const TilePattern& pattern,
                const TileRow& background, Colour border, const FillOptions& options);

// Fills from seed (inside the viewport) up to the border colour with one
// colour and no background row. Error 7 when the queue runs full.
void paint_solid(GraphicsScreen& screen, Point16 seed, Colour colour, Colour border,
                 const FillOptions& options = {});

}  // namespace vtx
