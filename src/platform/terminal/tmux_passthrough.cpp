// The passthrough wrapping and the pane's place outside.
#include "platform/terminal/tmux_passthrough.hpp"

#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>

#include "platform/common/error_output.hpp"

namespace vtx {

namespace {

// A space at the pane's corner (tmux draws it outside, leaving the
// cursor right of it), then a status request that tmux answers once it
// has drawn it; only then may the position be asked for outside.
constexpr std::string_view corner_and_status = "\x1b[1;1H \x1b[5n";
constexpr std::string_view status_answer = "\x1b[0n";
constexpr std::string_view position_query = "\x1bPtmux;\x1b\x1b[6n\x1b\\";

// Reads from fd into bytes until done(bytes) or the deadline.
template <typename Done>
void read_until(int fd, std::chrono::steady_clock::time_point end, std::string& bytes, Done done) {
  using Steady = std::chrono::steady_clock;
  while (!done(bytes)) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Steady::now()).count();
    if (left <= 0) return;
    pollfd entry{fd, POLLIN, 0};
    const int ready = ::poll(&entry, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return;
    char buffer[256];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

// Where a cursor position report "ESC [ row ; column R" starts in bytes,
// and its numbers; npos when there is none.
std::size_t find_position(std::string_view bytes, int& row, int& column, std::size_t& length) {
  for (std::size_t at = bytes.find("\x1b["); at != std::string_view::npos;
       at = bytes.find("\x1b[", at + 1)) {
    const char* p = bytes.data() + at + 2;
    const char* end = bytes.data() + bytes.size();
    const auto first = std::from_chars(p, end, row);
    if (first.ec != std::errc{} || first.ptr == end || *first.ptr != ';') continue;
    const auto second = std::from_chars(first.ptr + 1, end, column);
    if (second.ec != std::errc{} || second.ptr == end || *second.ptr != 'R') continue;
    length = static_cast<std::size_t>(second.ptr + 1 - (bytes.data() + at));
    return at;
  }
  return std::string_view::npos;
}

}  // namespace

void append_passthrough(std::string_view bytes, std::string& out) {
  out += "\x1bPtmux;";
  for (const char c : bytes) {
    if (c == '\x1b') out += '\x1b';
    out += c;
  }
  out += "\x1b\\";
}

std::optional<OutsideCell> read_pane_origin(std::string_view answers, std::string& typed) {
  const std::size_t status = answers.find(status_answer);
  if (status == std::string_view::npos) {
    typed.append(answers);
    return std::nullopt;
  }
  typed.append(answers.substr(0, status));
  answers.remove_prefix(status + status_answer.size());
  int row = 0;
  int column = 0;
  std::size_t length = 0;
  const std::size_t at = find_position(answers, row, column, length);
  if (at == std::string_view::npos || row < 1 || column < 2) {
    typed.append(answers);
    return std::nullopt;
  }
  typed.append(answers.substr(0, at));
  typed.append(answers.substr(at + length));
  // The cursor stood right of the corner cell: 1-based row, column + 1.
  return OutsideCell{column - 2, row - 1};
}

std::optional<OutsideCell> pane_origin(int fd, int timeout_ms, std::string& typed) {
  using Steady = std::chrono::steady_clock;
  const Steady::time_point end = Steady::now() + std::chrono::milliseconds(timeout_ms);
  std::string bytes;
  if (!write_whole(fd, corner_and_status)) return std::nullopt;
  read_until(fd, end, bytes,
             [](const std::string& b) { return b.find(status_answer) != std::string::npos; });
  if (bytes.find(status_answer) == std::string::npos || !write_whole(fd, position_query)) {
    typed += bytes;
    return std::nullopt;
  }
  read_until(fd, end, bytes, [](const std::string& b) {
    int row = 0;
    int column = 0;
    std::size_t length = 0;
    const std::size_t status = b.find(status_answer);
    return find_position(std::string_view(b).substr(status + status_answer.size()), row, column,
                         length) != std::string_view::npos;
  });
  return read_pane_origin(bytes, typed);
}

}  // namespace vtx
