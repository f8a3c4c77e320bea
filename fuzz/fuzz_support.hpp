// Helpers shared by the fuzz targets: reading typed values from the input,
// one picture in mode 9 reused (and reset) by every run, and the checks
// that end a run as a finding.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "console/console.hpp"
#include "console/screen_mode.hpp"
#include "gfx/graphics_screen.hpp"
#include "platform/headless/headless_host.hpp"
#include "runtime/error.hpp"

namespace vtx::fuzz {

// Reads fixed-size values from the front of the input; zeros once it runs out.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  template <typename T>
  T take() {
    T value{};
    const std::size_t n = size_ < sizeof(T) ? size_ : sizeof(T);
    std::memcpy(&value, data_, n);
    data_ += n;
    size_ -= n;
    return value;
  }
  bool take_bool() { return (take<std::uint8_t>() & 1u) != 0; }
  // A value in 0..count-1 (count > 0).
  unsigned take_below(unsigned count) { return take<std::uint16_t>() % count; }
  // Up to max bytes of the rest of the input.
  std::string_view take_bytes(std::size_t max) {
    const std::size_t n = size_ < max ? size_ : max;
    const std::string_view bytes(reinterpret_cast<const char*>(data_), n);
    skip(n);
    return bytes;
  }
  std::size_t left() const { return size_; }
  const std::uint8_t* rest() const { return data_; }
  void skip(std::size_t n) {
    n = n < size_ ? n : size_;
    data_ += n;
    size_ -= n;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

// Ends the run as a finding unless condition holds, naming the check.
inline void expect(bool condition, const char* file = __builtin_FILE(),
                   int line = __builtin_LINE()) {
  if (condition) return;
  std::fprintf(stderr, "check failed at %s:%d\n", file, line);
  std::abort();
}

// Ends the run as a finding unless code is one of the allowed errors.
inline void expect_error_in(ErrorCode code, std::initializer_list<ErrorCode> allowed) {
  for (const ErrorCode a : allowed) {
    if (a == code) return;
  }
  std::abort();
}

// The picture every run of a target draws on. Making a screen costs a
// 224 KB allocation; one is made per process and put back into the state
// right after the mode switch for each run.
inline GraphicsScreen& fresh_screen() {
  static GraphicsScreen* const screen = new GraphicsScreen;
  static HeadlessHost* const host = new HeadlessHost;
  static Console* const console = new Console(screen->canvas, *host);
  screen->state.mode = 0;
  screen->state.first_slot.reset();
  screen->state.second_slot.reset();
  set_screen_mode(*screen, *console, 9);
  return *screen;
}

// True when all count bytes have the value; reads eight at a time.
inline bool all_bytes_are(const std::uint8_t* bytes, std::size_t count, std::uint8_t value) {
  const std::uint64_t pattern = 0x0101010101010101ull * value;
  std::uint64_t difference = 0;
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i, sizeof word);
    difference |= word ^ pattern;
  }
  for (; i < count; ++i) difference |= bytes[i] ^ value;
  return difference == 0;
}

inline bool all_pixels_are(const GraphicsScreen& screen, std::uint8_t colour) {
  return all_bytes_are(screen.canvas.pixels.data(), screen.canvas.pixels.size(), colour);
}

// True when every pixel holds a colour 0..15.
inline bool all_pixels_are_colours(const GraphicsScreen& screen) {
  std::uint64_t high_bits = 0;
  for (std::size_t i = 0; i + 8 <= screen.canvas.pixels.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, &screen.canvas.pixels[i], sizeof word);
    high_bits |= word;
  }
  return (high_bits & 0xF0F0F0F0F0F0F0F0ull) == 0;
}

// Paints the picture with a few colours in random rectangles (from the
// input), so that regions and borders form.
inline void random_picture(GraphicsScreen& screen, Input& in, unsigned colours) {
  const unsigned rectangles = in.take<std::uint8_t>() % 24u;
  for (unsigned i = 0; i < rectangles; ++i) {
    const int x = in.take_below(screen_width_px);
    const int y = in.take_below(screen_height_px);
    const int w = 1 + static_cast<int>(in.take_below(screen_width_px - static_cast<unsigned>(x)));
    const int h = 1 + static_cast<int>(in.take_below(screen_height_px - static_cast<unsigned>(y)));
    const auto colour = static_cast<Colour>(in.take<std::uint8_t>() % colours);
    const bool outline = in.take_bool();
    for (int row = y; row < y + h; ++row) {
      if (outline && row != y && row != y + h - 1) {
        screen.canvas.plot_pixel(x, row, colour);
        screen.canvas.plot_pixel(x + w - 1, row, colour);
      } else {
        screen.canvas.fill_span(x, row, w, colour);
      }
    }
  }
}

}  // namespace vtx::fuzz
