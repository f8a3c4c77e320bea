// The GIF recorder read back with giflib: the frames a player composes are
// the pictures given, each frame holds only what changed, and a file that
// cannot be written says why.
#include "platform/record/gif_recorder.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include "gfx/canvas.hpp"
#include "support/gif_frames.hpp"
#include "support/scratch_folder.hpp"

namespace vtx {
namespace {

// Each test's files go into a folder of its own.
class GifRecording : public ::testing::Test {
 protected:
  std::string temp_path(const std::string& name) const { return scratch_ / name; }
  test::ScratchFolder scratch_;
};

void set(Picture& picture, int x, int y, std::uint8_t colour) {
  picture[pixel_offset(x, y)] = colour;
}

struct Area {
  int left, top, width, height;
};

void expect_frame(const test::GifFrame& frame, const Picture& picture, Area area, int delay_cs,
                  const char* what) {
  SCOPED_TRACE(what);
  EXPECT_TRUE(frame.picture == picture);
  EXPECT_EQ(frame.left, area.left);
  EXPECT_EQ(frame.top, area.top);
  EXPECT_EQ(frame.width, area.width);
  EXPECT_EQ(frame.height, area.height);
  EXPECT_EQ(frame.delay_cs, delay_cs);
  EXPECT_EQ(frame.disposal, DISPOSE_DO_NOT);
  EXPECT_EQ(frame.transparent, NO_TRANSPARENT_COLOR);
  EXPECT_FALSE(frame.local_colours);
}

TEST_F(GifRecording, FramesHoldTheChangedRectangleOnly) {
  const std::string path = temp_path("recorder_frames.gif");
  auto recorder = std::make_unique<GifRecorder>();
  ASSERT_TRUE(recorder->start(path, default_palette_rgb())) << recorder->failure_reason();

  Picture first{};
  set(first, 10, 10, 3);
  Picture second = first;
  set(second, 100, 50, 5);
  set(second, 200, 120, 7);
  Picture third = second;
  set(third, 639, 349, 15);
  Picture fourth = third;
  set(fourth, 0, 0, 9);

  EXPECT_TRUE(recorder->add_frame(first.data(), 0));
  EXPECT_TRUE(recorder->add_frame(second.data(), 4));
  EXPECT_TRUE(recorder->add_frame(second.data(), 8));  // unchanged: the frame before stays
  EXPECT_TRUE(recorder->add_frame(third.data(), 20));
  // One hundredth later: too short to show, so it takes the place of the
  // frame before, covering both changes.
  EXPECT_TRUE(recorder->add_frame(fourth.data(), 21));
  EXPECT_EQ(recorder->frame_count(), 3u);
  ASSERT_TRUE(recorder->finish(30)) << recorder->failure_reason();

  const test::GifFile gif = test::read_gif(path);
  ASSERT_TRUE(gif.read) << gif.error;
  EXPECT_EQ(gif.width, 640);
  EXPECT_EQ(gif.height, 350);
  EXPECT_TRUE(gif.loops_forever);
  EXPECT_EQ(gif.palette,
            std::vector<Rgb>(default_palette_rgb().begin(), default_palette_rgb().end()));
  ASSERT_EQ(gif.frames.size(), 3u);
  expect_frame(gif.frames[0], first, {0, 0, 640, 350}, 4, "the first frame is whole");
  expect_frame(gif.frames[1], second, {100, 50, 101, 71}, 16, "two pixels changed");
  expect_frame(gif.frames[2], fourth, {0, 0, 640, 350}, 10, "opposite corners changed");
}

// A still picture longer than a frame can last goes on in a frame of one
// unchanged pixel; the recorder starts a second file after the first.
TEST_F(GifRecording, LongStillPicturesAndASecondRecording) {
  auto recorder = std::make_unique<GifRecorder>();
  Picture first{};
  set(first, 5, 6, 12);
  Picture second = first;
  set(second, 300, 200, 1);
  for (const char* name : {"recorder_still_1.gif", "recorder_still_2.gif"}) {
    const std::string path = temp_path(name);
    ASSERT_TRUE(recorder->start(path, default_palette_rgb())) << recorder->failure_reason();
    EXPECT_TRUE(recorder->add_frame(first.data(), 0));
    EXPECT_TRUE(recorder->add_frame(second.data(), 70000));
    ASSERT_TRUE(recorder->finish(70002)) << recorder->failure_reason();
    const test::GifFile gif = test::read_gif(path);
    ASSERT_TRUE(gif.read) << gif.error;
    ASSERT_EQ(gif.frames.size(), 3u);
    expect_frame(gif.frames[0], first, {0, 0, 640, 350}, 65535, "the longest frame");
    expect_frame(gif.frames[1], first, {0, 0, 1, 1}, 70000 - 65535, "the rest of the still");
    expect_frame(gif.frames[2], second, {300, 200, 1, 1}, 2, "the next picture");
  }
}

// A recorder dropped while recording leaves a complete file, its last
// frame as long as the one before.
TEST_F(GifRecording, DroppedRecorderFinishesTheFile) {
  const std::string path = temp_path("recorder_dropped.gif");
  Picture first{};
  Picture second{};
  set(second, 1, 1, 4);
  {
    auto recorder = std::make_unique<GifRecorder>();
    ASSERT_TRUE(recorder->start(path, default_palette_rgb()));
    recorder->add_frame(first.data(), 100);
    recorder->add_frame(second.data(), 107);
  }
  const test::GifFile gif = test::read_gif(path);
  ASSERT_TRUE(gif.read) << gif.error;
  ASSERT_EQ(gif.frames.size(), 2u);
  EXPECT_EQ(gif.frames[0].delay_cs, 7);
  EXPECT_EQ(gif.frames[1].delay_cs, 7);
}

TEST_F(GifRecording, FailuresNameTheReason) {
  Picture picture{};
  {
    GifRecorder recorder;
    const std::string path = temp_path("no-such-folder/a.gif");
    EXPECT_FALSE(recorder.start(path, default_palette_rgb()));
    EXPECT_EQ(recorder.failure_reason(), "No such file or directory");
    EXPECT_FALSE(recorder.recording());
  }
  {
    // An existing file kept when asked: the start fails and leaves it.
    GifRecorder recorder;
    const std::string path = temp_path("recorder_existing.gif");
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("keep", file);
    std::fclose(file);
    EXPECT_FALSE(recorder.start(path, default_palette_rgb(), ExistingFile::Keep));
    EXPECT_EQ(recorder.failure_reason(), "File exists");
    EXPECT_EQ(std::filesystem::file_size(path), 4u);
    std::filesystem::remove(path);
  }
  {
    // Nothing recorded: no file is left.
    GifRecorder recorder;
    const std::string path = temp_path("recorder_empty.gif");
    ASSERT_TRUE(recorder.start(path, default_palette_rgb()));
    EXPECT_FALSE(recorder.finish(10));
    EXPECT_EQ(recorder.failure_reason(), "no picture was recorded");
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  if (std::filesystem::exists("/dev/full")) {
    // A full disk: the device takes no byte and stays where it is.
    GifRecorder recorder;
    ASSERT_TRUE(recorder.start("/dev/full", default_palette_rgb()));
    bool written = true;
    for (std::uint32_t i = 0; i < 4 && written; ++i) {
      set(picture, static_cast<int>(i), 0, 7);
      written = recorder.add_frame(picture.data(), i * 10);
    }
    if (written) written = recorder.finish(100);
    EXPECT_FALSE(written);
    EXPECT_EQ(recorder.failure_reason(), "No space left on device");
    EXPECT_FALSE(recorder.recording());
    struct stat status {};
    EXPECT_TRUE(::stat("/dev/full", &status) == 0 && S_ISCHR(status.st_mode));
  }
}

// At 4:3 each picture row is shown on one or two whole rows of the file,
// 480 in all, and a frame holds the file's rows of the rows that changed.
TEST_F(GifRecording, FourByThreeRepeatsWholeRows) {
  int rows = 0;
  for (int r = 0; r < screen_height_px; ++r) {
    const int shown = first_recording_row_of(RecordingShape::FourByThree, r + 1) -
                      first_recording_row_of(RecordingShape::FourByThree, r);
    EXPECT_TRUE(shown == 1 || shown == 2) << "row " << r;
    EXPECT_EQ(picture_row_of(RecordingShape::FourByThree,
                             first_recording_row_of(RecordingShape::FourByThree, r)),
              r);
    rows += shown;
  }
  EXPECT_EQ(rows, 480);

  const std::string path = temp_path("recorder_4x3.gif");
  auto recorder = std::make_unique<GifRecorder>();
  ASSERT_TRUE(recorder->start(path, default_palette_rgb(), ExistingFile::Replace,
                              RecordingShape::FourByThree));
  Picture first{};
  for (int y = 0; y < screen_height_px; ++y)
    set(first, y % 640, y, static_cast<std::uint8_t>(y % 16));
  Picture second = first;
  set(second, 7, 100, 15);
  set(second, 8, 102, 15);
  EXPECT_TRUE(recorder->add_frame(first.data(), 0));
  EXPECT_TRUE(recorder->add_frame(second.data(), 5));
  ASSERT_TRUE(recorder->finish(10)) << recorder->failure_reason();
  // The reader checks that the rows showing one picture row are equal.
  const test::GifFile gif = test::read_gif(path);
  ASSERT_TRUE(gif.read) << gif.error;
  EXPECT_EQ(gif.width, 640);
  EXPECT_EQ(gif.height, 480);
  ASSERT_EQ(gif.frames.size(), 2u);
  // Picture rows 100 to 102 are rows 138 to 141 of the file.
  expect_frame(gif.frames[0], first, {0, 0, 640, 480}, 5, "the first frame is whole");
  expect_frame(gif.frames[1], second, {7, 138, 2, 4}, 5, "three rows changed");
}

}  // namespace
}  // namespace vtx
