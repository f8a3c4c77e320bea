// The simulator's --record option: the GIF it writes, decoded with giflib,
// shows at each frame exactly the picture the simulator draws at that frame;
// what it refuses to record or to make an icon of.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/command.hpp"
#include "support/file_bytes.hpp"
#include "support/gif_frames.hpp"
#include "support/scratch_folder.hpp"
#include "support/webp_frames.hpp"

namespace vtx {
namespace {

test::CommandResult run_sim(const std::string& arguments) {
  return test::run_command(std::string(VORTENIX_SIM_PATH) + " " + arguments + " 2>&1");
}

using test::read_file;

// The frame as the simulator's binary PPM shows it.
std::string as_ppm(const Picture& picture) {
  std::string bytes = "P6\n640 350\n255\n";
  for (const std::uint8_t colour : picture) {
    const Rgb rgb = default_palette_rgb()[colour & 15u];
    bytes += static_cast<char>(rgb.r);
    bytes += static_cast<char>(rgb.g);
    bytes += static_cast<char>(rgb.b);
  }
  return bytes;
}

TEST(SimRecord, EachFrameIsThePictureOfItsFrame) {
  const test::ScratchFolder scratch;
  const std::string dir = scratch.path().string();
  const struct {
    const char* program;
    int every;
    int last_frame;
    int delay_cs;
    std::vector<int> compared;  // the frames compared with the simulator's picture
  } cases[] = {
      {"vortenix-auto", 1, 4, 2, {0, 1, 2, 3, 4}},  // 1/60 s is shown as 2 hundredths
      // Across the clearing at frame 150.
      {"vortenix-fill", 3, 153, 5, {0, 3, 6, 147, 150, 153}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    const std::string gif_path = dir + "/sim_record.gif";
    const test::CommandResult run =
        run_sim(std::string(c.program) + " --frames " + std::to_string(c.last_frame) +
                " --record " + gif_path + " --record-every " + std::to_string(c.every));
    ASSERT_EQ(run.status, 0) << run.output;
    const test::GifFile gif = test::read_gif(gif_path);
    ASSERT_TRUE(gif.read) << gif.error;
    EXPECT_TRUE(gif.loops_forever);
    // Frame 0, the picture before the first frame, and every K-th after it.
    ASSERT_EQ(gif.frames.size(), static_cast<std::size_t>(c.last_frame / c.every + 1));
    for (const test::GifFrame& recorded : gif.frames) EXPECT_EQ(recorded.delay_cs, c.delay_cs);
    for (const int frame : c.compared) {
      const std::size_t i = static_cast<std::size_t>(frame / c.every);
      const std::string ppm_path = dir + "/sim_record_frame.ppm";
      ASSERT_EQ(run_sim(std::string(c.program) + " --frames " + std::to_string(frame) +
                        " --picture " + ppm_path)
                    .status,
                0);
      EXPECT_TRUE(read_file(ppm_path) == as_ppm(gif.frames[i].picture)) << "frame " << frame;
      std::remove(ppm_path.c_str());
    }
    std::remove(gif_path.c_str());
  }
}

TEST(SimRecord, RefusesWhatItCannotRecordOrMakeAnIconOf) {
  const test::ScratchFolder scratch;
  const std::string dir = scratch.path().string();
  const struct {
    std::string arguments;
    std::string says;
  } cases[] = {
      {"vortenix-auto --icon 16", "--icon needs --picture"},
      {"vortenix-auto --icon 4 --picture " + dir + "/i.png", "from 8 to 512"},
      {"vortenix-auto --record-every 2", "--record-every needs --record"},
      {"vortenix-auto --record " + dir + "/r.gif --record-every 0", "from 1"},
      {"--commands U10 --record " + dir + "/r.gif", "takes only --picture"},
      {"vortenix-auto --frames 2 --record " + dir + "/no-such-folder/r.gif",
       "the recording could not be saved as " + dir +
           "/no-such-folder/r.gif: No such file or directory"},
      // Ended at the start prompt: no picture to record, and no file left.
      {"vortenix-auto --key 0:CTRL+C --record " + dir + "/r.gif", "no picture was recorded"},
      {"vortenix-auto --key 0:CTRL+C --record " + dir + "/r.webp", "no picture was recorded"},
      {"vortenix-auto --record-raw", "--record-raw needs --record"},
  };
  for (const auto& c : cases) {
    const test::CommandResult run = run_sim(c.arguments);
    EXPECT_EQ(run.status, 2) << c.arguments;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.arguments << ": " << run.output;
  }
  EXPECT_FALSE(std::filesystem::exists(dir + "/r.gif"));
  EXPECT_FALSE(std::filesystem::exists(dir + "/r.webp"));
}

// A recording is 4:3 unless --record-raw asks for the picture as it is.
TEST(SimRecord, RecordsAtFourByThreeOrRaw) {
  const test::ScratchFolder scratch;
  const struct {
    const char* options;
    int height;
  } cases[] = {{"", 480}, {" --record-raw", 350}};
  for (const auto& c : cases) {
    const std::string gif_path = scratch / "shape.gif";
    const std::string webp_path = scratch / "shape.webp";
    for (const std::string& path : {gif_path, webp_path}) {
      ASSERT_EQ(run_sim("vortenix-fill --frames 2 --record " + path + c.options).status, 0);
    }
    const test::GifFile gif = test::read_gif(gif_path);
    ASSERT_TRUE(gif.read) << gif.error;
    EXPECT_EQ(gif.height, c.height) << c.options;
    const test::WebpFile webp = test::read_webp(webp_path);
    ASSERT_TRUE(webp.read) << webp.error;
    EXPECT_EQ(webp.height, c.height) << c.options;
    ASSERT_EQ(webp.frames.size(), gif.frames.size());
    for (std::size_t i = 0; i < gif.frames.size(); ++i) {
      EXPECT_TRUE(webp.frames[i].picture == gif.frames[i].picture) << c.options << " frame " << i;
    }
  }
}

// A WebP recording keeps the 60 frames a second exactly, in milliseconds;
// Debian's webpmux reads it as the frame before the first and one for each
// frame after it.
TEST(SimRecord, WebpKeepsSixtyFramesASecond) {
  const test::ScratchFolder scratch;
  const std::string path = scratch / "x.webp";
  const test::CommandResult run = run_sim("vortenix-auto --frames 300 --record " + path);
  ASSERT_EQ(run.status, 0) << run.output;
  const test::WebpFile webp = test::read_webp(path);
  ASSERT_TRUE(webp.read) << webp.error;
  EXPECT_EQ(webp.loop_count, 0u);  // forever
  ASSERT_EQ(webp.frames.size(), 301u);
  for (std::size_t i = 0; i < webp.frames.size(); ++i) {
    ASSERT_EQ(webp.frames[i].end_ms, static_cast<int>(((i + 1) * 1000 + 30) / 60)) << i;
  }
  for (const int frame : {0, 1, 149, 150, 300}) {
    const std::string ppm_path = scratch / "frame.ppm";
    ASSERT_EQ(run_sim("vortenix-auto --frames " + std::to_string(frame) + " --picture " + ppm_path)
                  .status,
              0);
    EXPECT_TRUE(read_file(ppm_path) == as_ppm(webp.frames[static_cast<std::size_t>(frame)].picture))
        << "frame " << frame;
  }
  if (test::run_command("command -v webpmux >/dev/null").status != 0) {
    GTEST_SKIP() << "webpmux (Debian's webp) is not installed";
  }
  const test::CommandResult info = test::run_command("webpmux -info " + path + " 2>&1");
  EXPECT_NE(info.output.find("Number of frames: 301\n"), std::string::npos) << info.output;
}

}  // namespace
}  // namespace vtx
