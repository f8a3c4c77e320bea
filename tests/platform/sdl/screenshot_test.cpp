// Screenshots: the 4:3 image, the file name, the PNG files.
#include "platform/sdl/screenshot.hpp"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "support/scratch_folder.hpp"

namespace vtx {
namespace {

// Rows are packed without padding, three bytes a pixel, so width must be the image's own: at width
// 1280, pixel (100, 1) starts at byte (1280 + 100) * 3 = 4140. Nothing checks the range; x and y
// must lie inside the image.
Rgb rgb_at(const std::vector<std::uint8_t>& image, int width, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
  return {image[i], image[i + 1], image[i + 2]};
}

TEST(SdlScreenshot, CorrectedImageDoublesColumnsAndStretchesRowsToFourByThree) {
  const std::array<Rgb, 16>& rgb = default_palette_rgb();
  auto picture = std::make_unique<Picture>();
  // Upper half colour 2, lower half colour 4, column 7 colour 14 throughout.
  for (int y = 0; y < screen_height_px; ++y) {
    for (int x = 0; x < screen_width_px; ++x) {
      (*picture)[y * screen_width_px + x] = x == 7 ? 14 : (y < 175 ? 2 : 4);
    }
  }
  const std::vector<std::uint8_t> image = screenshot_rgb(*picture, rgb);
  ASSERT_EQ(image.size(), 1280u * 960u * 3u);
  int green_rows = 0;
  int red_rows = 0;
  for (int y = 0; y < 960; ++y) {
    // Column 100 comes from picture column 50, well clear of the odd column 7.
    const Rgb c = rgb_at(image, 1280, 100, y);
    if (c == rgb[2]) {
      ++green_rows;
      // Once the lower colour has begun, the upper one may not come back.
      EXPECT_EQ(red_rows, 0) << y;
    } else if (c == rgb[4]) {
      ++red_rows;
    }
    // Picture column 7 becomes image columns 14 and 15 exactly, while 13 belongs to column 6 and
    // must show the plain background: columns are doubled, never blended.
    EXPECT_EQ(rgb_at(image, 1280, 14, y), rgb[14]) << y;
    EXPECT_EQ(rgb_at(image, 1280, 15, y), rgb[14]) << y;
    EXPECT_EQ(rgb_at(image, 1280, 13, y), rgb_at(image, 1280, 100, y)) << y;
  }
  // Each half fills half the height; at most one blended row between them.
  EXPECT_GE(green_rows, 479);
  // The colours change at picture row 175, which lands on 175 * 960 / 350 = 480; the bound leaves
  // one row for blending.
  EXPECT_GE(red_rows, 479);
  EXPECT_GE(green_rows + red_rows, 959);
}

TEST(SdlScreenshot, FileNameIsTheDateAndTime) {
  std::tm t{};
  // std::tm counts years from 1900 and months from 0, so month 11 is the "12" in the name; the
  // one-digit fields show the zero padding.
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 2;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 7;
  EXPECT_EQ(screenshot_file_name(t), "vortenix-20261202-090507.png");
}

struct ReadImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};

// On failure width and height stay 0, even where rgb has already been given its size.
ReadImage read_png(const std::string& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ReadImage out;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
  // The format has to be set between the two calls: PNG_IMAGE_SIZE depends on it, and the
  // finishing call converts to it. A row stride of 0 then means packed rows, as rgb_at expects.
  image.format = PNG_FORMAT_RGB;
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return out;
  }
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  return out;
}

class SdlScreenshotFiles : public ::testing::Test {
 protected:
  // Declared before dir_, whose initialiser reads its path.
  const test::ScratchFolder scratch_;
  const std::string dir_ = scratch_.path().string();
};

TEST_F(SdlScreenshotFiles, SavesCorrectedAndRawPicturesWithoutOverwriting) {
  auto picture = std::make_unique<Picture>();
  picture->fill(1);
  (*picture)[0] = 15;
  const SavedPicture first_saved = save_screenshot(*picture, ScreenshotShape::FourByThree, dir_);
  ASSERT_EQ(first_saved.failure, "");
  const std::string& first = first_saved.path;
  EXPECT_EQ(saved_picture_note("screenshot", first_saved), "screenshot saved as " + first);
  EXPECT_EQ(std::filesystem::path(first).parent_path(), dir_);
  const ReadImage corrected = read_png(first);
  EXPECT_EQ(corrected.width, 1280);
  EXPECT_EQ(corrected.height, 960);
  EXPECT_EQ(rgb_at(corrected.rgb, 1280, 0, 0), (Rgb{255, 255, 255}));
  EXPECT_EQ(rgb_at(corrected.rgb, 1280, 640, 480), (Rgb{0, 0, 0xAA}));

  // The name resolves only to the second, so a save this soon after the first can meet a name
  // already taken.
  const SavedPicture second_saved = save_screenshot(*picture, ScreenshotShape::Raw, dir_);
  ASSERT_EQ(second_saved.failure, "");
  const std::string& second = second_saved.path;
  EXPECT_NE(second, first);
  const ReadImage raw = read_png(second);
  EXPECT_EQ(raw.width, 640);
  EXPECT_EQ(raw.height, 350);
  EXPECT_EQ(rgb_at(raw.rgb, 640, 0, 0), (Rgb{255, 255, 255}));
  // Unscaled, the white pixel is one column wide; in the corrected picture it would cover column 1
  // too.
  EXPECT_EQ(rgb_at(raw.rgb, 640, 1, 0), (Rgb{0, 0, 0xAA}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_),
                          std::filesystem::directory_iterator()),
            2);
}

TEST_F(SdlScreenshotFiles, APictureThatCannotBeSavedIsToldWithItsPathAndReason) {
  auto picture = std::make_unique<Picture>();
  const std::string folder = dir_ + "/missing/folder";
  const SavedPicture saved = save_screenshot(*picture, ScreenshotShape::FourByThree, folder);
  // The path is reported even though nothing was written there.
  EXPECT_EQ(std::filesystem::path(saved.path).parent_path(), folder);
  EXPECT_EQ(saved.failure, "No such file or directory");
  EXPECT_EQ(saved_picture_note("screenshot", saved),
            "the screenshot could not be saved as " + saved.path + ": No such file or directory");
}

TEST_F(SdlScreenshotFiles, AFileThatCannotBeFinishedIsRemoved) {
  // In a child process whose files may not grow beyond 1000 bytes: the
  // write fails after the file was made.
  const std::string path = dir_ + "/cut.png";
  // The size limit cannot be lifted again once its hard value is lowered, so it is set in a child
  // and the test process keeps its own.
  const pid_t pid = ::fork();
  if (pid == 0) {
    // By default this signal would kill the child at the limit; ignored, it lets the write fail
    // with an error that write_png can report.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    auto cut = std::make_unique<Picture>();
    const std::string failure = write_png(path, *cut, ScreenshotShape::FourByThree);
    ::_exit(failure == "File too large" ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // The child's exit status carries its verdict: 0 only when the failure text matched.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(SdlScreenshotFiles, AnExistingFileIsNotOverwritten) {
  const std::string path = dir_ + "/taken.png";
  { std::ofstream(path) << "earlier"; }
  auto picture = std::make_unique<Picture>();
  EXPECT_EQ(write_png(path, *picture, ScreenshotShape::Raw), "File exists");
  // Seven bytes is the length of "earlier": the file was not truncated or replaced.
  EXPECT_EQ(std::filesystem::file_size(path), 7u);
}

}  // namespace
}  // namespace vtx
