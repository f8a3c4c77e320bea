// Scaling the changed chunks of the picture.
#include "platform/common/part_scaler.hpp"

#include <bit>

#include "gfx/canvas.hpp"

namespace vtx {

namespace {

// A rectangle grows down over the next output row while that row adds at
// most this many chunks to it, and up to so many rows: few rectangles,
// each with little beside the changes.
constexpr int most_chunks_added = 2;
constexpr int most_box_rows = 64;

}  // namespace

template <typename Visit>
void PartScaler::for_each_run(ColumnChunks chunks, Visit visit) const {
  while (chunks != 0) {
    const int first = std::countr_zero(chunks);
    const int count = std::countr_one(chunks >> first);
    visit(chunk_columns_[static_cast<std::size_t>(first)].first,
          chunk_columns_[static_cast<std::size_t>(first + count - 1)].end);
    chunks &= ~(((ColumnChunks{1} << count) - 1) << first);
  }
}

void PartScaler::layout(int width, int height, ScaleMode mode, WholeFactors prescale) {
  width_ = width;
  height_ = height;
  const auto w = static_cast<std::size_t>(width);
  output_.assign(w * static_cast<std::size_t>(height), 0);
  across_.assign(w * screen_height_px, 0);
  // A rectangle for each run of chunks of each output row at the most.
  boxes_.assign(static_cast<std::size_t>(height) * (column_chunks / 2 + 1), Box{});
  box_count_ = 0;
  scaler_.layout(PixelRect{0, 0, width, height}, mode, prescale);
  for (int c = 0; c < column_chunks; ++c) {
    chunk_columns_[static_cast<std::size_t>(c)] =
        scaler_.output_columns(c * column_chunk_px, (c + 1) * column_chunk_px);
  }
}

void PartScaler::scale(const std::uint8_t* picture, const std::array<std::uint32_t, 16>& palette,
                       ChangedRows rows, const ChangedColumns& chunks) {
  box_count_ = 0;
  if (rows.empty() || output_.empty()) return;
  const auto width = static_cast<std::size_t>(width_);
  // Across: the changed chunks of each changed row, at the output's width.
  const auto& columns = scaler_.column_taps();
  for (int y = rows.first; y < rows.end; ++y) {
    const std::uint8_t* const source = picture + pixel_offset(0, y);
    std::uint32_t* const across = across_.data() + static_cast<std::size_t>(y) * width;
    for_each_run(chunks.rows[static_cast<std::size_t>(y)], [&](int first, int end) {
      for (int x = first; x < end; ++x) {
        const PictureScaler::Tap& column = columns[static_cast<std::size_t>(x)];
        // Most pixels have a neighbour of their own colour: nothing to blend.
        const unsigned a = source[column.a] & 15u;
        const unsigned b = source[column.b] & 15u;
        across[x] = a == b ? palette[a] : blend_pixels(palette[a], palette[b], column.weight);
      }
    });
  }
  // Down: each output row where either of the rows it shows changed.
  const ChangedRows out = scaler_.output_rows(rows);
  const auto& taps = scaler_.row_taps();
  ColumnChunks box_chunks = 0;
  int box_first = out.first;
  for (int y = out.first; y < out.end; ++y) {
    const PictureScaler::Tap& row = taps[static_cast<std::size_t>(y)];
    ColumnChunks changed = chunks.rows[row.a];
    if (row.weight != 0) changed |= chunks.rows[row.b];
    // The rectangle so far ends before a row that would widen it much.
    const int added = std::popcount(box_chunks | changed) - std::popcount(box_chunks);
    if (box_chunks != 0 &&
        (changed == 0 || y - box_first >= most_box_rows || added > most_chunks_added)) {
      add_boxes(box_chunks, box_first, y);
      box_chunks = 0;
    }
    if (changed == 0) continue;
    if (box_chunks == 0) box_first = y;
    box_chunks |= changed;
    const std::uint32_t* const upper = across_.data() + row.a * width;
    const std::uint32_t* const lower = across_.data() + row.b * width;
    std::uint32_t* const target = output_.data() + static_cast<std::size_t>(y) * width;
    for_each_run(changed, [&](int first, int end) {
      const auto x0 = static_cast<std::size_t>(first);
      const auto x1 = static_cast<std::size_t>(end);
      // The runs are short: a plain loop, where a call to copy memory
      // costs more than the copy in the browser.
      if (row.weight == 0) {
        for (std::size_t x = x0; x < x1; ++x) target[x] = upper[x];
        return;
      }
      for (std::size_t x = x0; x < x1; ++x) {
        target[x] = upper[x] == lower[x] ? upper[x] : blend_pixels(upper[x], lower[x], row.weight);
      }
    });
  }
  if (box_chunks != 0) add_boxes(box_chunks, box_first, out.end);
}

void PartScaler::add_boxes(ColumnChunks chunks, int first, int end) {
  for_each_run(chunks, [&](int first_column, int end_column) {
    boxes_[box_count_++] = Box{first_column, first, end_column - first_column, end - first};
  });
}

}  // namespace vtx
