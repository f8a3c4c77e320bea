// The console bell of the window: a short tone through the sound device.
// The program's thread rings it; the window's thread plays it, opening the
// sound device only when the bell first rings. With no sound device the
// bell is silent.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "runtime/host.hpp"

namespace vtx {

inline constexpr int bell_sample_rate = 22050;

// One ring: 16-bit mono samples of a square tone with soft edges.
std::vector<std::int16_t> bell_tone(int sample_rate);

class WindowBell final : public Bell {
 public:
  WindowBell() = default;
  WindowBell(const WindowBell&) = delete;
  WindowBell& operator=(const WindowBell&) = delete;
  ~WindowBell() override;

  // Any thread: asks for one ring.
  void ring() override { pending_.fetch_add(1, std::memory_order_release); }

  // The window's thread: plays the rings asked for since the last call.
  void play_pending();

  // Whether a sound device was opened (after the first ring).
  bool has_device() const { return device_ != 0; }

 private:
  bool open_device();

  std::atomic<std::uint32_t> pending_{0};
  bool tried_ = false;
  std::uint32_t device_ = 0;  // the library's device id; 0 for none
  std::vector<std::int16_t> tone_;
};

}  // namespace vtx
