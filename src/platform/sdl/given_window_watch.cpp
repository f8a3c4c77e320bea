// Watching a window of another program.
#include "platform/sdl/given_window_watch.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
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

void GivenWindowWatch::pass_structure_events(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, info.info.x11.window, &attributes)) return;
  XSelectInput(display, info.info.x11.window, attributes.your_event_mask | StructureNotifyMask);
  // Every request of the library's so far, its marks on the window among
  // them, has reached the server when this returns.
  XSync(display, False);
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
      new GivenWindowWatch(display, static_cast<std::uint32_t>(window)));
}

void GivenWindowWatch::note_marks() {
  Display* display = display_of(display_);
  int count = 0;
  Atom* properties = XListProperties(display, Window{window_}, &count);
  for (std::size_t i = 0; i < std::size(marks); ++i) {
    const Atom mark = XInternAtom(display, marks[i], False);
    had_mark_[i] = false;
    for (int p = 0; p < count; ++p) {
      if (properties[p] == mark) had_mark_[i] = true;
    }
  }
  if (properties) XFree(properties);
}

void GivenWindowWatch::remove_new_marks() {
  Display* display = display_of(display_);
  for (std::size_t i = 0; i < std::size(marks); ++i) {
    if (!had_mark_[i])
      XDeleteProperty(display, Window{window_}, XInternAtom(display, marks[i], False));
  }
  XFlush(display);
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
    }
  }
  return !gone_;
}

}  // namespace vtx
