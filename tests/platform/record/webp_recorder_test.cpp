// The WebP recorder read back with libwebp's decoder: the frames a player
// composes are the pictures given at their times in milliseconds, and a
// file that cannot be written says why and leaves nothing.
#include "platform/record/webp_recorder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "support/scratch_folder.hpp"
#include "support/webp_frames.hpp"

namespace vtx {
namespace {

// Feeds pictures with millisecond times to a WebpRecorder and reads the file back to compare
// pictures, end times and size. The tests share a fixture with a scratch folder and a recorder
// held by pointer, so that one test can destroy it in the middle of a recording. Since scratch_ is
// declared first, it outlives the recorder, whose destructor may still write a file there.
class WebpRecording : public ::testing::Test {
 protected:
  const test::ScratchFolder scratch_;
  std::unique_ptr<WebpRecorder> recorder_ = std::make_unique<WebpRecorder>();
};

TEST_F(WebpRecording, FramesAreThePicturesAtTheirTimes) {
  const struct {
    RecordingShape shape;
    int height;
  } cases[] = {{RecordingShape::FourByThree, 480}, {RecordingShape::Raw, 350}};
  // Both shapes go through one recorder and one path, so the second round also shows that a
  // finished recorder can start again and replace its earlier file.
  for (const auto& c : cases) {
    const std::string path = scratch_ / "frames.webp";
    ASSERT_TRUE(recorder_->start(path, c.shape, ExistingFile::Replace))
        << recorder_->failure_reason();
    // Starting from blank pictures, the second differs from the first in a single pixel at the
    // opposite corner, and the third from the second in one column running through the 16 colours.
    auto pictures = std::make_unique<std::array<Picture, 3>>();
    (*pictures)[0][pixel_offset(0, 0)] = 4;
    (*pictures)[1] = (*pictures)[0];
    (*pictures)[1][pixel_offset(639, 349)] = 15;
    (*pictures)[2] = (*pictures)[1];
    for (int y = 0; y < 350; ++y)
      (*pictures)[2][pixel_offset(300, y)] = static_cast<std::uint8_t>(y % 16);
    // Sixty a second: 0, 17, 33 and 50 ms; the third picture comes twice.
    EXPECT_TRUE(recorder_->add_frame((*pictures)[0].data(), 0));
    EXPECT_TRUE(recorder_->add_frame((*pictures)[1].data(), 17));
    EXPECT_TRUE(recorder_->add_frame((*pictures)[2].data(), 33));
    EXPECT_TRUE(recorder_->add_frame((*pictures)[2].data(), 50));
    EXPECT_EQ(recorder_->frame_count(), 3u);
    ASSERT_TRUE(recorder_->finish(67)) << recorder_->failure_reason();

    const test::WebpFile webp = test::read_webp(path);
    ASSERT_TRUE(webp.read) << webp.error;
    EXPECT_EQ(webp.height, c.height);
    EXPECT_EQ(webp.loop_count, 0u);
    ASSERT_EQ(webp.frames.size(), 3u);
    // A frame ends where the next one begins. The repeat at 50 ms starts no frame, so the third
    // lasts from 33 ms to the finish at 67.
    const int ends[] = {17, 33, 67};
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_TRUE(webp.frames[i].picture == (*pictures)[i]) << "frame " << i;
      EXPECT_EQ(webp.frames[i].end_ms, ends[i]) << "frame " << i;
    }
  }
}

TEST_F(WebpRecording, FailuresNameTheReasonAndLeaveNoFile) {
  EXPECT_FALSE(recorder_->start(scratch_ / "no-such-folder/a.webp", RecordingShape::Raw,
                                ExistingFile::Replace));
  EXPECT_EQ(recorder_->failure_reason(), "No such file or directory");

  const std::string empty = scratch_ / "empty.webp";
  ASSERT_TRUE(recorder_->start(empty, RecordingShape::FourByThree, ExistingFile::Replace));
  EXPECT_FALSE(recorder_->finish(10));
  EXPECT_EQ(recorder_->failure_reason(), "no picture was recorded");
  // Covers both failures above: neither the refused start nor the finish without a picture may
  // leave a file, not even a temporary one.
  EXPECT_TRUE(std::filesystem::is_empty(scratch_.path()));
}

// A recorder dropped while recording leaves a complete file.
TEST_F(WebpRecording, DroppedRecorderFinishesTheFile) {
  const std::string path = scratch_ / "dropped.webp";
  auto picture = std::make_unique<Picture>();
  ASSERT_TRUE(recorder_->start(path, RecordingShape::FourByThree, ExistingFile::Replace));
  recorder_->add_frame(picture->data(), 0);
  (*picture)[5] = 3;
  recorder_->add_frame(picture->data(), 40);
  recorder_.reset();
  const test::WebpFile webp = test::read_webp(path);
  ASSERT_TRUE(webp.read) << webp.error;
  ASSERT_EQ(webp.frames.size(), 2u);
  // Without a finish time the last frame still needs a length: it begins at 40 ms and ends at 80,
  // as long as the frame before it.
  EXPECT_EQ(webp.frames[1].end_ms, 80);
}

}  // namespace
}  // namespace vtx
