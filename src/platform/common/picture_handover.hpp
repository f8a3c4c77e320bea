// Hands the picture from the program's thread to the presenting thread.
// The drawing code takes no lock: the presenter asks for a copy, and the
// program's thread makes it at its next service call (key polls, clock
// reads, input reads). Before the program's thread waits (for a key, for
// input, for its next frame) it publishes the picture, so that what it
// drew stays visible through the wait however long that is.
//
// A copy that equals the last one is not passed on, so the presenter has
// nothing to present while a program redraws the same picture (a prompt
// waiting for a key). Comparing the 224,000 bytes costs about as much as
// copying them (a few microseconds), far below one presentation.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "gfx/graphics_screen.hpp"

namespace vtx {

class PictureHandover {
 public:
  // Program thread: the picture to copy from now on (nullptr: none).
  void attach(const std::uint8_t* pixels);

  // Program thread, at every service call: copies the picture when the
  // presenter has asked for it. Cheap when it has not (one atomic load).
  void service() {
    if (requested_.load(std::memory_order_acquire)) copy();
  }
  // Program thread, before it waits: copies the picture, asked for or not.
  void publish() { copy(); }

  // Presenter thread: asks for a fresh copy at the next service call.
  void request() { requested_.store(true, std::memory_order_release); }

  // Presenter thread: when a copy different from the last one taken is
  // ready, copies it into out and returns true.
  bool take(Picture& out);

  // Presenter thread: whether a picture is attached (graphics shown).
  bool attached() const { return attached_.load(std::memory_order_acquire); }

 private:
  void copy();

  const std::uint8_t* pixels_ = nullptr;  // program thread only
  std::atomic<bool> requested_{false};
  std::atomic<bool> attached_{false};
  std::mutex mutex_;
  Picture copy_{};
  std::uint64_t version_ = 0;        // guarded by mutex_
  std::uint64_t taken_version_ = 0;  // presenter thread only
};

}  // namespace vtx
