// The window session's standard handles.
#include "platform/sdl/window_streams.hpp"

#include <sys/stat.h>
#include <unistd.h>

namespace vtx {

// The handles are judged once, at construction, by what fstat reports; a closed descriptor makes
// it fail and so counts as the window's console, like /dev/null.
bool descriptor_is_redirected(int descriptor) {
  struct stat info {};
  if (::fstat(descriptor, &info) != 0) return false;
  return S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode);
}

WindowStreams::WindowStreams()
    : input_console_(!descriptor_is_redirected(STDIN_FILENO)),
      output_console_(!descriptor_is_redirected(STDOUT_FILENO)) {}

}  // namespace vtx
