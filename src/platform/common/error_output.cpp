// Writing whole texts to the standard streams.
#include "platform/common/error_output.hpp"

#include <unistd.h>

#include <cerrno>

namespace vtx {

// Sends a byte view through write(2), dropping the accepted front after each call, so when 4 of 10
// bytes go out the next call offers the other 6.
bool write_whole(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(descriptor, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void write_standard_error(std::string_view bytes) {
  write_whole(STDERR_FILENO, bytes);
}

}  // namespace vtx
