// Turns the bytes a terminal sends for key presses (xterm and tmux forms)
// into KeyEvents in the PC keyboard convention. Pure: bytes and times in,
// keys out, so that it tests without a terminal.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "runtime/key_event.hpp"

namespace vtx {

// Whether more bytes may still come for an unfinished sequence.
enum class EscapeWait : std::uint8_t {
  Running,  // they may: an unfinished sequence waits
  Over,     // they will not: an unfinished sequence is decided now
};

class KeyParser {
 public:
  // How long a lone ESC (or ESC and one more byte) waits for the rest of a
  // sequence before it counts as the Esc key (or Alt with that key).
  static constexpr std::int64_t escape_wait_ms = 50;

  // Adds bytes that arrived at now_ms; appends every key they complete.
  void push(std::string_view bytes, std::int64_t now_ms, std::vector<KeyEvent>& out);
  // Decides what an unfinished sequence is once its wait is over at now_ms.
  void expire(std::int64_t now_ms, std::vector<KeyEvent>& out);
  // When expire has something to decide, else empty.
  std::optional<std::int64_t> deadline() const;

 private:
  void parse(std::vector<KeyEvent>& out, EscapeWait wait);

  static constexpr std::size_t max_pending = 32;
  std::array<char, max_pending> pending_{};
  std::size_t length_ = 0;
  std::int64_t started_ms_ = 0;  // arrival of the first pending byte
};

}  // namespace vtx
