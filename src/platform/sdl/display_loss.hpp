// A lost connection to the X display (the server ended or went away), or
// the window destroyed from outside. The X library ends the process from
// inside whatever call noticed it; instead the program gets its orderly
// end, as when its window is closed, and the process then ends with the
// program's exit status.
#pragma once

#include <atomic>
#include <string_view>

#include "platform/common/key_buffer.hpp"

namespace vtx {

// Watches for the loss while the program named program runs on the thread
// that sets finished once status holds its exit status. Does nothing when
// the video driver is not X11. The watch ends with the object.
class DisplayLossWatch {
 public:
  DisplayLossWatch(std::string_view program, KeyBuffer& keys, const std::atomic<bool>& finished,
                   const int& status);
  ~DisplayLossWatch();
  DisplayLossWatch(const DisplayLossWatch&) = delete;
  DisplayLossWatch& operator=(const DisplayLossWatch&) = delete;

 private:
  void* previous_handler_ = nullptr;
  bool installed_ = false;
};

// Requests the X server refuses, as all of them on a window destroyed from
// outside: while a DisplayLossWatch watches a program, the program gets
// its orderly end; the refused requests themselves are ignored, those of
// the window's closing too. Call before the window library starts; does
// nothing without the X library.
void handle_refused_requests();

}  // namespace vtx
