// The picture handover: only the changed rows travel, once, with their
// range; an unchanged picture hands nothing over; a new picture goes
// whole; the presenter's copy keeps the rows that did not change.
#include "platform/common/picture_handover.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace vtx {
namespace {

class PictureHandoverTest : public testing::Test {
 protected:
  void SetUp() override {
    handover_.attach(canvas_->pixels.data(), &canvas_->changed_rows());
    taken_->fill(0xEE);  // what a row not handed over keeps
  }

  std::unique_ptr<Canvas> canvas_ = std::make_unique<Canvas>();
  std::unique_ptr<Picture> taken_ = std::make_unique<Picture>();
  PictureHandover handover_;
};

TEST_F(PictureHandoverTest, ANewPictureGoesWholeAndThenOnlyTheChangedRows) {
  EXPECT_TRUE(handover_.attached());
  EXPECT_EQ(handover_.take(*taken_), ChangedRows::all(screen_height_px));
  EXPECT_EQ((*taken_)[pixel_offset(3, 3)], 0);
  taken_->fill(0xEE);
  canvas_->plot_pixel(7, 100, 5);
  canvas_->fill_span(0, 120, 10, 6);
  handover_.request();
  handover_.service();
  EXPECT_EQ(handover_.take(*taken_), (ChangedRows{100, 121}));
  EXPECT_EQ((*taken_)[pixel_offset(7, 100)], 5);
  EXPECT_EQ((*taken_)[pixel_offset(9, 120)], 6);
  EXPECT_EQ((*taken_)[pixel_offset(0, 110)], 0);    // inside the range: copied
  EXPECT_EQ((*taken_)[pixel_offset(0, 99)], 0xEE);  // outside: left alone
  EXPECT_EQ((*taken_)[pixel_offset(0, 121)], 0xEE);
  EXPECT_TRUE(handover_.take(*taken_).empty());
}

TEST_F(PictureHandoverTest, ServiceCopiesOnlyWhenAskedAndPublishAlways) {
  handover_.take(*taken_);
  canvas_->plot_pixel(1, 10, 2);
  handover_.service();  // not asked for
  EXPECT_TRUE(handover_.take(*taken_).empty());
  handover_.publish();
  EXPECT_EQ(handover_.take(*taken_), (ChangedRows{10, 11}));
}

TEST_F(PictureHandoverTest, TheRowsOfSeveralCopiesAddUpUntilTaken) {
  handover_.take(*taken_);
  canvas_->plot_pixel(1, 10, 2);
  handover_.publish();
  canvas_->plot_pixel(1, 300, 3);
  handover_.publish();
  EXPECT_EQ(handover_.take(*taken_), (ChangedRows{10, 301}));
  EXPECT_EQ((*taken_)[pixel_offset(1, 10)], 2);
  EXPECT_EQ((*taken_)[pixel_offset(1, 300)], 3);
}

TEST_F(PictureHandoverTest, AnUnchangedPictureHandsNothingOver) {
  handover_.take(*taken_);
  for (int i = 0; i < 3; ++i) {
    handover_.request();
    handover_.service();
    handover_.publish();
  }
  EXPECT_TRUE(handover_.take(*taken_).empty());
}

// A prompt drawn again over itself marks its rows, but they hold what the
// copy holds: nothing is handed over. Rows marked around a real change
// narrow to the rows that differ.
TEST_F(PictureHandoverTest, MarkedRowsThatHoldWhatTheCopyHoldsAreNoChange) {
  canvas_->fill_span(0, 340, 100, 7);
  handover_.publish();
  handover_.take(*taken_);
  canvas_->fill_span(0, 340, 100, 7);  // the same again
  handover_.publish();
  EXPECT_TRUE(handover_.take(*taken_).empty());
  canvas_->fill_span(0, 20, 100, 0);  // over black: no change
  canvas_->plot_pixel(5, 30, 9);
  canvas_->fill_span(0, 40, 100, 0);
  handover_.publish();
  EXPECT_EQ(handover_.take(*taken_), (ChangedRows{30, 31}));
}

// The chunks taken say which pixels of them changed, over all the copies
// since the last take: a presenter scales those again and compares
// nothing itself.
TEST_F(PictureHandoverTest, TheChunksTakenNameThePixelsChangedInAllTheCopies) {
  ChangedColumns columns{};
  handover_.take(*taken_, &columns);
  EXPECT_EQ(columns.rows[0], all_column_chunks);
  EXPECT_EQ(columns.spans[0][39], whole_chunk_span);  // a new picture: every pixel
  columns = ChangedColumns{};
  canvas_->plot_pixel(18, 10, 2);
  canvas_->plot_pixel(40, 10, 1);
  handover_.publish();
  canvas_->plot_pixel(29, 10, 3);
  canvas_->plot_pixel(18, 10, 0);  // back as it was taken
  canvas_->plot_pixel(639, 349, 4);
  handover_.publish();
  EXPECT_EQ(handover_.take(*taken_, &columns), (ChangedRows{10, 350}));
  EXPECT_EQ(columns.rows[10], ColumnChunks{0b110});
  EXPECT_EQ(columns.spans[10][1], (18 - 16) << 4 | (29 - 16));
  EXPECT_EQ(columns.spans[10][2], (40 - 32) << 4 | (40 - 32));
  EXPECT_EQ(columns.rows[349], ColumnChunks{1} << 39);
  EXPECT_EQ(columns.spans[349][39], 15 << 4 | 15);
  // Taken again after one more change: its own span, joined with the
  // chunk's span still in columns.
  canvas_->plot_pixel(20, 10, 5);
  handover_.publish();
  handover_.take(*taken_, &columns);
  EXPECT_EQ(columns.spans[10][1], (18 - 16) << 4 | (29 - 16));
  columns.rows[10] = 0;
  canvas_->plot_pixel(21, 10, 5);
  handover_.publish();
  handover_.take(*taken_, &columns);
  EXPECT_EQ(columns.spans[10][1], (21 - 16) << 4 | (21 - 16));
}

TEST_F(PictureHandoverTest, DetachedNothingIsCopiedAndAttachedAgainAllRowsGo) {
  handover_.take(*taken_);
  handover_.attach(nullptr, nullptr);
  EXPECT_FALSE(handover_.attached());
  canvas_->plot_pixel(1, 10, 2);
  handover_.publish();
  EXPECT_TRUE(handover_.take(*taken_).empty());
  handover_.attach(canvas_->pixels.data(), &canvas_->changed_rows());
  EXPECT_EQ(handover_.take(*taken_), ChangedRows::all(screen_height_px));
  EXPECT_EQ((*taken_)[pixel_offset(1, 10)], 2);
}

// Delivered into the presenter's picture (the program takes its turns on
// the presenter's thread): the picture takes on what the copy held, the
// changed rows land in it at the copy, and a take hands over their range
// and chunks as before; delivered into the copy again, the rows go on.
TEST_F(PictureHandoverTest, DeliveredIntoThePresentersPictureTheRowsLandThereAtTheCopy) {
  canvas_->plot_pixel(3, 50, 4);
  handover_.publish();
  handover_.deliver_into(taken_.get());
  EXPECT_EQ((*taken_)[pixel_offset(3, 50)], 4);
  EXPECT_EQ((*taken_)[pixel_offset(0, 0)], 0);
  EXPECT_EQ(handover_.take(*taken_), ChangedRows::all(screen_height_px));
  canvas_->plot_pixel(600, 200, 9);
  EXPECT_TRUE(handover_.publish());
  EXPECT_EQ((*taken_)[pixel_offset(600, 200)], 9);
  ChangedColumns columns{};
  EXPECT_EQ(handover_.take(*taken_, &columns), (ChangedRows{200, 201}));
  EXPECT_EQ(columns.rows[200], ColumnChunks{1} << (600 / column_chunk_px));
  canvas_->plot_pixel(600, 200, 9);  // the same again
  EXPECT_FALSE(handover_.publish());
  handover_.deliver_into(nullptr);
  canvas_->plot_pixel(1, 10, 2);
  handover_.publish();
  auto other = std::make_unique<Picture>(*taken_);
  EXPECT_EQ(handover_.take(*other), (ChangedRows{10, 11}));
  EXPECT_EQ((*other)[pixel_offset(1, 10)], 2);
  EXPECT_EQ((*other)[pixel_offset(600, 200)], 9);
}

}  // namespace
}  // namespace vtx
