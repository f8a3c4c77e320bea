// Recording what a window shows: the file's name, the time each picture
// stays in it, and what the user is told.
#include "platform/record/live_recording.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/gif_frames.hpp"
#include "support/scratch_folder.hpp"

namespace vtx {
namespace {

using namespace std::chrono_literals;

// Drives LiveRecording with made-up clock times and a fixed calendar time, then checks its
// messages and the GIF read back from a scratch folder. The calendar time, whose month counts from
// 0 and year from 1900, gives the name 20261224-153005; the clock times give the delays. One
// recording object is started, fed, stopped and started again.
std::tm half_past_three() {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 24;
  t.tm_hour = 15;
  t.tm_min = 30;
  t.tm_sec = 5;
  return t;
}

TEST(LiveRecording, PicturesStayAsLongAsTheyWereShown) {
  const test::ScratchFolder scratch;
  const std::string dir = scratch.path().string();
  const std::string first_path = dir + "/vortenix-20261224-153005.gif";
  const auto t0 = LiveRecording::Clock::now();
  Picture picture{};
  LiveRecording recording;
  EXPECT_EQ(recording.start(dir, half_past_three(), t0), "recording into " + first_path);
  EXPECT_TRUE(recording.active());
  EXPECT_EQ(recording.add(picture.data(), t0 + 3ms), "");
  picture[1000] = 12;
  EXPECT_EQ(recording.add(picture.data(), t0 + 104ms), "");
  // The same buffer is passed each time, so what counts as a new picture is its content: this call
  // adds no frame and the second picture simply stays longer.
  EXPECT_EQ(recording.add(picture.data(), t0 + 160ms), "");  // unchanged
  picture[2000] = 3;
  EXPECT_EQ(recording.add(picture.data(), t0 + 256ms), "");
  EXPECT_EQ(recording.stop(t0 + 1s), "recording saved as " + first_path);
  EXPECT_FALSE(recording.active());

  const test::GifFile gif = test::read_gif(first_path);
  ASSERT_TRUE(gif.read) << gif.error;
  ASSERT_EQ(gif.frames.size(), 3u);
  // Times count from the start and are rounded to hundredths there, not per picture: 3, 104, 256
  // and 1000 ms become 0, 10, 26 and 100, which leaves 10, 16 and 74. Rounding the 152 ms between
  // the last two pictures alone would give 15.
  EXPECT_EQ(gif.frames[0].delay_cs, 10);
  EXPECT_EQ(gif.frames[1].delay_cs, 16);
  EXPECT_EQ(gif.frames[2].delay_cs, 74);
  EXPECT_TRUE(gif.frames[2].picture == picture);

  // The same second again: a name of its own.
  EXPECT_EQ(recording.start(dir, half_past_three(), t0),
            "recording into " + dir + "/vortenix-20261224-153005-2.gif");
  recording.add(picture.data(), t0);
  EXPECT_EQ(recording.stop(t0 + 50ms),
            "recording saved as " + dir + "/vortenix-20261224-153005-2.gif");
}

TEST(LiveRecording, SaysWhyItCannotRecord) {
  const test::ScratchFolder scratch;
  const std::string dir = scratch / "no-such-folder";
  LiveRecording recording;
  EXPECT_EQ(recording.start(dir, half_past_three(), LiveRecording::Clock::now()),
            "the recording could not be saved as " + dir +
                "/vortenix-20261224-153005.gif: No such file or directory");
  EXPECT_FALSE(recording.active());
  // After a failed start there is nothing to save, so stopping reports nothing.
  EXPECT_EQ(recording.stop(LiveRecording::Clock::now()), "");
}

}  // namespace
}  // namespace vtx
