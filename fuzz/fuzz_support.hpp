// Helpers shared by the fuzz targets: reading typed values from the input,
// a fresh screen in mode 9, and the check that a failure is one of the
// errors an operation may raise.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "console/console.hpp"
#include "gfx/screen_mode.hpp"
#include "platform/headless/headless_host.hpp"
#include "runtime/error.hpp"
#include "runtime/run_context.hpp"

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

struct Screen {
  HeadlessHost host;
  std::unique_ptr<RunContext> context = std::make_unique<RunContext>(host.platform());
  Screen() { set_screen_mode(context->screen, context->console, 9); }
  GraphicsScreen& screen() { return context->screen; }
};

// Aborts (a finding) unless code is one of the allowed errors.
inline void expect_error_in(ErrorCode code, std::initializer_list<ErrorCode> allowed) {
  for (const ErrorCode a : allowed) {
    if (a == code) return;
  }
  std::abort();
}

inline void expect(bool condition) {
  if (!condition) std::abort();
}

}  // namespace vtx::fuzz
