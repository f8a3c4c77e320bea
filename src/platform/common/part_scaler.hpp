// Keeps the picture scaled into 32-bit output pixels of a given size and
// scales again only the 16-pixel chunks of the rows that changed (a
// frame's box edges change a few pixels far apart on most of the rows it
// touches), listing a few rectangles of the output around what it wrote,
// so that a presenter hands on little more than the changes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/common/changed_columns.hpp"
#include "platform/common/picture_scaler.hpp"
#include "runtime/changed_rows.hpp"

namespace vtx {

class PartScaler {
 public:
  // A rectangle of the output, in output pixels.
  struct Box {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t w = 0;
    std::int32_t h = 0;
  };
  static_assert(sizeof(Box) == 4 * sizeof(std::int32_t));  // the page reads them as numbers

  // Lays the picture out over the whole of a width x height output;
  // nothing of it is scaled yet.
  void layout(int width, int height, ScaleMode mode, WholeFactors prescale);

  // Scales the chunks chunks.rows[y] of the rows y in rows of picture (640
  // x 350 bytes, the colour in the low 4 bits) through palette, and every
  // output pixel that shows any of them; boxes() then covers them all.
  void scale(const std::uint8_t* picture, const std::array<std::uint32_t, 16>& palette,
             ChangedRows rows, const ChangedColumns& chunks);

  const std::vector<std::uint32_t>& pixels() const { return output_; }
  std::span<const Box> boxes() const { return {boxes_.data(), box_count_}; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  // Adds the rectangles of the chunks over output rows first .. end - 1.
  void add_boxes(ColumnChunks chunks, int first, int end);
  // Calls visit(first, end) with the output columns that show each run of
  // neighbouring chunks.
  template <typename Visit>
  void for_each_run(ColumnChunks chunks, Visit visit) const;

  PictureScaler scaler_;
  // The output columns that show each chunk: first, one past the last.
  std::array<ChangedRows, column_chunks> chunk_columns_{};
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> output_;
  std::vector<std::uint32_t> across_;  // each picture row at the output's width
  std::vector<Box> boxes_;
  std::size_t box_count_ = 0;
};

}  // namespace vtx
