// The picture's record of its changed rows: every store primitive marks the
// rows it stores into, and nothing else; taking the record gives their
// range and empties it.
#include "runtime/changed_rows.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "gfx/canvas.hpp"

namespace vtx {
namespace {

// mark_rows takes both ends inclusive, while the taken range ends one past the last row. The
// record keeps one span and not a set: marks on 40 and 7 give {7, 41}, with the unmarked rows 8 to
// 39 inside it.
TEST(ChangedRowsRecord, TakeGivesTheRangeOfTheMarkedRowsAndEmptiesTheRecord) {
  ChangedRowsRecord record;
  EXPECT_TRUE(record.take().empty());
  record.mark_row(40);
  record.mark_row(7);
  EXPECT_EQ(record.take(), (ChangedRows{7, 41}));
  EXPECT_TRUE(record.take().empty());
  // Marking just the first and the last row gives the same range as mark_all, since everything
  // between them is taken in.
  record.mark_rows(0, 0);
  record.mark_rows(349, 349);
  EXPECT_EQ(record.take(), ChangedRows::all(picture_rows));
  record.mark_rows(10, 9);  // no rows
  EXPECT_TRUE(record.take().empty());
  record.mark_all();
  EXPECT_EQ(record.take(), ChangedRows::all(picture_rows));
}

// Here the end is exclusive, unlike in mark_rows, so (5, 5) is empty. Joining {10, 12} and {3, 4}
// fills the gap: count() is 12 - 3 = 9.
TEST(ChangedRows, WidenTakesInBothRanges) {
  ChangedRows rows;
  rows.widen(5, 5);  // nothing
  EXPECT_TRUE(rows.empty());
  rows.widen(10, 12);
  rows.widen(ChangedRows{3, 4});
  EXPECT_EQ(rows, (ChangedRows{3, 12}));
  EXPECT_EQ(rows.count(), 9);
}

TEST(CanvasChangedRows, EveryStorePrimitiveMarksTheRowsItStoresInto) {
  const std::array<std::uint8_t, 16> word{};
  const struct {
    const char* name;
    std::function<void(Canvas&)> store;
    // Expected range, end exclusive. The span over rows starts at x 600 of row 2: 40 pixels finish
    // that row, 1920 fill rows 3 to 5 and the last 40 fall in row 6, hence {2, 7}. The row move
    // expects its destination alone.
    ChangedRows rows;
  } cases[] = {
      {"pixel", [](Canvas& c) { c.store_pixel(pixel_offset(639, 20), 3); }, {20, 21}},
      {"plot", [](Canvas& c) { c.plot_pixel(0, 349, 3); }, {349, 350}},
      {"span in a row", [](Canvas& c) { c.fill_span(100, 33, 400, 3); }, {33, 34}},
      {"span over rows", [](Canvas& c) { c.store_span(pixel_offset(600, 2), 2000, 3); }, {2, 7}},
      {"empty span", [](Canvas& c) { c.store_span(pixel_offset(0, 9), 0, 3); }, {}},
      {"whole picture", [](Canvas& c) { c.store_span(0, screen_pixel_count, 3); },
       ChangedRows::all(screen_height_px)},
      {"short span",
       [&](Canvas& c) { c.store_short_span<8>(pixel_offset(10, 300), 12, word); },
       {300, 301}},
      {"rectangle", [](Canvas& c) { c.store_rows(pixel_offset(5, 50), 30, 25, 3); }, {50, 75}},
      {"column", [](Canvas& c) { c.store_column(pixel_offset(5, 100), 3, 3); }, {100, 103}},
      {"column pair",
       [](Canvas& c) { c.store_column_pair(pixel_offset(5, 60), pixel_offset(9, 60), 4, 3); },
       {60, 64}},
      {"rows moved", [](Canvas& c) { c.move_rows(14, 28, 14); }, {14, 28}},
  };
  for (const auto& c : cases) {
    // A new canvas keeps one case's marks out of the next, and the empty span relies on its record
    // starting empty.
    auto canvas = std::make_unique<Canvas>();
    c.store(*canvas);
    EXPECT_EQ(canvas->changed_rows().take(), c.rows) << c.name;
  }
}

TEST(CanvasChangedRows, ReadingMarksNothing) {
  auto canvas = std::make_unique<Canvas>();
  canvas->fill_span(0, 12, 5, 1);
  // Drops the marks of the fill, so that just the reads lie between the two takes.
  canvas->changed_rows().take();
  EXPECT_EQ(canvas->read_pixel(3, 12), 1);
  EXPECT_EQ(canvas->row(12)[0], 1);
  EXPECT_TRUE(canvas->changed_rows().take().empty());
}

}  // namespace
}  // namespace vtx
