// A window of another program, watched on an X connection of our own: it
// finds the window (or the root window), tells when it is gone, and reads
// its size. The window library draws into it; this connection only asks
// for the window's structure events, which any number of clients may,
// never for its keys or buttons.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vtx {

class GivenWindowWatch {
 public:
  // Requests the X server refuses because a window or drawable is gone
  // are noted (window_refused), not fatal; others are ignored. Call before
  // the window library starts, which then calls this handler from its own.
  static void note_refused_requests();
  // Whether such a request was refused since the watch opened.
  static bool window_refused();

  // Null (and why, one line without its end) when the display cannot be
  // opened or the window does not exist. window_id 0 means the root window.
  static std::unique_ptr<GivenWindowWatch> open(std::uint32_t window_id, std::string& why_not);
  ~GivenWindowWatch();
  GivenWindowWatch(const GivenWindowWatch&) = delete;
  GivenWindowWatch& operator=(const GivenWindowWatch&) = delete;

  std::uint32_t window() const { return window_; }
  // Reads the events that came; never waits. False once the window is gone
  // (destroyed, or the connection lost).
  bool still_there();
  // The connection's descriptor, readable when events came.
  int descriptor() const;
  // The window's size in pixels, as the last event read told it.
  int width_px() const { return width_px_; }
  int height_px() const { return height_px_; }
  // Whether the window is mapped (shown, when its parents are).
  bool mapped() const { return mapped_; }

 private:
  GivenWindowWatch(void* display, std::uint32_t window, int width_px, int height_px, bool mapped)
      : display_(display),
        window_(window),
        width_px_(width_px),
        height_px_(height_px),
        mapped_(mapped) {}

  void* display_;
  std::uint32_t window_;
  int width_px_;
  int height_px_;
  bool mapped_;
  bool gone_ = false;
};

}  // namespace vtx
