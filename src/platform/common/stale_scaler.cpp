// Scaling only the stale pixels of the picture.
#include "platform/common/stale_scaler.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vtx {

namespace {

using ChunkSpans = std::array<ChunkSpan, column_chunks>;

// The stale pixels of chunk c, stale in the chunks upper of a picture row
// or lower of the next, as a span.
std::uint8_t stale_span(ColumnChunks upper, const ChunkSpans& upper_spans, ColumnChunks lower,
                        const ChunkSpans& lower_spans, int c) {
  const auto at = static_cast<std::size_t>(c);
  const bool in_upper = (upper >> c & 1u) != 0;
  const bool in_lower = (lower >> c & 1u) != 0;
  return in_upper && in_lower ? joined_spans(upper_spans[at], lower_spans[at])
         : in_upper           ? upper_spans[at]
                              : lower_spans[at];
}

// Calls draw(x0, x1) for the output columns x0 .. x1 - 1 that show the
// stale pixels of the chunks of a picture row, with their spans; pieces
// that meet in one call.
template <typename Draw>
void for_each_stale_piece(ColumnChunks chunks, const ChunkSpans& spans,
                          const std::array<ChangedRows, screen_width_px>& pixel_columns,
                          Draw draw) {
  int x0 = 0;
  int x1 = 0;
  for (ColumnChunks bits = chunks; bits != 0; bits &= bits - 1) {
    const int c = std::countr_zero(bits);
    const std::uint8_t span = spans[static_cast<std::size_t>(c)];
    const int chunk_x = c * column_chunk_px;
    const int first_px = chunk_x + (span >> 4);
    const int last_px = chunk_x + (span & 15);
    const int first = pixel_columns[static_cast<std::size_t>(first_px)].first;
    const int end = pixel_columns[static_cast<std::size_t>(last_px)].end;
    if (first <= x1 && x0 < x1) {
      x1 = std::max(x1, end);
    } else {
      if (x0 < x1) draw(x0, x1);
      x0 = first;
      x1 = end;
    }
  }
  if (x0 < x1) draw(x0, x1);
}

// A rectangle grows down over the next output row while that row adds at
// most this many chunks to it, and up to so many rows.
constexpr int most_chunks_added = 2;
constexpr int most_rect_rows = 64;

// With a cost of a rectangle: pieces of a row this close make one run,
// and a run goes on a rectangle that ends up to so many rows above it.
constexpr int run_gap_px = 16;
constexpr int most_gap_rows = 4;

// Most pieces are short: four pixels at a time where the machine has it
// (a count not a multiple of four ends with the last four again: from and
// to never overlap), else a plain loop, where a call to copy memory costs
// more than the copy in the browser; whole rows (the picture changed all
// over) are copied as a block.
void copy_pixels(const std::uint32_t* from, std::size_t count, std::uint32_t* to) {
  if (count >= 128) {
    std::memcpy(to, from, count * sizeof(std::uint32_t));
    return;
  }
#if defined(__SSE2__)
  if (count >= 4) {
    const auto four = [&](std::size_t i) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
    };
    for (std::size_t i = 0; i + 4 <= count; i += 4) four(i);
    if (count % 4 != 0) four(count - 4);
    return;
  }
#endif
  for (std::size_t i = 0; i < count; ++i) to[i] = from[i];
}

// Joins the pieces a and b (each left to right) into out, left to right,
// pieces that meet made one; returns how many there are.
template <typename Piece>
std::size_t join_pieces(const Piece* a, std::size_t a_count, const Piece* b, std::size_t b_count,
                        Piece* out) {
  std::size_t i = 0;
  std::size_t j = 0;
  std::size_t n = 0;
  while (i < a_count || j < b_count) {
    const Piece& p = (j == b_count || (i < a_count && a[i].x0 <= b[j].x0)) ? a[i++] : b[j++];
    if (n > 0 && p.x0 <= out[n - 1].x1) {
      out[n - 1].x1 = std::max(out[n - 1].x1, p.x1);
    } else {
      out[n++] = p;
    }
  }
  return n;
}

}  // namespace

void StaleScaler::layout(const PixelRect& target, ScaleMode mode, WholeFactors prescale,
                         const std::array<std::uint32_t, 16>& colours) {
  scaler_.layout(target, mode, prescale);
  colours_ = colours;
  shuffles_.layout(scaler_.column_taps(), colours);
  for (int c = 0; c < column_chunks; ++c) {
    chunk_columns_[static_cast<std::size_t>(c)] =
        scaler_.output_columns(c * column_chunk_px, (c + 1) * column_chunk_px);
  }
  for (int x = 0; x < screen_width_px; ++x) {
    pixel_columns_[static_cast<std::size_t>(x)] = scaler_.output_columns(x, x + 1);
  }
  for (int y = 0; y < screen_height_px; ++y) {
    row_outputs_[static_cast<std::size_t>(y)] = scaler_.output_rows(ChangedRows{y, y + 1});
  }
  alone_rows_.fill(-1);
  const auto& taps = scaler_.row_taps();
  for (std::size_t i = taps.size(); i-- > 0;) {
    if (taps[i].weight == 0) alone_rows_[taps[i].a] = target.y + static_cast<int>(i);
  }
  across_in_output_ =
      std::all_of(alone_rows_.begin(), alone_rows_.end(), [](int row) { return row >= 0; });
  if (across_in_output_) {
    across_.clear();
    across_.shrink_to_fit();
  } else {
    across_.assign(static_cast<std::size_t>(screen_height_px) * static_cast<std::size_t>(target.w),
                   0);
  }
  mark_all();
  forget_written();
}

void StaleScaler::mark_all() {
  first_stale_ = 0;
  last_stale_ = screen_height_px - 1;
  for (int y = 0; y < screen_height_px; ++y) stale_.note_whole_row(y);
}

void StaleScaler::mark(ChangedRows rows, const ChangedColumns* columns) {
  for (int y = rows.first; y < rows.end; ++y) {
    if (columns) {
      stale_.add_row(*columns, y);
    } else {
      stale_.note_whole_row(y);
    }
    if (stale_.rows[static_cast<std::size_t>(y)] != 0) {
      first_stale_ = std::min(first_stale_, y);
      last_stale_ = std::max(last_stale_, y);
    }
  }
}

void StaleScaler::scale(const std::uint8_t* picture, std::uint8_t* out, int pitch) {
  if (!stale()) return;
  const ChangedRows rows = scaler_.output_rows(ChangedRows{first_stale_, last_stale_ + 1});
  if (!rows.empty()) {
    // The stale pixels of each row scaled across first, once; with a cost
    // of a rectangle, the rectangles around the output rows that show
    // them, row by row of the picture.
    const int left = scaler_.target().x;
    const bool joined = rect_cost_px_ > 0;
    for (int y = first_stale_; y <= last_stale_; ++y) {
      const auto at = static_cast<std::size_t>(y);
      std::uint32_t* const across = across_row(y, out, pitch);
      auto& runs = run_rows_[current_runs_ ^ 1];
      std::size_t count = 0;
      auto& pieces = pieces_[at];
      std::size_t piece_count = 0;
      for_each_stale_piece(stale_.rows[at], stale_.spans[at], pixel_columns_, [&](int x0, int x1) {
        pieces[piece_count++] = Piece{x0, x1};
        if (picture) {
          if (shuffles_.on()) {
            shuffles_.scale(picture + pixel_offset(0, y), x0 - left, x1 - left,
                            across + (x0 - left));
          } else {
            scaler_.scale_across(picture, colours_, y, x0, x1, across + (x0 - left));
          }
        }
        if (!joined) return;
        // Pieces close together make one run.
        if (count > 0 && x0 - runs[count - 1].x1 <= run_gap_px) {
          runs[count - 1].x1 = x1;
          runs[count - 1].written += x1 - x0;
        } else {
          runs[count++] = RowRun{x0, x1, x1 - x0, no_slot};
        }
      });
      piece_counts_[at] = static_cast<std::uint8_t>(piece_count);
      if (joined) {
        // The runs of the row before become the previous ones.
        current_runs_ ^= 1;
        run_counts_[current_runs_] = count;
        note_runs(row_outputs_[at]);
      }
    }
    while (open_count_ > 0) close_open(open_count_ - 1);
    run_counts_ = {};
    scale_down(picture, rows, out, pitch);
  }
  for (int y = first_stale_; y <= last_stale_; ++y) {
    stale_.rows[static_cast<std::size_t>(y)] = 0;
    piece_counts_[static_cast<std::size_t>(y)] = 0;
  }
  first_stale_ = screen_height_px;
  last_stale_ = -1;
}

void StaleScaler::scale_down(const std::uint8_t* picture, ChangedRows rows, std::uint8_t* out,
                             int pitch) {
  const auto& taps = scaler_.row_taps();
  const PixelRect& target = scaler_.target();
  // The rectangles: the chunks of neighbouring output rows together, as
  // long as a row adds few chunks to them (few rectangles, each with little
  // beside what was written), then one rectangle a run of those chunks.
  // Each rectangle is as wide as the output columns written in the
  // chunks at its ends.
  ColumnChunks box_chunks = 0;
  int box_top = rows.first;
  std::array<ChangedRows, column_chunks> box_columns{};
  const auto close = [&](int end) {
    for (ColumnChunks bits = box_chunks; bits != 0;) {
      const int c = std::countr_zero(bits);
      const int count = std::countr_one(bits >> c);
      if (rect_count_ < rects_.size()) {
        const int x0 = box_columns[static_cast<std::size_t>(c)].first;
        const int x1 = box_columns[static_cast<std::size_t>(c + count - 1)].end;
        rects_[rect_count_] = Rect{x0, box_top, x1 - x0, end - box_top};
      }
      ++rect_count_;
      bits &= ~(((ColumnChunks{1} << count) - 1) << c);
    }
    box_chunks = 0;
  };
  const PictureScaler::Tap* previous = nullptr;
  // The pieces of the output row: those of the picture row it shows, or of
  // both rows it blends, joined.
  std::array<Piece, std::size_t{2} * column_chunks> joined{};
  const Piece* pieces = joined.data();
  std::size_t piece_count = 0;
  for (int y = rows.first; y < rows.end; ++y) {
    const auto& tap = taps[static_cast<std::size_t>(y - target.y)];
    // An output row that reads what the one above it read (most rows of
    // sharp and integer scaling repeat the row above) is copied from it.
    const bool repeats =
        previous && previous->a == tap.a && previous->b == tap.b && previous->weight == tap.weight;
    previous = &tap;
    const ColumnChunks upper = stale_.rows[tap.a];
    const ColumnChunks lower = tap.weight != 0 ? stale_.rows[tap.b] : ColumnChunks{0};
    const ColumnChunks chunks = upper | lower;
    // Only the output columns that show stale pixels are written: from the
    // row above when this one repeats it, else from the rows scaled across,
    // copied or blended.
    std::uint8_t* const row = out + static_cast<std::ptrdiff_t>(y) * pitch;
    const std::uint32_t* const upper_across = across_row(tap.a, out, pitch);
    const std::uint32_t* const lower_across = across_row(tap.b, out, pitch);
    // The output row that holds its picture row scaled across is written.
    const bool holds_across =
        across_in_output_ && picture && !repeats && tap.weight == 0 && alone_rows_[tap.a] == y;
    if (!repeats) {
      if (lower == 0) {
        pieces = pieces_[tap.a].data();
        piece_count = piece_counts_[tap.a];
      } else {
        piece_count = join_pieces(pieces_[tap.a].data(), piece_counts_[tap.a],
                                  pieces_[tap.b].data(), piece_counts_[tap.b], joined.data());
        pieces = joined.data();
      }
    }
    for (std::size_t k = 0; k < (holds_across ? 0 : piece_count); ++k) {
      const int x0 = pieces[k].x0;
      const int x1 = pieces[k].x1;
      const auto count = static_cast<std::size_t>(x1 - x0);
      auto* const to = reinterpret_cast<std::uint32_t*>(row) + x0;
      const std::ptrdiff_t from = x0 - target.x;
      if (repeats) {
        copy_pixels(reinterpret_cast<std::uint32_t*>(row - pitch) + x0, count, to);
      } else if (!picture) {
        std::fill_n(to, count, colours_[0]);
      } else if (tap.weight == 0) {
        copy_pixels(upper_across + from, count, to);
      } else {
        blend_rows(upper_across + from, lower_across + from, tap.weight, to, x1 - x0);
      }
    }
    if (rect_cost_px_ > 0) continue;  // noted by picture rows
    const int added = std::popcount(box_chunks | chunks) - std::popcount(box_chunks);
    if (box_chunks != 0 &&
        (chunks == 0 || y - box_top >= most_rect_rows || added > most_chunks_added)) {
      close(y);
    }
    if (chunks == 0) continue;
    if (box_chunks == 0) box_top = y;
    for (ColumnChunks bits = chunks & ~box_chunks; bits != 0; bits &= bits - 1) {
      box_columns[static_cast<std::size_t>(std::countr_zero(bits))] = ChangedRows{};
    }
    box_chunks |= chunks;
    for (ColumnChunks bits = chunks; bits != 0; bits &= bits - 1) {
      const int c = std::countr_zero(bits);
      const auto at = static_cast<std::size_t>(c);
      const std::uint8_t span =
          stale_span(upper, stale_.spans[tap.a], lower, stale_.spans[tap.b], c);
      const int first_px = c * column_chunk_px + (span >> 4);
      const int last_px = c * column_chunk_px + (span & 15);
      box_columns[at].widen(pixel_columns_[static_cast<std::size_t>(first_px)].first,
                            pixel_columns_[static_cast<std::size_t>(last_px)].end);
    }
  }
  if (box_chunks != 0) close(rows.end);
  written_rows_.widen(rows);
}

void StaleScaler::note_runs(ChangedRows rows) {
  auto& runs = run_rows_[current_runs_];
  const std::size_t count = run_counts_[current_runs_];
  const auto& before = run_rows_[current_runs_ ^ 1];
  const std::size_t before_count = run_counts_[current_runs_ ^ 1];
  bool same = count == before_count;
  for (std::size_t k = 0; k < count && same; ++k) {
    same = runs[k].x0 == before[k].x0 && runs[k].x1 == before[k].x1;
  }
  if (same) {
    // Runs over the same columns as the row before (a line down the
    // picture) go on the same rectangles while those stay within the
    // cost.
    for (std::size_t k = 0; k < count; ++k) {
      RowRun& run = runs[k];
      run.slot = before[k].slot;
      if (run.slot != no_slot) {
        OpenRect& o = open_[run.slot];
        const int end = std::max(o.rect.y + o.rect.h, rows.end);
        const std::int64_t written = written_in(o.rect, run, rows);
        if (std::int64_t{o.rect.w} * (end - o.rect.y) - o.written - written <= rect_cost_px_) {
          o.rect.h = end - o.rect.y;
          o.written += written;
          continue;
        }
      }
      run.slot = note_run(rows, run, {});
    }
    return;
  }
  // The rectangles that ended too far above are done.
  for (std::size_t i = 0; i < open_count_;) {
    const Rect& r = open_[i].rect;
    if (r.y + r.h + most_gap_rows < rows.first) {
      close_open(i);
    } else {
      ++i;
    }
  }
  // The runs of the row before that lie over each run or next to it (both
  // go left to right) name the rectangles to try first.
  std::size_t first = 0;
  for (std::size_t k = 0; k < count; ++k) {
    RowRun& run = runs[k];
    while (first < before_count && before[first].x1 + run_gap_px <= run.x0) ++first;
    std::size_t end = first;
    while (end < before_count && before[end].x0 < run.x1 + run_gap_px) ++end;
    run.slot = note_run(rows, run, std::span<const RowRun>(before).subspan(first, end - first));
  }
}

std::int64_t StaleScaler::written_in(const Rect& r, const RowRun& run, ChangedRows rows) {
  // Only the rows below the rectangle's end count: a row it shares with
  // the row of the picture above blends the two, and was counted there.
  return std::int64_t{run.written} * std::max(0, rows.end - std::max(rows.first, r.y + r.h));
}

bool StaleScaler::weigh(std::size_t i, ChangedRows rows, const RowRun& run, std::size_t& best,
                        std::int64_t& best_added) const {
  // Taking the run in: the pixels added beside what is written, and
  // whether the rectangle would then hold no more than the cost of a
  // rectangle beside what was written in it. The rows between count as
  // pixels added.
  const Rect& r = open_[i].rect;
  const std::int64_t left = std::min(r.x, run.x0);
  const std::int64_t right = std::max(r.x + r.w, run.x1);
  const std::int64_t area = (right - left) * (std::max(r.y + r.h, rows.end) - r.y);
  const std::int64_t written = written_in(r, run, rows);
  const std::int64_t added = area - std::int64_t{r.w} * r.h - written;
  if (area - open_[i].written - written > rect_cost_px_) return false;
  if (best == open_count_ || added < best_added) {
    best = i;
    best_added = added;
  }
  return true;
}

std::uint8_t StaleScaler::note_run(ChangedRows rows, const RowRun& run,
                                   std::span<const RowRun> above) {
  // The open rectangle that takes the run in with the fewest pixels added:
  // of the rectangles of the runs above it in the row before, when one of
  // them can; else of all those over its columns or next to them.
  std::size_t best = open_count_;
  std::int64_t best_added = 0;
  for (const RowRun& a : above) {
    if (a.slot != no_slot) weigh(a.slot, rows, run, best, best_added);
  }
  if (best == open_count_) {
    const int reach_left = run.x1 + run_gap_px;
    const int reach_right = run.x0 - run_gap_px;
    for (std::size_t i = 0; i < open_count_; ++i) {
      if (open_left_[i] < reach_left && reach_right < open_right_[i]) {
        weigh(i, rows, run, best, best_added);
      }
    }
  }
  if (best < open_count_) {
    OpenRect& o = open_[best];
    const int left = std::min(o.rect.x, run.x0);
    const int right = std::max(o.rect.x + o.rect.w, run.x1);
    o.written += written_in(o.rect, run, rows);
    o.rect = Rect{left, o.rect.y, right - left, std::max(o.rect.y + o.rect.h, rows.end) - o.rect.y};
    open_left_[best] = left;
    open_right_[best] = right;
    return static_cast<std::uint8_t>(best);
  }
  if (open_count_ == most_open) {
    // None free: the one that ended highest is done, unless every one
    // took a run of this row of the picture; then the run is a rectangle
    // of its own.
    std::size_t oldest = 0;
    for (std::size_t i = 1; i < open_count_; ++i) {
      if (open_[i].rect.y + open_[i].rect.h < open_[oldest].rect.y + open_[oldest].rect.h) {
        oldest = i;
      }
    }
    if (open_[oldest].rect.y + open_[oldest].rect.h >= rows.end) {
      add_rect(Rect{run.x0, rows.first, run.x1 - run.x0, rows.count()});
      return no_slot;
    }
    close_open(oldest);
  }
  open_[open_count_] = OpenRect{Rect{run.x0, rows.first, run.x1 - run.x0, rows.count()},
                                std::int64_t{run.written} * rows.count()};
  open_left_[open_count_] = run.x0;
  open_right_[open_count_] = run.x1;
  return static_cast<std::uint8_t>(open_count_++);
}

void StaleScaler::add_rect(const Rect& r) {
  if (rect_count_ < rects_.size()) rects_[rect_count_] = r;
  ++rect_count_;
}

void StaleScaler::close_open(std::size_t at) {
  add_rect(open_[at].rect);
  // The last takes its place, and the runs on it follow; the runs on the
  // one closed are on none.
  const std::size_t last = open_count_ - 1;
  for (std::size_t row = 0; row < run_rows_.size(); ++row) {
    for (std::size_t k = 0; k < run_counts_[row]; ++k) {
      RowRun& run = run_rows_[row][k];
      if (run.slot == at) {
        run.slot = no_slot;
      } else if (run.slot == last) {
        run.slot = static_cast<std::uint8_t>(at);
      }
    }
  }
  if (at != last) {
    open_[at] = open_[last];
    open_left_[at] = open_left_[last];
    open_right_[at] = open_right_[last];
  }
  open_count_ = last;
}

StaleScaler::Rect StaleScaler::band() const {
  const PixelRect& target = scaler_.target();
  return Rect{target.x, written_rows_.first, target.w, written_rows_.count()};
}

void StaleScaler::forget_written() {
  written_rows_ = ChangedRows{};
  rect_count_ = 0;
}

}  // namespace vtx
