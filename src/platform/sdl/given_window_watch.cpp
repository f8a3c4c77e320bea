// Watching a window of another program.
#include "platform/sdl/given_window_watch.hpp"

#include <X11/Xlib.h>

#include <atomic>

namespace vtx {

namespace {

Display* display_of(void* display) {
  return static_cast<Display*>(display);
}

// Set by the X library's error handler, which may run on any thread that
// makes X requests.
std::atomic<bool> refused{false};

extern "C" int note_refusal(Display*, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable) refused.store(true);
  return 0;
}

}  // namespace

void GivenWindowWatch::note_refused_requests() {
  XSetErrorHandler(note_refusal);
}

bool GivenWindowWatch::window_refused() {
  return refused.load();
}

std::unique_ptr<GivenWindowWatch> GivenWindowWatch::open(std::uint32_t window_id,
                                                         std::string& why_not) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    why_not = "the X display cannot be opened";
    return nullptr;
  }
  Window window = window_id == 0 ? DefaultRootWindow(display) : Window{window_id};
  // Asking for the window's structure events is also the check that it
  // exists: a window that does not makes the server refuse the request,
  // which XGetWindowAttributes after it sees.
  XWindowAttributes attributes{};
  const Status found = XGetWindowAttributes(display, window, &attributes);
  if (!found) {
    XCloseDisplay(display);
    why_not = "the window " + std::to_string(window_id) + " does not exist on the display";
    return nullptr;
  }
  XSelectInput(display, window, StructureNotifyMask);
  XSync(display, False);
  refused.store(false);
  return std::unique_ptr<GivenWindowWatch>(
      new GivenWindowWatch(display, static_cast<std::uint32_t>(window), attributes.width,
                           attributes.height, attributes.map_state != IsUnmapped));
}

GivenWindowWatch::~GivenWindowWatch() {
  XCloseDisplay(display_of(display_));
}

int GivenWindowWatch::descriptor() const {
  return ConnectionNumber(display_of(display_));
}

bool GivenWindowWatch::still_there() {
  Display* display = display_of(display_);
  while (!gone_ && XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == DestroyNotify && event.xdestroywindow.window == Window{window_}) {
      gone_ = true;
    } else if (event.type == ConfigureNotify && event.xconfigure.window == Window{window_}) {
      width_px_ = event.xconfigure.width;
      height_px_ = event.xconfigure.height;
    } else if (event.type == MapNotify && event.xmap.window == Window{window_}) {
      mapped_ = true;
    } else if (event.type == UnmapNotify && event.xunmap.window == Window{window_}) {
      mapped_ = false;
    }
  }
  return !gone_;
}

}  // namespace vtx
