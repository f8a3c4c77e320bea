// The window on a virtual X display, in this process: pushed through shared
// memory of its own where the server has shared memory images, by the
// window library where it lacks them, and either way the server shows
// exactly what was drawn, after changes pushed piece by piece and at a new
// size. What the server shows is read back on a connection of the test's
// own. Skipped when Xvfb is not installed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/picture_window.hpp"
#include "support/child_process.hpp"

// The X library's names after the others', some of which they take.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vtx {
namespace {

using namespace std::chrono_literals;

// The mappings of shared memory this process holds (each removed already
// says "(deleted)").
std::vector<std::string> shared_memory_mappings() {
  std::vector<std::string> found;
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    if (line.find("/SYSV") != std::string::npos) found.push_back(line);
  }
  return found;
}

class SharedMemoryPushOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    xvfb_path_ = test::find_in_path("Xvfb");
    if (!xvfb_path_) GTEST_SKIP() << "Xvfb is not installed";
    char pattern[] = "/tmp/vortenix-push-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }

  void TearDown() override {
    close_window();
    xvfb_.kill_group();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  // A server (with shared memory images or without) and the window on it.
  void open_window(bool shared_memory) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<std::string> extra;
    if (!shared_memory) extra = {"-extension", "MIT-SHM"};
    const std::optional<std::string> display = test::start_virtual_display(
        xvfb_, *xvfb_path_, "1384x1078x24", env, dir_ + "/xvfb.log", extra);
    ASSERT_TRUE(display) << "the virtual display did not start";
    ::setenv("DISPLAY", display->c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    ::unsetenv("SDL_RENDER_DRIVER");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = PictureWindow::open("vortenix-push-test", ScaleMode::Sharp);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    ASSERT_EQ(window_->renderer(), nullptr) << "not shown through its surface";
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_EQ(SDL_GetWindowWMInfo(window_->window(), &info), SDL_TRUE);
    x_window_ = info.info.x11.window;
    viewer_ = XOpenDisplay(display->c_str());
    ASSERT_NE(viewer_, nullptr);
  }

  void close_window() {
    window_.reset();
    SDL_Quit();
    if (viewer_) XCloseDisplay(viewer_);
    viewer_ = nullptr;
  }

  // The window library's own X connection.
  Display* library_display() const {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    EXPECT_EQ(SDL_GetWindowWMInfo(window_->window(), &info), SDL_TRUE);
    return info.info.x11.display;
  }

  // The frame drawn into the surface, 0xRRGGBB a pixel.
  std::vector<std::uint32_t> drawn(int& width, int& height) {
    std::vector<std::uint32_t> pixels;
    EXPECT_TRUE(window_->read_frame(pixels, width, height)) << SDL_GetError();
    for (auto& p : pixels) p &= 0xFFFFFF;
    return pixels;
  }

  // What the server shows in the window's first width x height pixels;
  // nothing when the window has fewer.
  std::vector<std::uint32_t> shown(int width, int height) {
    std::vector<std::uint32_t> pixels;
    const XErrorHandler before = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XImage* image = XGetImage(viewer_, x_window_, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    XSync(viewer_, False);
    XSetErrorHandler(before);
    if (!image) return pixels;
    pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
    }
    XDestroyImage(image);
    return pixels;
  }

  // Draws and pushes the frame; it is what the server shows once the
  // server has read the push (the shared memory's is read after it is sent,
  // so the server is asked again for a while). The frame.
  std::vector<std::uint32_t> present_and_compare(const std::string& what) {
    window_->render();
    window_->present();
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> frame = drawn(width, height);
    std::size_t differing = frame.size();
    for (const auto deadline = std::chrono::steady_clock::now() + 3s;
         differing != 0 && std::chrono::steady_clock::now() < deadline;) {
      const std::vector<std::uint32_t> on_server = shown(width, height);
      differing = frame.size();
      if (on_server.size() == frame.size()) {
        differing = 0;
        for (std::size_t i = 0; i < frame.size(); ++i) differing += on_server[i] != frame[i];
      }
      if (differing != 0) std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(differing, 0u) << what << ": pixels the server shows otherwise than drawn";
    return frame;
  }

  // Until the window library has seen the window's new size.
  bool wait_for_size(int width, int height) {
    for (int i = 0; i < 200; ++i) {
      SDL_PumpEvents();
      int w = 0;
      int h = 0;
      SDL_GetWindowSizeInPixels(window_->window(), &w, &h);
      if (w == width && h == height) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

  // A picture in all sixteen colours, then changes pushed piece by piece
  // (single pixels far apart, a vertical line), then the window made
  // smaller: each frame is what the server shows. The frames.
  std::vector<std::vector<std::uint32_t>> show_frames() {
    std::vector<std::vector<std::uint32_t>> frames;
    picture_ = striped();
    window_->set_picture(picture_.get(), ChangedRows::all(screen_height_px));
    frames.push_back(present_and_compare("the whole picture"));

    ChangedColumns columns;
    ChangedRows rows;
    const auto change = [&](int x, int y, std::uint8_t colour) {
      (*picture_)[pixel_offset(x, y)] = colour;
      columns.note(y, x / column_chunk_px, static_cast<ChunkSpan>((x % column_chunk_px) * 0x11));
      rows.widen(y, y + 1);
    };
    change(0, 0, 15);
    change(639, 349, 14);
    change(320, 175, 13);
    for (int y = 40; y < 300; ++y) change(101, y, 12);
    window_->set_picture(picture_.get(), rows, &columns);
    frames.push_back(present_and_compare("changes pushed piece by piece"));

    SDL_SetWindowSize(window_->window(), 900, 700);
    EXPECT_TRUE(wait_for_size(900, 700));
    frames.push_back(present_and_compare("a smaller window"));
    return frames;
  }

  // Stripes in all sixteen colours.
  static std::unique_ptr<Picture> striped() {
    auto picture = std::make_unique<Picture>();
    for (int y = 0; y < screen_height_px; ++y) {
      for (int x = 0; x < screen_width_px; ++x) {
        (*picture)[pixel_offset(x, y)] = static_cast<std::uint8_t>((x / 5 + y / 3) % 16);
      }
    }
    return picture;
  }

  std::unique_ptr<Picture> picture_ = striped();
  std::optional<std::string> xvfb_path_;
  std::string dir_;
  test::ChildProcess xvfb_;
  std::unique_ptr<PictureWindow> window_;
  Display* viewer_ = nullptr;
  Window x_window_ = 0;
};

// The same frames, pushed through shared memory of the window's own and,
// on a server without shared memory images, by the window library: the
// servers show exactly what was drawn, and the two pushes show the same.
TEST_F(SharedMemoryPushOnX, ShowsWhatTheLibrarysPushShowsAndIsLeftOutWithoutSharedMemory) {
  open_window(true);
  EXPECT_TRUE(window_->pushes_shared_memory());
  const std::vector<std::vector<std::uint32_t>> pushed = show_frames();
  close_window();
  xvfb_.kill_group();

  open_window(false);
  EXPECT_FALSE(window_->pushes_shared_memory());
  const std::vector<std::vector<std::uint32_t>> by_library = show_frames();
  ASSERT_EQ(pushed.size(), by_library.size());
  for (std::size_t i = 0; i < pushed.size(); ++i) {
    ASSERT_EQ(pushed[i].size(), by_library[i].size()) << "frame " << i;
    std::size_t differing = 0;
    for (std::size_t p = 0; p < pushed[i].size(); ++p) {
      differing += pushed[i][p] != by_library[i][p];
    }
    EXPECT_EQ(differing, 0u) << "frame " << i;
  }
}

// The image is made again at each new size, the old one let go of; the
// memory is marked for removal as soon as the server holds it (a crash
// leaves none behind) and let go of when the window closes.
TEST_F(SharedMemoryPushOnX, TheImageFollowsTheWindowsSizeAndLeavesNoMemoryBehind) {
  const std::size_t before = shared_memory_mappings().size();
  open_window(true);
  ASSERT_TRUE(window_->pushes_shared_memory());
  window_->set_picture(picture_.get(), ChangedRows::all(screen_height_px));
  for (const auto& [w, h] : {std::pair{1000, 750}, {640, 480}, {1300, 1000}}) {
    SDL_SetWindowSize(window_->window(), w, h);
    ASSERT_TRUE(wait_for_size(w, h)) << w << " x " << h;
    window_->render();
    int fw = 0;
    int fh = 0;
    drawn(fw, fh);
    ASSERT_EQ(fw, w);
    ASSERT_EQ(fh, h);
    present_and_compare(std::to_string(w) + " x " + std::to_string(h));
    const std::vector<std::string> mappings = shared_memory_mappings();
    ASSERT_EQ(mappings.size(), before + 1);
    EXPECT_NE(mappings.back().find("(deleted)"), std::string::npos) << mappings.back();
  }
  EXPECT_TRUE(window_->pushes_shared_memory());
  close_window();
  EXPECT_EQ(shared_memory_mappings().size(), before);
}

// The connections whose refused requests reached the process's handler
// (the one there before the window library's), in turn.
std::vector<Display*> refused_on;

extern "C" int note_refused(Display* display, XErrorEvent*) {
  refused_on.push_back(display);
  return 0;
}

// The window destroyed from outside (as a killed client's is): the
// server's refusals of the push's requests neither end the process nor
// reach the process's handler, and the window goes on through the window
// library's push, whose refusals that handler does hear.
TEST_F(SharedMemoryPushOnX, AWindowDestroyedFromOutsideHandsTheWindowToTheLibrarysPush) {
  refused_on.clear();
  const XErrorHandler before = XSetErrorHandler(note_refused);
  open_window(true);
  ASSERT_TRUE(window_->pushes_shared_memory());
  present_and_compare("the whole picture");
  XDestroyWindow(viewer_, x_window_);
  XSync(viewer_, False);
  for (int frame = 0; frame < 10 && window_->pushes_shared_memory(); ++frame) {
    (*picture_)[pixel_offset(frame, frame)] ^= 1;
    window_->set_picture(picture_.get(), ChangedRows{frame, frame + 1});
    window_->render();
    window_->present();
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_FALSE(window_->pushes_shared_memory()) << "the push went on after its refusals";
  Display* const library = library_display();
  window_->render();
  window_->present();
  XSync(library, False);
  close_window();
  XSetErrorHandler(before);
  EXPECT_FALSE(refused_on.empty()) << "the window library's requests were not refused";
  for (Display* display : refused_on) {
    EXPECT_EQ(display, library) << "a refusal of another connection reached the handler";
  }
}

}  // namespace
}  // namespace vtx
