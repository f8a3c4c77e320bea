// Test helpers: keys by name; a key source that hands keys over in bursts,
// as a typist does, so that the editor sees "no key waiting" between the
// bursts; and the comparison of text cells with what draw_glyph draws.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "console/console.hpp"
#include "gfx/graphics_screen.hpp"
#include "runtime/host.hpp"
#include "runtime/key_event.hpp"
#include "support/picture_fixture.hpp"

namespace vtx::test {

using Keys = std::vector<KeyEvent>;

inline KeyEvent ch(std::uint8_t code) {
  return KeyEvent{code, 0};
}
inline KeyEvent ctrl(char letter) {
  return KeyEvent{static_cast<std::uint8_t>(letter - 'A' + 1), 0};
}
inline KeyEvent ext(std::uint8_t scan) {
  return KeyEvent{0, scan};
}

inline const KeyEvent enter{13, 0x1C};
inline const KeyEvent backspace{8, 0x0E};
inline const KeyEvent tab{9, 0x0F};
inline const KeyEvent esc{27, 0x01};
inline const KeyEvent ctrl_break{0, 0};
inline const KeyEvent f1 = ext(0x3B);
inline const KeyEvent up = ext(0x48);
inline const KeyEvent left = ext(0x4B);
inline const KeyEvent right = ext(0x4D);
inline const KeyEvent home = ext(0x47);
inline const KeyEvent end = ext(0x4F);
inline const KeyEvent ins = ext(0x52);
inline const KeyEvent del = ext(0x53);
inline const KeyEvent ctrl_left = ext(0x73);
inline const KeyEvent ctrl_right = ext(0x74);
inline const KeyEvent ctrl_end = ext(0x75);
inline const KeyEvent alt_backspace = ext(0x0E);

inline Keys text(std::string_view s) {
  Keys keys;
  for (const char c : s) keys.push_back(ch(static_cast<std::uint8_t>(c)));
  return keys;
}

inline Keys operator+(Keys a, const Keys& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
inline Keys operator+(Keys a, KeyEvent b) {
  a.push_back(b);
  return a;
}
inline Keys operator+(KeyEvent a, const Keys& b) {
  return Keys{a} + b;
}

// Keys in bursts: the keys of one burst all wait in the buffer at once; the
// next burst comes only when the program waits for a key.
class BurstKeys final : public KeySource {
 public:
  void burst(const Keys& keys) { bursts_.emplace_back(keys.begin(), keys.end()); }
  // One burst per key: a slow typist.
  void paced(const Keys& keys) {
    for (const KeyEvent& k : keys) burst({k});
  }
  // Called each time the program waits with no key in the buffer, before
  // the next burst arrives.
  std::function<void()> on_wait;

  std::size_t waiting() const { return current_.size(); }
  std::size_t waits() const { return waits_; }

  KeyState key_state() override { return current_.empty() ? KeyState::Empty : KeyState::Waiting; }
  std::optional<KeyEvent> wait_key() override {
    if (current_.empty()) {
      ++waits_;
      if (on_wait) on_wait();
      if (bursts_.empty()) return std::nullopt;
      current_ = std::move(bursts_.front());
      bursts_.pop_front();
    }
    const KeyEvent k = current_.front();
    current_.pop_front();
    return k;
  }
  void flush() override { current_.clear(); }
  int stop_exit_status() const override { return 3; }

 private:
  std::deque<std::deque<KeyEvent>> bursts_;
  std::deque<KeyEvent> current_;
  std::size_t waits_ = 0;
};

// The pixels of one text cell, row and column from 1.
inline std::vector<std::uint8_t> cell_pixels(const GraphicsScreen& screen, int row, int column) {
  std::vector<std::uint8_t> out;
  for (int y = 0; y < 14; ++y) {
    for (int x = 0; x < 8; ++x)
      out.push_back(screen.canvas.read_pixel((column - 1) * 8 + x, (row - 1) * 14 + y));
  }
  return out;
}

// Checks that the cells from (row, column) on show the glyphs of bytes, as
// Console::draw_glyph draws them.
inline ::testing::AssertionResult shows_text(const GraphicsScreen& screen, int row, int column,
                                             std::string_view bytes) {
  PictureFixture reference(ScreenStart::TextMode);
  Console& console = reference.console();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int c = column + static_cast<int>(i);
    console.draw_glyph(row, c, static_cast<std::uint8_t>(bytes[i]));
    if (cell_pixels(screen, row, c) != cell_pixels(reference.screen(), row, c)) {
      return ::testing::AssertionFailure()
             << "cell " << row << "," << c << " does not show byte " << int(std::uint8_t(bytes[i]));
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace vtx::test
