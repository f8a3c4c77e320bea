// Silent message handlers for the libraries under the window library.
#include "platform/sdl/library_noise.hpp"

#include <dlfcn.h>

#include <cstdarg>

namespace vtx {

namespace {

extern "C" void silent_wayland_log(const char*, va_list) {}
extern "C" void silent_alsa_error(const char*, int, const char*, int, const char*, ...) {}

using WaylandLogHandler = void (*)(const char*, va_list);
using SetWaylandLogHandler = void (*)(WaylandLogHandler);
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

// The library, loaded for good (the window library then finds this copy),
// and the function name in it; null when either is missing.
void* function_in(const char* library, const char* name) {
  void* handle = dlopen(library, RTLD_NOW | RTLD_GLOBAL);
  return handle ? dlsym(handle, name) : nullptr;
}

}  // namespace

void quiet_display_libraries() {
  if (void* f = function_in("libwayland-client.so.0", "wl_log_set_handler_client")) {
    reinterpret_cast<SetWaylandLogHandler>(f)(silent_wayland_log);
  }
  if (void* f = function_in("libasound.so.2", "snd_lib_error_set_handler")) {
    reinterpret_cast<SetAlsaErrorHandler>(f)(silent_alsa_error);
  }
}

}  // namespace vtx
