// The window's bell.
#include "platform/sdl/bell_sound.hpp"

#include <SDL.h>

#include <algorithm>

namespace vtx {

namespace {

constexpr int tone_hz = 800;
constexpr int tone_ms = 200;
constexpr int edge_ms = 5;
constexpr int amplitude = 6000;

}  // namespace

std::vector<std::int16_t> bell_tone(int sample_rate) {
  const int count = sample_rate * tone_ms / 1000;
  const int edge = std::max(1, sample_rate * edge_ms / 1000);
  std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    // Square wave: the first half of every period high, the second low.
    const bool high = (static_cast<long>(i) * tone_hz * 2 / sample_rate) % 2 == 0;
    const int envelope = std::min({i, count - 1 - i, edge});
    samples[static_cast<std::size_t>(i)] =
        static_cast<std::int16_t>((high ? amplitude : -amplitude) * envelope / edge);
  }
  return samples;
}

WindowBell::~WindowBell() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

bool WindowBell::open_device() {
  tried_ = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{};
  want.freq = bell_sample_rate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  tone_ = bell_tone(bell_sample_rate);
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void WindowBell::play_pending() {
  if (pending_.exchange(0, std::memory_order_acquire) == 0) return;
  if (!tried_) open_device();
  if (device_ == 0) return;
  const auto bytes = static_cast<Uint32>(tone_.size() * sizeof(std::int16_t));
  // Rings that come faster than the tone lasts make one tone, not a queue
  // that sounds on long after them.
  if (SDL_GetQueuedAudioSize(device_) > bytes / 2) return;
  SDL_QueueAudio(device_, tone_.data(), bytes);
}

}  // namespace vtx
