// The window's loop with the library's invisible driver: key events pushed
// into its queue, the picture taken from the handover, the frame read back.
#include "platform/sdl/window_loop.hpp"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "support/gif_frames.hpp"
#include "support/scratch_folder.hpp"

namespace vtx {
namespace {

// The index of the first pixel of row y in a frame width pixels wide.
std::size_t row_start(int y, int width) {
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
}

class SdlWindowLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = PictureWindow::open("test", mode());
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    // The smallest window, whatever the invisible display's size.
    SDL_SetWindowSize(window_->window(), 640, 480);
    loop_ = std::make_unique<WindowLoop>(*window_, handover_, keys_, bell_, speed_, settings_,
                                         "vortenix-auto");
  }
  void TearDown() override {
    loop_.reset();
    window_.reset();
    SDL_Quit();
  }
  virtual ScaleMode mode() const { return ScaleMode::Sharp; }

  void push_key(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod, const char* text = nullptr) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = window_->window_id();
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    if (text) {
      SDL_Event t{};
      t.type = SDL_TEXTINPUT;
      t.text.windowID = window_->window_id();
      std::strncpy(t.text.text, text, sizeof t.text.text - 1);
      ASSERT_EQ(SDL_PushEvent(&t), 1);
    }
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }

  void push_window_event(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = window_->window_id();
    e.window.event = static_cast<Uint8>(id);
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }

  std::vector<KeyEvent> take_keys() {
    std::vector<KeyEvent> out;
    while (keys_.key_state() == KeyState::Waiting) out.push_back(*keys_.wait_key());
    return out;
  }

  // The frame as rendered (before it is shown), 0xRRGGBB per pixel.
  std::vector<std::uint32_t> read_frame(int& width, int& height) {
    std::vector<std::uint32_t> pixels;
    EXPECT_TRUE(window_->read_frame(pixels, width, height)) << SDL_GetError();
    for (auto& p : pixels) p &= 0xFFFFFF;
    return pixels;
  }

  std::unique_ptr<PictureWindow> window_;
  PictureHandover handover_;
  KeyBuffer keys_;
  WindowBell bell_;
  HostSettings settings_;
  SpeedControl speed_{FrameSpeed{60}};
  std::unique_ptr<WindowLoop> loop_;
};

TEST_F(SdlWindowLoop, InjectedKeyEventsReachTheKeyBuffer) {
  push_key(SDL_SCANCODE_A, SDLK_a, KMOD_NONE, "a");
  push_key(SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT, "A");
  push_key(SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE);
  push_key(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL);
  push_key(SDL_SCANCODE_X, SDLK_x, KMOD_LALT, "x");
  push_key(SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE);
  push_key(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, "8");
  push_key(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NONE);
  push_key(SDL_SCANCODE_Q, SDLK_q, KMOD_RALT, "@");
  push_key(SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_RCTRL);
  push_key(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE);
  // Alt+Enter is the window's own: it types nothing.
  push_key(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
  loop_->pump_events();
  EXPECT_EQ(take_keys(), (std::vector<KeyEvent>{{'a', 0x1E},
                                                {'A', 0x1E},
                                                {0, 0x3B},
                                                {3, 0x2E},
                                                {0, 0x2D},
                                                {0xE0, 0x48},
                                                {'8', 0x48},
                                                {0, 0x48},
                                                {'@', 0x10},
                                                {0, 0},
                                                {13, 0x1C}}));
  EXPECT_FALSE(keys_.stop_requested());
}

TEST_F(SdlWindowLoop, AltEnterTogglesFullscreenWithThePointerHidden) {
  ASSERT_FALSE(window_->fullscreen());
  push_key(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
  loop_->pump_events();
  EXPECT_TRUE(window_->fullscreen());
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  push_key(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_RALT);
  loop_->pump_events();
  EXPECT_FALSE(window_->fullscreen());
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  EXPECT_TRUE(take_keys().empty());
}

TEST_F(SdlWindowLoop, CtrlF10ToF12SetTheSpeedShownInTheTitle) {
  push_key(SDL_SCANCODE_F11, SDLK_F11, KMOD_LCTRL);
  loop_->pump_events();
  EXPECT_EQ(speed_.speed(), FrameSpeed{30});
  EXPECT_STREQ(SDL_GetWindowTitle(window_->window()), "test - 30 frames/s");
  for (int i = 0; i < 16; ++i) push_key(SDL_SCANCODE_F12, SDLK_F12, KMOD_RCTRL);
  loop_->pump_events();
  EXPECT_EQ(speed_.speed(), FrameSpeed{0});
  EXPECT_STREQ(SDL_GetWindowTitle(window_->window()), "test - max");
  // The program sees none of them; F11 alone and Shift+Ctrl+F12 are keys.
  EXPECT_TRUE(take_keys().empty());
  push_key(SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE);
  push_key(SDL_SCANCODE_F12, SDLK_F12, KMOD_LCTRL | KMOD_LSHIFT);
  loop_->pump_events();
  EXPECT_EQ(take_keys(), (std::vector<KeyEvent>{{0, 0x85}, {0, 0x8A}}));
  EXPECT_EQ(speed_.speed(), FrameSpeed{0});
  // Ctrl+F10: the speed of the start again.
  push_key(SDL_SCANCODE_F10, SDLK_F10, KMOD_LCTRL);
  loop_->pump_events();
  EXPECT_EQ(speed_.speed(), FrameSpeed{60});
  EXPECT_STREQ(SDL_GetWindowTitle(window_->window()), "test - 60 frames/s");
  EXPECT_TRUE(take_keys().empty());
}

// What the loop writes to standard error while f runs.
template <typename F>
std::string standard_error_of(F f) {
  std::fflush(stderr);
  char pattern[] = "/tmp/window-loop-stderr-XXXXXX";
  const int file = ::mkstemp(pattern);
  const int saved = ::dup(STDERR_FILENO);
  ::dup2(file, STDERR_FILENO);
  ::close(file);
  f();
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  std::ifstream in(pattern);
  std::string text(std::istreambuf_iterator<char>(in), {});
  std::filesystem::remove(pattern);
  return text;
}

// Ctrl+Alt+F5 (or Ctrl+Shift+F5) starts and stops a recording of what the
// window shows, Ctrl+F5 saves a screenshot; the program sees none of them.
TEST_F(SdlWindowLoop, CtrlAltF5RecordsWhatTheWindowShowsAndCtrlF5SavesAScreenshot) {
  const test::ScratchFolder scratch;
  const std::filesystem::path& dir = scratch.path();
  settings_.screenshot_dir = dir.string();
  auto pixels = std::make_unique<Canvas>();
  pixels->store_pixel(10, 4);
  handover_.attach(pixels->pixels.data(), &pixels->changed_rows());
  loop_->tick();
  std::vector<Picture> shown{pixels->pixels};
  const std::string said = standard_error_of([&] {
    push_key(SDL_SCANCODE_F5, SDLK_F5, KMOD_LCTRL | KMOD_LALT);
    loop_->pump_events();
    const std::string title = SDL_GetWindowTitle(window_->window());
    EXPECT_TRUE(title.starts_with("test - recording into vortenix-auto-2") &&
                title.ends_with(".gif - recording"))
        << title;
    for (int i = 0; i < 3; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
      pixels->store_pixel(20000 + 700 * i, static_cast<std::uint8_t>(9 + i));
      handover_.service();
      loop_->tick();
      shown.push_back(pixels->pixels);
    }
    push_key(SDL_SCANCODE_F5, SDLK_F5, KMOD_LCTRL);
    push_key(SDL_SCANCODE_F5, SDLK_F5, KMOD_RCTRL | KMOD_LSHIFT);
    loop_->pump_events();
  });
  EXPECT_TRUE(take_keys().empty());

  std::vector<std::string> gifs;
  std::vector<std::string> pngs;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    (entry.path().extension() == ".gif" ? gifs : pngs).push_back(entry.path().string());
  }
  ASSERT_EQ(gifs.size(), 1u) << said;
  ASSERT_EQ(pngs.size(), 1u) << said;
  // Named by the program, in its notes too.
  EXPECT_TRUE(std::filesystem::path(gifs[0]).filename().string().starts_with("vortenix-auto-2"));
  EXPECT_TRUE(std::filesystem::path(pngs[0]).filename().string().starts_with("vortenix-auto-2"));
  EXPECT_NE(said.find("vortenix-auto: recording into " + gifs[0] + "\n"), std::string::npos)
      << said;
  EXPECT_NE(said.find("vortenix-auto: screenshot saved as " + pngs[0] + "\n"), std::string::npos)
      << said;
  EXPECT_NE(said.find("vortenix-auto: recording saved as " + gifs[0] + "\n"), std::string::npos)
      << said;
  const test::GifFile gif = test::read_gif(gifs[0]);
  ASSERT_TRUE(gif.read) << gif.error;
  ASSERT_EQ(gif.frames.size(), shown.size());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    EXPECT_TRUE(gif.frames[i].picture == shown[i]) << "frame " << i;
    EXPECT_GE(gif.frames[i].delay_cs, 3) << "frame " << i;  // 40 ms apart, at the window's pace
  }
}

TEST_F(SdlWindowLoop, ARecordingThatCannotBeSavedSaysWhereAndWhy) {
  const test::ScratchFolder scratch;
  settings_.screenshot_dir = scratch / "no-such-folder";
  const std::string said = standard_error_of([&] {
    push_key(SDL_SCANCODE_F5, SDLK_F5, KMOD_LCTRL | KMOD_LALT);
    loop_->pump_events();
  });
  EXPECT_TRUE(said.starts_with("vortenix-auto: the recording could not be saved as " +
                               settings_.screenshot_dir + "/vortenix-auto-"))
      << said;
  EXPECT_TRUE(said.ends_with(".gif: No such file or directory\n")) << said;
  // The title says it too, with the file's name.
  const std::string title = SDL_GetWindowTitle(window_->window());
  EXPECT_TRUE(title.starts_with("test - the recording could not be saved as vortenix-auto-2"))
      << title;
  EXPECT_TRUE(title.ends_with(".gif: No such file or directory")) << title;
}

// What became of a screenshot or a recording stands in the title for a
// while (a program started from a desktop entry has no standard error to
// show), the speed again afterwards; a speed key ends it at once.
TEST_F(SdlWindowLoop, TheTitleTellsForAWhileWhatBecameOfAScreenshot) {
  char pattern[] = "/tmp/window-loop-title-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::filesystem::path dir = pattern;
  settings_.screenshot_dir = dir.string();
  loop_->set_title_note_time(std::chrono::milliseconds(100));
  const auto title = [this] { return std::string(SDL_GetWindowTitle(window_->window())); };
  const std::string said = standard_error_of([&] {
    push_key(SDL_SCANCODE_F5, SDLK_F5, KMOD_LCTRL);
    loop_->pump_events();
  });
  std::vector<std::filesystem::path> pngs;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) pngs.push_back(entry.path());
  ASSERT_EQ(pngs.size(), 1u) << said;
  EXPECT_EQ(title(), "test - screenshot saved as " + pngs[0].filename().string());
  loop_->tick();
  EXPECT_EQ(title(), "test - screenshot saved as " + pngs[0].filename().string());
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  loop_->tick();
  EXPECT_EQ(title(), "test - 60 frames/s");

  // A screenshot that cannot be saved: why not.
  settings_.screenshot_dir = (dir / "missing").string();
  standard_error_of([&] {
    push_key(SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, KMOD_NONE);
    loop_->pump_events();
  });
  EXPECT_TRUE(title().starts_with("test - the screenshot could not be saved as vortenix-auto-2"))
      << title();
  EXPECT_TRUE(title().ends_with(".png: No such file or directory")) << title();
  push_key(SDL_SCANCODE_F11, SDLK_F11, KMOD_LCTRL);
  loop_->pump_events();
  EXPECT_EQ(title(), "test - 30 frames/s");
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  loop_->tick();
  EXPECT_EQ(title(), "test - 30 frames/s");
  std::filesystem::remove_all(dir);
}

TEST_F(SdlWindowLoop, TheBufferHoldsFifteenKeys) {
  for (int i = 0; i < 20; ++i) push_key(SDL_SCANCODE_F2, SDLK_F2, KMOD_NONE);
  loop_->pump_events();
  EXPECT_EQ(take_keys().size(), KeyBuffer::capacity);
}

TEST_F(SdlWindowLoop, LosingFocusReleasesAlt) {
  SDL_Event down{};
  down.type = SDL_KEYDOWN;
  down.key.keysym.scancode = SDL_SCANCODE_LALT;
  down.key.keysym.sym = SDLK_LALT;
  down.key.keysym.mod = KMOD_LALT;
  SDL_PushEvent(&down);
  push_window_event(SDL_WINDOWEVENT_FOCUS_LOST);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::strcpy(text.text.text, "k");
  SDL_PushEvent(&text);
  loop_->pump_events();
  EXPECT_EQ(take_keys(), (std::vector<KeyEvent>{{'k', 0}}));
}

TEST_F(SdlWindowLoop, ClosingTheWindowAsksForTheOrderlyEnd) {
  push_window_event(SDL_WINDOWEVENT_CLOSE);
  loop_->pump_events();
  EXPECT_EQ(keys_.key_state(), KeyState::Stopping);
  EXPECT_EQ(keys_.stop_exit_status(), 0);
}

TEST_F(SdlWindowLoop, PresentsOnlyWhenThePictureChanged) {
  auto pixels = std::make_unique<Canvas>();
  loop_->tick();  // nothing attached yet: the black window
  EXPECT_EQ(loop_->presented_frames(), 1u);
  handover_.attach(pixels->pixels.data(), &pixels->changed_rows());
  loop_->tick();
  EXPECT_EQ(loop_->presented_frames(), 2u);
  // Asked for and handed over again, but unchanged: nothing to present.
  handover_.service();
  loop_->tick();
  loop_->tick();
  EXPECT_EQ(loop_->presented_frames(), 2u);
  pixels->store_pixel(1000, 9);
  handover_.service();
  loop_->tick();
  EXPECT_EQ(loop_->presented_frames(), 3u);
  // The window was uncovered: shown again.
  push_window_event(SDL_WINDOWEVENT_EXPOSED);
  loop_->pump_events();
  loop_->tick();
  EXPECT_EQ(loop_->presented_frames(), 4u);
  // Back to text mode: black again.
  handover_.attach(nullptr, nullptr);
  loop_->tick();
  EXPECT_EQ(loop_->presented_frames(), 5u);
}

// A presentation that takes 50 ms, three frames of a 60 Hz display, as
// software rendering does on a busy machine.
class SlowWindowLoop final : public WindowLoop {
 public:
  using WindowLoop::WindowLoop;

 protected:
  void present_frame() override {
    WindowLoop::present_frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
};

TEST_F(SdlWindowLoop, AKeyArrivesWithin100MsWhilePresentingIsSlow) {
  SlowWindowLoop loop(*window_, handover_, keys_, bell_, speed_, settings_, "vortenix");
  std::atomic<bool> finished{false};
  auto pixels = std::make_unique<Canvas>();
  handover_.attach(pixels->pixels.data(), &pixels->changed_rows());
  // The program's thread changes the picture all the time, so every tick
  // has a new one to present.
  std::thread program([&] {
    for (std::uint8_t n = 0; !finished.load(); ++n) {
      pixels->store_pixel(n, n);
      handover_.service();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  using Steady = std::chrono::steady_clock;
  std::vector<double> delays_ms;
  std::thread typist([&] {
    for (int i = 0; i < 5; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(230));
      SDL_Event e{};
      e.type = SDL_TEXTINPUT;
      std::strcpy(e.text.text, "k");
      const auto pushed = Steady::now();
      SDL_PushEvent(&e);
      const std::optional<KeyEvent> key = keys_.wait_key();
      delays_ms.push_back(
          std::chrono::duration<double, std::milli>(Steady::now() - pushed).count());
      if (!key) break;
    }
    finished.store(true);
  });
  loop.run(finished);
  typist.join();
  program.join();
  ASSERT_EQ(delays_ms.size(), 5u);
  for (const double d : delays_ms) EXPECT_LT(d, 100.0);
  EXPECT_GE(loop.presented_frames(), 5u);
}

// A picture with a frame of colour 1 one pixel inside the edge, colour 15
// in the top-left pixel and colour 12 in the bottom-right one.
std::unique_ptr<Picture> marked_picture() {
  auto p = std::make_unique<Picture>();
  for (int x = 1; x < screen_width_px - 1; ++x) {
    (*p)[1 * screen_width_px + x] = 1;
    (*p)[(screen_height_px - 2) * screen_width_px + x] = 1;
  }
  for (int y = 1; y < screen_height_px - 1; ++y) {
    (*p)[y * screen_width_px + 1] = 1;
    (*p)[y * screen_width_px + screen_width_px - 2] = 1;
  }
  (*p)[0] = 15;
  (*p)[screen_pixel_count - 1] = 12;
  return p;
}

constexpr std::uint32_t black = 0x000000, blue = 0x0000AA, white = 0xFFFFFF, light_red = 0xFF5555;

TEST_F(SdlWindowLoop, SharpScalingFillsTheFourByThreeRectangle) {
  const auto picture = marked_picture();
  window_->set_picture(picture.get(), ChangedRows::all(screen_height_px));
  int w = 0;
  int h = 0;
  std::vector<std::uint32_t> frame = read_frame(w, h);
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 480);
  // 640 x 480 is 4:3 already: the picture's corners are the window's.
  EXPECT_EQ(frame[0], white);
  EXPECT_EQ(frame[static_cast<std::size_t>(w) * h - 1], light_red);
  // The colour-1 frame: column 1 all down, and rows near 480 / 350 and
  // 478 / 350 of the picture's rows 1 and 348.
  EXPECT_EQ(frame[240 * w + 1], blue);
  EXPECT_EQ(frame[240 * w + w - 2], blue);
  EXPECT_EQ(frame[240 * w + w / 2], black);
  int blue_rows_at_top = 0;
  for (int y = 0; y < 8; ++y) blue_rows_at_top += frame[y * w + w / 2] != black;
  EXPECT_GE(blue_rows_at_top, 1);
  EXPECT_LE(blue_rows_at_top, 3);

  // A wider window: black bars left and right, the picture centred.
  SDL_SetWindowSize(window_->window(), 1000, 480);
  loop_->pump_events();
  frame = read_frame(w, h);
  ASSERT_EQ(w, 1000);
  EXPECT_EQ(window_->picture_rect(), (PixelRect{180, 0, 640, 480}));
  EXPECT_EQ(frame[240 * w + 179], black);
  EXPECT_EQ(frame[240 * w + 181], blue);
  EXPECT_EQ(frame[180], white);
  EXPECT_EQ(frame[240 * w + 819], black);
  EXPECT_EQ(frame[240 * w + 818], blue);
}

class SdlWindowLoopInteger : public SdlWindowLoop {
  ScaleMode mode() const override { return ScaleMode::Integer; }
};

TEST_F(SdlWindowLoopInteger, IntegerScalingShowsWholePixels) {
  const auto picture = marked_picture();
  window_->set_picture(picture.get(), ChangedRows::all(screen_height_px));
  int w = 0;
  int h = 0;
  const std::vector<std::uint32_t> frame = read_frame(w, h);
  // 640 x 350 at 1 x 1, centred: rows 65 to 414.
  EXPECT_EQ(frame[row_start(64, w)], black);
  EXPECT_EQ(frame[row_start(65, w)], white);
  EXPECT_EQ(frame[row_start(165, w) + 1], blue);
  EXPECT_EQ(frame[165 * w + 2], black);
  EXPECT_EQ(frame[66 * w + 2], blue);
  EXPECT_EQ(frame[414 * w + w - 1], light_red);
  EXPECT_EQ(frame[415 * w + w - 1], black);
}

// The loop asks at every pass whether its window is still there (a given
// window may go away): once it is not, nothing more is presented, however
// the picture changes, and the loop still ends with the program.
TEST_F(SdlWindowLoop, AWindowThatIsGoneIsNoLongerPresentedInto) {
  std::atomic<bool> finished{false};
  auto pixels = std::make_unique<Canvas>();
  handover_.attach(pixels->pixels.data(), &pixels->changed_rows());
  std::atomic<bool> there{true};
  int passes = 0;
  std::optional<std::uint64_t> presented_when_gone;
  std::thread program([&] {
    for (std::uint8_t n = 0; !finished.load(); ++n) {
      pixels->store_pixel(n, n);
      handover_.service();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  std::thread ender([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    there.store(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    finished.store(true);
  });
  loop_->run(finished, [&] {
    ++passes;
    const bool still_there = there.load();
    if (!still_there && !presented_when_gone) presented_when_gone = loop_->presented_frames();
    return still_there;
  });
  ender.join();
  program.join();
  ASSERT_TRUE(presented_when_gone);
  EXPECT_GE(*presented_when_gone, 3u);
  EXPECT_EQ(loop_->presented_frames(), *presented_when_gone);
  EXPECT_GE(passes, 10);
}

// Changes drawn piece by piece into the window's surface (only the pixels
// that differ within each chunk named as changed) show what the whole
// picture drawn at once shows, at sizes that blend and at whole factors,
// with several changes handed over before one frame is drawn.
TEST_F(SdlWindowLoop, PiecewiseChangesShowWhatTheWholePictureShows) {
  auto picture = std::make_unique<Picture>();
  for (int y = 0; y < screen_height_px; ++y) {
    for (int x = 0; x < screen_width_px; ++x) {
      (*picture)[pixel_offset(x, y)] = static_cast<std::uint8_t>((x / 3 + y / 2) % 16);
    }
  }
  // One change: pixel (x, y) becomes colour, named as changed in its chunk.
  struct Change {
    int x, y;
    std::uint8_t colour;
  };
  const auto apply = [&](std::initializer_list<Change> changes, ChangedColumns& columns,
                         ChangedRows& rows) {
    for (const Change& c : changes) {
      (*picture)[pixel_offset(c.x, c.y)] = c.colour;
      columns.note(c.y, c.x / column_chunk_px,
                   static_cast<ChunkSpan>((c.x % column_chunk_px) * 0x11));
      rows.widen(c.y, c.y + 1);
    }
  };
  for (const auto& [w, h] : {std::pair{640, 480}, {1352, 1014}, {1280, 1050}, {1000, 700}}) {
    SDL_SetWindowSize(window_->window(), w, h);
    loop_->pump_events();
    window_->set_picture(picture.get(), ChangedRows::all(screen_height_px));
    int fw = 0;
    int fh = 0;
    read_frame(fw, fh);
    ASSERT_EQ(fw, w);

    // First hand-over: single pixels at a chunk's first, last and middle
    // pixels, two far apart in one chunk, both sides of a chunk boundary,
    // a vertical and a horizontal line, and a chunk named but unchanged.
    ChangedColumns columns;
    ChangedRows rows;
    apply({{0, 0, 15}, {15, 10, 14}, {16, 10, 13}, {40, 20, 12}, {33, 30, 11}, {46, 30, 10}},
          columns, rows);
    for (int y = 100; y < 200; ++y) apply({{301, y, 9}}, columns, rows);
    for (int x = 200; x < 520; ++x) apply({{x, 250, 8}}, columns, rows);
    apply({{639, 349, 7}}, columns, rows);
    columns.note(60, 5, whole_chunk_span);
    rows.widen(60, 61);
    window_->set_picture(picture.get(), rows, &columns);
    // Second hand-over before the frame is drawn: some pixels change back,
    // others change again.
    ChangedColumns more;
    ChangedRows more_rows;
    apply({{15, 10, static_cast<std::uint8_t>((15 / 3 + 10 / 2) % 16)}, {301, 150, 3}, {2, 0, 1}},
          more, more_rows);
    window_->set_picture(picture.get(), more_rows, &more);
    const std::vector<std::uint32_t> piecewise = read_frame(fw, fh);
    // Drawn whole again, as after losing the surface.
    window_->targets_lost();
    const std::vector<std::uint32_t> whole = read_frame(fw, fh);
    ASSERT_EQ(piecewise.size(), whole.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < whole.size(); ++i) differing += piecewise[i] != whole[i];
    EXPECT_EQ(differing, 0u) << w << " x " << h;
  }
}

}  // namespace
}  // namespace vtx
