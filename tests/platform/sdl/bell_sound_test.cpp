// The window's bell: the tone, and the sound device opened at the first ring.
#include "platform/sdl/bell_sound.hpp"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

namespace vtx {
namespace {

TEST(SdlBellSound, ToneIsAShortSquareWaveWithSoftEdges) {
  const std::vector<std::int16_t> tone = bell_tone(22050);
  ASSERT_EQ(tone.size(), 22050u / 5);
  EXPECT_EQ(tone.front(), 0);
  EXPECT_EQ(tone.back(), 0);
  EXPECT_EQ(*std::max_element(tone.begin(), tone.end()), 6000);
  EXPECT_EQ(*std::min_element(tone.begin(), tone.end()), -6000);
  // 800 Hz: 160 sign changes in 0.2 s, give or take the edges.
  int changes = 0;
  for (std::size_t i = 1; i < tone.size(); ++i) changes += (tone[i] > 0) != (tone[i - 1] > 0);
  EXPECT_NEAR(changes, 320, 4);
}

class SdlBellDevice : public ::testing::Test {
 protected:
  void TearDown() override {
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILE");
    SDL_Quit();
  }
};

TEST_F(SdlBellDevice, RingsThroughTheSoundDeviceOpenedAtTheFirstRing) {
  char path[] = "/tmp/vortenix-bell-XXXXXX";
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  ::close(fd);
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", path, 1);
  {
    WindowBell bell;
    bell.play_pending();
    EXPECT_FALSE(bell.has_device());  // no ring yet: nothing opened
    bell.ring();
    bell.ring();  // a second ring before the first is played makes one tone
    bell.play_pending();
    ASSERT_TRUE(bell.has_device()) << SDL_GetError();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
  }
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  ::unlink(path);
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  const auto loud = std::count_if(samples.begin(), samples.end(),
                                  [](std::int16_t s) { return s == 6000 || s == -6000; });
  EXPECT_GT(loud, 4000);
  EXPECT_LT(loud, 4410);
}

TEST_F(SdlBellDevice, SilentWithoutASoundDevice) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  WindowBell bell;
  bell.ring();
  bell.play_pending();
  EXPECT_FALSE(bell.has_device());
  bell.ring();
  bell.play_pending();  // tried once; stays silent
  EXPECT_FALSE(bell.has_device());
}

}  // namespace
}  // namespace vtx
