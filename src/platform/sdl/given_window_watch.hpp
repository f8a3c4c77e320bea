// A window of another program, watched on an X connection of our own: it
// finds the window (or the root window) and tells when it is gone. The window library draws into
// it; this connection only asks for the window's structure events, which any number of clients may,
// never for its keys or buttons.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct SDL_Window;

namespace vtx {

class GivenWindowWatch {
 public:
  // Requests the X server refuses because a window or drawable is gone
  // are noted (window_refused), not fatal; others are ignored. Call before
  // the window library starts, which then calls this handler from its own.
  static void note_refused_requests();
  // Whether such a request was refused since the watch opened.
  static bool window_refused();
  // The window library asks for no structure events of a window it did not
  // make, so it would not know of its new size or its mapping: asks for them
  // on the library's connection too, keeping the events it asks for.
  static void pass_structure_events(SDL_Window* window);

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
  // The window library marks a window it takes over as its own (a name in
  // UTF-8 beside the one it has, a drop target): call before it takes the
  // window, and the marks the window did not have are taken away again.
  void note_marks();
  void remove_new_marks();
  // The connection's descriptor, readable when events came.
  int descriptor() const;

 private:
  GivenWindowWatch(void* display, std::uint32_t window) : display_(display), window_(window) {}

  void* display_;
  std::uint32_t window_;
  bool gone_ = false;
  // The marks, and whether the window had each before.
  static constexpr const char* marks[] = {"_NET_WM_NAME", "XdndAware"};
  bool had_mark_[2] = {true, true};
};

}  // namespace vtx
