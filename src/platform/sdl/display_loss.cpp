// Handling a lost X display connection.
#include "platform/sdl/display_loss.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/common/error_output.hpp"

namespace vtx {

namespace {

// The X library's handler types: the lost connection's takes the display
// and must not return; the protocol error's takes the display and the error.
using IoErrorHandler = int (*)(void*);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);
using ErrorHandler = int (*)(void*, void*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);

// The run being watched; one at a time, set only by the main thread.
std::string_view watched_program = "vortenix";
KeyBuffer* watched_keys = nullptr;
const std::atomic<bool>* watched_finished = nullptr;
const int* watched_status = nullptr;
const std::function<void()>* watched_save_files = nullptr;
ProgramTurns* watched_turns = nullptr;

// How long the program may take for its orderly end once the display is gone.
constexpr auto ending_grace = std::chrono::seconds(3);

extern "C" int display_lost(void*) {
  const std::string note =
      std::string(watched_program) + ": the connection to the graphical display was lost\n";
  write_standard_error(note);
  if (watched_keys && watched_finished && watched_status) {
    // Called on the main thread, inside a window call; the program's thread
    // needs nothing from it to end, nor do its turns, run from here.
    watched_keys->request_stop(0);
    // The files being written are finished before anything else, the
    // process's end included.
    if (watched_save_files && *watched_save_files) (*watched_save_files)();
    const auto deadline = std::chrono::steady_clock::now() + ending_grace;
    while (!watched_finished->load(std::memory_order_acquire) &&
           std::chrono::steady_clock::now() < deadline) {
      if (watched_turns) {
        try {
          watched_turns->run_turn();
        } catch (...) {
          break;
        }
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
    std::fflush(stdout);
    std::fflush(stderr);
    if (watched_finished->load(std::memory_order_acquire)) _exit(*watched_status);
  }
  _exit(1);
}

// A request the X server refused, once the window library's own checks
// have passed it on. The usual one: the window was destroyed from outside
// (xdotool windowclose, a killed client), and every later request on it
// fails. The X library's default ends the process at once with status 1;
// instead the program gets its orderly end, as when its window is closed,
// and the requests on the dead window meanwhile (its closing included) are
// ignored.
extern "C" int request_refused(void*, void*) {
  if (watched_keys) watched_keys->request_stop(0);
  return 0;
}

SetErrorHandler x_set_error_handler() {
  return reinterpret_cast<SetErrorHandler>(dlsym(RTLD_DEFAULT, "XSetErrorHandler"));
}

SetIoErrorHandler x_set_io_error_handler() {
  // The X library is loaded by the window library already when X11 is the
  // video driver; it is looked up rather than linked.
  return reinterpret_cast<SetIoErrorHandler>(dlsym(RTLD_DEFAULT, "XSetIOErrorHandler"));
}

}  // namespace

DisplayLossWatch::DisplayLossWatch(std::string_view program, KeyBuffer& keys,
                                   const std::atomic<bool>& finished, const int& status,
                                   std::function<void()> save_files, ProgramTurns* turns)
    : save_files_(std::move(save_files)) {
  const SetIoErrorHandler set = x_set_io_error_handler();
  if (!set) return;
  watched_program = program;
  watched_keys = &keys;
  watched_finished = &finished;
  watched_status = &status;
  watched_save_files = &save_files_;
  watched_turns = turns;
  previous_handler_ = reinterpret_cast<void*>(set(display_lost));
  installed_ = true;
}

DisplayLossWatch::~DisplayLossWatch() {
  if (!installed_) return;
  if (const SetIoErrorHandler set = x_set_io_error_handler()) {
    set(reinterpret_cast<IoErrorHandler>(previous_handler_));
  }
  watched_keys = nullptr;
  watched_finished = nullptr;
  watched_status = nullptr;
  watched_save_files = nullptr;
  watched_turns = nullptr;
}

void handle_refused_requests() {
  // Loaded here, before the window library loads it: the library then
  // takes this handler for the one it started with, calls it from its own
  // and puts it back when it quits, when the server's last answers come.
  // The library stays loaded to the end of the process.
  if (!dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL)) return;
  if (const SetErrorHandler set = x_set_error_handler()) set(request_refused);
}

}  // namespace vtx
