// A lost connection to the X display (the server ended or went away), or
// the window destroyed from outside. The X library ends the process from
// inside whatever call noticed it; instead the program gets its orderly
// end, as when its window is closed, and the process then ends with the
// program's exit status.
#pragma once

#include <atomic>
#include <functional>
#include <string_view>

#include "platform/common/key_buffer.hpp"
#include "platform/common/program_turns.hpp"

namespace vtx {

// Watches for the loss while the program named program runs on the thread
// that sets finished once status holds its exit status, or in turns (then
// the loss runs them until the program has ended). Does nothing when the
// video driver is not X11. The watch ends with the object.
//
// On the loss, save_files runs first, on the thread that noticed it (the
// window's), before the process ends: there the files still being written
// are finished (a recording), without any call to the display.
class DisplayLossWatch {
 public:
  DisplayLossWatch(std::string_view program, KeyBuffer& keys, const std::atomic<bool>& finished,
                   const int& status, std::function<void()> save_files = {},
                   ProgramTurns* turns = nullptr);
  ~DisplayLossWatch();
  DisplayLossWatch(const DisplayLossWatch&) = delete;
  DisplayLossWatch& operator=(const DisplayLossWatch&) = delete;

 private:
  std::function<void()> save_files_;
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
