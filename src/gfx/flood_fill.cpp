// The span-queue flood fill: the two row scans, the handling of one queue
// entry and the loop over the queue, with the test that ends a fill whose
// queue would only go round in circles.
//
// Why every fill ends. A run is only ever written with its own pattern
// colours, so a pixel changes at most once: afterwards it holds its pattern
// colour, or it has become a border pixel, which is never written again.
// Hence only finitely many steps paint anything. Between two such steps the
// picture is fixed, and what a step does depends only on the picture and
// on the entry it takes, so the whole future of the fill is a function of
// the queue contents alone. In rows that are not background-equal an
// unchanged run passes nothing on except an entry sent back from a run that
// reaches further right, which always lies further right, so there the
// queue drains. Background-equal rows pass unchanged runs on, and around a
// hole in the region entries can then circle for ever.
//
// The queue has a fixed capacity, so its contents take finitely many
// values. After the last painting step the fill therefore either empties
// the queue, overflows it (error 7), or returns to contents it held before.
// In the last case it repeats the same steps for ever: it paints nothing
// more, never overflows (its fullest moment is already behind it) and never
// empties. So the fill stops there, quietly. The picture is then exactly
// what running on for ever would leave, and every fill that would end by
// itself, or fail with error 7, still does so step for step.
//
// The repeat is found by Brent's cycle search: the queue contents are saved
// after every painting step and again after 1, 2, 4, ... quiet steps, and
// compared with the saved copy after every step; a cycle of length L
// entered after M quiet steps is found within about 2 (M + L) steps.
#include "gfx/flood_fill.hpp"

#include <algorithm>
#include <cstring>

namespace vtx {
namespace {

struct RightScan {
  bool found = false;
  int p = 0;       // first pixel of the run
  int length = 0;  // its length
  int m = 0;       // budget left when the run started
  bool changed = false;
  int position = 0;  // the border pixel after the run, or the right edge
};

struct LeftScan {
  int r = 0;  // leftmost pixel of the left part
  int length = 0;
  bool changed = false;
};

class FloodFill {
 public:
  FloodFill(Canvas& canvas, const Viewport& viewport, SpanQueue& queue, const TilePattern& pattern,
            const TileRow& background, Colour border, const FillOptions& options,
            FillStatistics& statistics)
      : canvas_(canvas),
        queue_(queue),
        pattern_(pattern),
        border_(border),
        options_(options),
        statistics_(statistics),
        xmin_(viewport.xmin),
        xmax_(viewport.xmax),
        ymin_(viewport.ymin),
        ymax_(viewport.ymax) {
    for (int t = 0; t < pattern.row_count(); ++t) {
      background_equal_[static_cast<std::size_t>(t)] = pattern.row(t) == background;
    }
  }

  void run(Point16 seed);

 private:
  bool background_equal(int t) const { return background_equal_[static_cast<std::size_t>(t)]; }
  bool is_border(const std::uint8_t* row, int x) const { return row[x] == border_; }

  // Writes the pattern over a..b (inclusive) of row y unless every pixel
  // already has its pattern colour; reports whether it wrote.
  bool fill_run(int y, int t, int a, int b);
  RightScan scan_right(int y, int t, int x, int n);
  LeftScan scan_left(int y, int t, int p);
  void add(int x, int y, int n, SpanDirection direction, int t);
  void process(SpanEntry entry);

  Canvas& canvas_;
  SpanQueue& queue_;
  const TilePattern& pattern_;
  Colour border_;
  const FillOptions& options_;
  FillStatistics& statistics_;
  int xmin_, xmax_, ymin_, ymax_;
  std::array<bool, tile_pattern_max_rows> background_equal_{};
  // Set by every write, cleared before every step.
  bool painted_ = false;
};

bool FloodFill::fill_run(int y, int t, int a, int b) {
  const auto& colours = pattern_.colours(t);
  const std::size_t count = static_cast<std::size_t>(b - a) + 1;
  const std::uint8_t* row = canvas_.row(y);
  if (pattern_.uniform(t)) {
    const Colour c = colours[0];
    const std::uint8_t* first = row + a;
    if (std::all_of(first, first + count, [c](std::uint8_t v) { return v == c; })) {
      return false;
    }
    canvas_.store_span(pixel_offset(a, y), count, c);
  } else {
    int x = a;
    while (x <= b && row[x] == colours[static_cast<std::size_t>(x & 7)]) {
      ++x;
    }
    if (x > b) {
      return false;
    }
    const std::size_t at = pixel_offset(0, y);
    for (; x <= b; ++x) {
      canvas_.store_pixel(at + static_cast<std::size_t>(x),
                          colours[static_cast<std::size_t>(x & 7)]);
    }
  }
  painted_ = true;
  return true;
}

RightScan FloodFill::scan_right(int y, int t, int x, int n) {
  assert(n >= 1 && x >= xmin_ && x <= xmax_);
  const std::uint8_t* row = canvas_.row(y);
  RightScan scan;
  int examined = 1;
  while (is_border(row, x)) {
    if (x == xmax_ || examined == n) {
      return scan;
    }
    ++x;
    ++examined;
  }
  scan.found = true;
  scan.p = x;
  scan.m = n - (examined - 1);
  // The run's extent is found before it is painted, so pattern pixels in
  // the border colour do not cut it short.
  const auto* stop = static_cast<const std::uint8_t*>(
      std::memchr(row + x + 1, border_, static_cast<std::size_t>(xmax_ - x)));
  const int q = stop != nullptr ? static_cast<int>(stop - row) - 1 : xmax_;
  scan.length = q - x + 1;
  scan.changed = fill_run(y, t, x, q);
  scan.position = stop != nullptr ? q + 1 : q;
  return scan;
}

LeftScan FloodFill::scan_left(int y, int t, int p) {
  const std::uint8_t* row = canvas_.row(y);
  LeftScan scan;
  if (p - 1 < xmin_ || is_border(row, p - 1)) {
    scan.r = p;
    return scan;
  }
  int r = p - 1;
  while (r > xmin_ && !is_border(row, r - 1)) {
    --r;
  }
  scan.r = r;
  scan.length = p - r;
  scan.changed = fill_run(y, t, r, p - 1);
  return scan;
}

void FloodFill::add(int x, int y, int n, SpanDirection direction, int t) {
  assert(n >= 1 && x >= xmin_ && x + n - 1 <= xmax_);
  queue_.push(SpanEntry{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                        static_cast<std::uint16_t>(n), direction, static_cast<std::uint8_t>(t)});
  ++statistics_.entries_added;
  statistics_.most_entries_held = std::max(statistics_.most_entries_held, queue_.size());
}

void FloodFill::process(SpanEntry entry) {
  const int rows = pattern_.row_count();
  int y = entry.y;
  int t = entry.tile_row;
  if (entry.direction == SpanDirection::Up) {
    if (y == ymin_) {
      return;
    }
    --y;
    t = t == 0 ? rows - 1 : t - 1;
  } else {
    if (y == ymax_) {
      return;
    }
    ++y;
    t = t + 1 == rows ? 0 : t + 1;
  }
  const SpanDirection same = entry.direction;
  const SpanDirection back = opposite(same);
  const bool passes_unchanged = background_equal(t);

  const RightScan run = scan_right(y, t, entry.x, entry.n);
  if (!run.found) {
    return;
  }
  const LeftScan left = scan_left(y, t, run.p);
  if ((left.changed || passes_unchanged) && left.length >= 2) {
    add(left.r, y, left.length, back, t);
  }
  if (left.changed || run.changed || passes_unchanged) {
    add(left.r, y, left.length + run.length, same, t);
  }

  // The entry's columns right of the run: further runs under the span are
  // passed on without a left scan; a run reaching two or more columns past
  // the span's end sends its far part back.
  int k = run.m - run.length;
  int position = run.position;
  while (k > 0) {
    const RightScan next = scan_right(y, t, position, k);
    if (!next.found) {
      return;
    }
    if (next.changed || passes_unchanged) {
      add(next.p, y, next.length, same, t);
    }
    k = next.m - next.length;
    position = next.position;
  }
  if (k <= -2) {
    const int v = -k - 1;
    add(position - v, y, v, back, t);
  }
}

void FloodFill::run(Point16 seed) {
  const int y = seed.y;
  const int t = y % pattern_.row_count();
  const RightScan run = scan_right(y, t, seed.x, 1);
  if (!run.found) {
    return;
  }
  const LeftScan left = scan_left(y, t, run.p);
  const int length = left.length + run.length;
  add(left.r, y, length, SpanDirection::Down, t);
  process(SpanEntry{static_cast<std::int16_t>(left.r), seed.y, static_cast<std::uint16_t>(length),
                    SpanDirection::Up, static_cast<std::uint8_t>(t)});

  // Brent's cycle search over the queue contents of quiet steps.
  queue_.save_snapshot();
  std::uint64_t power = 1;
  std::uint64_t quiet = 0;
  while (!queue_.empty()) {
    if (options_.step_limit != 0 && statistics_.entries_processed == options_.step_limit) {
      statistics_.stopped_at_step_limit = true;
      return;
    }
    painted_ = false;
    process(queue_.pop());
    ++statistics_.entries_processed;
    if (!options_.end_on_repeat) {
      continue;
    }
    if (painted_) {
      queue_.save_snapshot();
      power = 1;
      quiet = 0;
      continue;
    }
    if (queue_.matches_snapshot()) {
      statistics_.ended_by_repeat = true;
      return;
    }
    if (++quiet == power) {
      queue_.save_snapshot();
      power *= 2;
      quiet = 0;
    }
  }
}

}  // namespace

void flood_fill(GraphicsScreen& screen, SpanQueue& queue, Point16 seed, const TilePattern& pattern,
                const TileRow& background, Colour border, const FillOptions& options) {
  const Viewport& viewport = screen.state.viewport;
  assert(viewport.contains(seed.x, seed.y));
  // The scans read and write every pixel of the viewport's rows.
  assert(viewport.xmin >= 0 && viewport.xmax < screen_width_px && viewport.ymin >= 0 &&
         viewport.ymax < screen_height_px);
  FillStatistics unused;
  FillStatistics& statistics = options.statistics != nullptr ? *options.statistics : unused;
  statistics = FillStatistics{};
  FloodFill(screen.canvas, viewport, queue, pattern, background, border, options, statistics)
      .run(seed);
}

void paint_solid(GraphicsScreen& screen, Point16 seed, Colour colour, Colour border,
                 const FillOptions& options) {
  SpanQueue queue(options.queue_capacity);
  flood_fill(screen, queue, seed, TilePattern::solid(colour), TileRow{}, border, options);
}

}  // namespace vtx
