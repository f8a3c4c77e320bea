// The whole window session in this process, on the window library's
// invisible driver: the program's thread runs a program while this thread
// pumps events; keys come as events pushed from a third thread.
#include "platform/sdl/window_session.hpp"

#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

// The D-Bus library, which the window library starts when it looks for a
// display, keeps its global allocations until the process ends (only a
// shutdown call that no library may make frees them). Leak checks of the
// sanitizer build leave that library out; everything else is still checked.
// The hook's name is the sanitizer runtime's.
// NOLINTNEXTLINE(bugprone-reserved-identifier,readability-identifier-naming)
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}

namespace vtx {
namespace {

using namespace std::chrono_literals;

// Puts an environment variable back as it was.
class EnvironmentVariable {
 public:
  explicit EnvironmentVariable(const char* name) : name_(name) {
    if (const char* value = std::getenv(name)) old_ = value;
  }
  ~EnvironmentVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  void set(const char* value) { ::setenv(name_, value, 1); }
  void unset() { ::unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Standard input on /dev/null while a test runs, so that the program takes
// its keys from the window whatever the test runner gave it.
class InputFromNothing {
 public:
  InputFromNothing() : saved_(::dup(STDIN_FILENO)) {
    const int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, STDIN_FILENO);
    ::close(null);
  }
  ~InputFromNothing() {
    ::dup2(saved_, STDIN_FILENO);
    ::close(saved_);
  }

 private:
  int saved_;
};

TEST(SdlWindowSession, NoWindowWithoutAGraphicalDisplay) {
  EnvironmentVariable display("DISPLAY");
  EnvironmentVariable wayland("WAYLAND_DISPLAY");
  EnvironmentVariable driver("SDL_VIDEODRIVER");
  display.unset();
  wayland.unset();
  driver.unset();
  const HostSettings settings;
  EXPECT_EQ(run_in_window(vortenix_auto_profile(), settings), std::nullopt);
  // A display that does not answer: the library would fall back to an
  // invisible driver, which does not count.
  display.set(":97531");
  EXPECT_EQ(run_in_window(vortenix_auto_profile(), settings), std::nullopt);
  driver.set("offscreen");
  EXPECT_EQ(run_in_window(vortenix_auto_profile(), settings), std::nullopt);
}

// Pushes an event once the session's event queue takes events (before
// the library is started it refuses them); false after ten seconds.
bool push_when_ready(SDL_Event event) {
  for (int i = 0; i < 2000; ++i) {
    if (SDL_PushEvent(&event) == 1) return true;
    std::this_thread::sleep_for(5ms);
  }
  return false;
}

bool push_key(SDL_Scancode scancode, SDL_Keycode sym, const char* text = nullptr) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.scancode = scancode;
  e.key.keysym.sym = sym;
  if (!push_when_ready(e)) return false;
  if (!text) return true;
  SDL_Event t{};
  t.type = SDL_TEXTINPUT;
  std::strncpy(t.text.text, text, sizeof t.text.text - 1);
  return push_when_ready(t);
}

class SdlWindowSessionRun : public ::testing::Test {
 protected:
  void SetUp() override {
    driver_.set("dummy");
    audio_.set("dummy");
    settings_.sdl_allow_dummy = true;
  }
  EnvironmentVariable driver_{"SDL_VIDEODRIVER"};
  HostSettings settings_;
  EnvironmentVariable audio_{"SDL_AUDIODRIVER"};
  InputFromNothing input_;
};

TEST_F(SdlWindowSessionRun, EnterStartsTheProgramAndAnyKeyEndsIt) {
  // The events go into the library's queue once the session has set it up.
  bool typed = false;
  std::thread typist([&] {
    typed = push_key(SDL_SCANCODE_RETURN, SDLK_RETURN);
    std::this_thread::sleep_for(300ms);
    typed = typed && push_key(SDL_SCANCODE_X, SDLK_x, "x");
  });
  const std::optional<int> status = run_in_window(vortenix_auto_profile(), settings_);
  typist.join();
  EXPECT_TRUE(typed);
  EXPECT_EQ(status, 0);
}

TEST_F(SdlWindowSessionRun, ClosingWhileTheProgramWaitsAtItsPromptEndsIt) {
  bool closed = false;
  std::thread closer([&] {
    SDL_Event e{};
    e.type = SDL_QUIT;
    closed = push_when_ready(e);
  });
  const std::optional<int> status = run_in_window(vortenix_profile(), settings_);
  closer.join();
  EXPECT_TRUE(closed);
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace vtx
