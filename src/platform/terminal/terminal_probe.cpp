// The terminal's answers to the start-up queries.
#include "platform/terminal/terminal_probe.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <vector>

#include "platform/common/error_output.hpp"

namespace vtx {

namespace {

constexpr char esc = '\x1b';
// No answer is longer; a longer "sequence" is typed bytes, however the
// reads cut it (a sequence is judged by its first bytes only).
constexpr std::size_t longest_answer = 256;

// The numbers of a parameter string such as "64;1;4" (missing ones are 0).
std::vector<int> numbers_of(std::string_view parameters) {
  std::vector<int> numbers;
  while (true) {
    const std::size_t end = parameters.find(';');
    const std::string_view part = parameters.substr(0, end);
    int value = 0;
    std::from_chars(part.data(), part.data() + part.size(), value);
    numbers.push_back(value);
    if (end == std::string_view::npos) break;
    parameters.remove_prefix(end + 1);
  }
  return numbers;
}

// Where the escape sequence at the front of s ends (one past it); 0 when
// more bytes are needed; npos when it is no answer.
std::size_t answer_end(std::string_view s) {
  if (s.size() < 2) return 0;
  if (s[1] == '[') {
    for (std::size_t i = 2; i < s.size() && i < longest_answer; ++i) {
      const auto c = static_cast<unsigned char>(s[i]);
      if (c >= 0x20 && c <= 0x3F) continue;  // parameters and intermediates
      if (c >= 0x40 && c <= 0x7E) return i + 1;
      return std::string_view::npos;
    }
    return s.size() >= longest_answer ? std::string_view::npos : 0;
  }
  if (s[1] == '_') {
    // An application program command, ended by ESC backslash or BEL.
    for (std::size_t i = 2; i < s.size() && i < longest_answer; ++i) {
      if (s[i] == '\a') return i + 1;
      if (s[i] == esc) {
        if (i + 1 >= s.size()) return 0;
        return s[i + 1] == '\\' ? i + 2 : std::string_view::npos;
      }
    }
    return s.size() >= longest_answer ? std::string_view::npos : 0;
  }
  return std::string_view::npos;
}

}  // namespace

void TerminalAnswerReader::push(std::string_view bytes) {
  pending_.append(bytes);
  scan(MoreBytes::MayCome);
}

void TerminalAnswerReader::finish() {
  scan(MoreBytes::WillNotCome);
  typed_ += pending_;
  pending_.clear();
}

void TerminalAnswerReader::scan(MoreBytes more) {
  std::size_t start = 0;
  while (start < pending_.size()) {
    const std::string_view rest = std::string_view(pending_).substr(start);
    if (rest[0] != esc) {
      typed_ += rest[0];
      ++start;
      continue;
    }
    const std::size_t end = answer_end(rest);
    if (end == 0) {
      if (more == MoreBytes::MayCome) break;
      typed_ += rest;  // cut off: the bytes were typed after all
      start = pending_.size();
      break;
    }
    if (end == std::string_view::npos) {
      typed_ += esc;  // a key sequence: the key parser reads it
      ++start;
      continue;
    }
    // A complete sequence that answers none of the queries is a key.
    if (!take_answer(rest.substr(0, end))) typed_ += rest.substr(0, end);
    start += end;
  }
  pending_.erase(0, start);
}

bool TerminalAnswerReader::take_answer(std::string_view answer) {
  if (answer[1] == '_') {
    // "ESC _ G i=31 ; OK ESC \": the kitty graphics protocol answers.
    std::string_view body = answer.substr(2);
    if (body.empty() || body[0] != 'G') return true;  // no key sends one
    body.remove_prefix(1);
    const std::size_t semicolon = body.find(';');
    if (semicolon == std::string_view::npos) return true;
    const std::string_view keys = body.substr(0, semicolon);
    std::string_view message = body.substr(semicolon + 1);
    while (!message.empty() &&
           (message.back() == '\\' || message.back() == esc || message.back() == '\a')) {
      message.remove_suffix(1);
    }
    if (keys.find("i=31") != std::string_view::npos && message == "OK") report_.kitty = true;
    return true;
  }
  const char final_byte = answer.back();
  std::string_view parameters = answer.substr(2, answer.size() - 3);
  if (final_byte == 'c' && !parameters.empty() && parameters[0] == '?') {
    // "ESC [ ? class ; feature ; ... c": feature 4 is sixel graphics.
    const std::vector<int> numbers = numbers_of(parameters.substr(1));
    for (std::size_t i = 1; i < numbers.size(); ++i) {
      if (numbers[i] == 4) report_.sixel = true;
    }
    report_.answered = true;
    if (++device_answers_ >= 2 && inside_tmux_) report_.passthrough = true;
    return true;
  }
  if (final_byte == 'y' && parameters.starts_with("?2026;")) {
    // "ESC [ ? 2026 ; state $ y": 1 (set) or 2 (reset) means known.
    const std::vector<int> numbers = numbers_of(parameters.substr(1));
    report_.synchronized = numbers.size() >= 2 && (numbers[1] == 1 || numbers[1] == 2);
    return true;
  }
  if (final_byte == 't') {
    const std::vector<int> numbers = numbers_of(parameters);
    if (numbers.size() != 3 || numbers[1] <= 0 || numbers[2] <= 0) return true;
    if (numbers[0] == 6) {  // "ESC [ 6 ; height ; width t": one cell
      report_.cell_height_px = numbers[1];
      report_.cell_width_px = numbers[2];
    } else if (numbers[0] == 4) {  // "ESC [ 4 ; height ; width t": the text area
      report_.area_height_px = numbers[1];
      report_.area_width_px = numbers[2];
    }
    return true;
  }
  return false;
}

CellPixels cell_pixels(const TerminalReport& report, int columns, int rows, int window_width_px,
                       int window_height_px) {
  if (report.cell_width_px > 0 && report.cell_height_px > 0) {
    return {report.cell_width_px, report.cell_height_px};
  }
  if (columns <= 0 || rows <= 0) return {};
  if (report.area_width_px > 0 && report.area_height_px > 0) {
    return {report.area_width_px / columns, report.area_height_px / rows};
  }
  // The kernel's pixel size may include a border around the cells; whole
  // cells of it are the cells.
  if (window_width_px > 0 && window_height_px > 0) {
    return {window_width_px / columns, window_height_px / rows};
  }
  return {};
}

TerminalReport probe_terminal(int fd, int timeout_ms, std::string& typed, bool inside_tmux) {
  TerminalAnswerReader reader;
  if (inside_tmux) {
    reader.set_inside_tmux();
    if (!write_whole(fd, tmux_outside_queries) || !write_whole(fd, tmux_own_query)) return {};
  } else if (!write_whole(fd, terminal_queries)) {
    return {};
  }
  using Steady = std::chrono::steady_clock;
  Steady::time_point end = Steady::now() + std::chrono::milliseconds(timeout_ms);
  bool shortened = false;
  int retries = passthrough_retries;
  while (!reader.complete()) {
    if (inside_tmux && reader.report().answered && !shortened) {
      // tmux answered: the terminal outside answers soon or not at all.
      end = std::min(end, Steady::now() + std::chrono::milliseconds(passthrough_wait_ms));
      shortened = true;
    }
    auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Steady::now()).count();
    if (left <= 0 && shortened && retries > 0) {
      // tmux may have kept the answer from outside for itself: ask again.
      --retries;
      if (!write_whole(fd, tmux_outside_queries)) break;
      end = Steady::now() + std::chrono::milliseconds(passthrough_wait_ms);
      left = passthrough_wait_ms;
    }
    if (left <= 0) break;
    pollfd entry{fd, POLLIN, 0};
    const int ready = ::poll(&entry, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) break;
    if (ready == 0) continue;  // the deadline decides: asked again or given up
    char bytes[512];
    const ssize_t n = ::read(fd, bytes, sizeof bytes);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    reader.push(std::string_view(bytes, static_cast<std::size_t>(n)));
  }
  reader.finish();
  typed += reader.typed();
  return reader.report();
}

}  // namespace vtx
