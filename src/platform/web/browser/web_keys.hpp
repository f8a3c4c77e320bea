// The page's key sources: the user's keys, which the page's key events put
// into a buffer while the program waits, and a scripted run's keys on the
// headless host. Both give the page its turn when a poll finds no key.
#pragma once

#include <array>
#include <cstddef>

#include "platform/headless/headless_host.hpp"
#include "platform/web/browser/page_loop.hpp"
#include "runtime/host.hpp"

namespace vtx {

class WebKeys final : public KeySource {
 public:
  // Keys beyond this many waiting are dropped, as a full PC buffer does.
  static constexpr std::size_t capacity = 15;

  explicit WebKeys(PageLoop& loop) : loop_(loop) {}

  // From the page's key events; false when the buffer is full.
  bool push(KeyEvent key);

  KeyState key_state() override;
  std::optional<KeyEvent> wait_key() override;
  void flush() override { count_ = 0; }
  int stop_exit_status() const override { return 0; }

 private:
  PageLoop& loop_;
  std::array<KeyEvent, capacity> ring_{};
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

class ScriptedPageKeys final : public KeySource {
 public:
  ScriptedPageKeys(HeadlessHost& host, PageLoop& loop) : host_(host), loop_(loop) {}

  KeyState key_state() override;
  std::optional<KeyEvent> wait_key() override { return host_.wait_key(); }
  void flush() override { host_.flush(); }
  int stop_exit_status() const override { return host_.stop_exit_status(); }

 private:
  HeadlessHost& host_;
  PageLoop& loop_;
};

}  // namespace vtx
