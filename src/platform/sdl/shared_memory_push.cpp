// The window's push through shared memory on an X connection of our own.
#include "platform/sdl/shared_memory_push.hpp"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>

#include <bit>
#include <chrono>
#include <cstdint>

namespace vtx {

namespace {

// The server's refusals of our connection's requests (the shared memory by
// a server that cannot reach it, the window destroyed from outside) are
// noted here and never end the process, while those of every other
// connection go on to the handler that was there before. One push at a
// time; set and read only on the thread that owns the window, which is
// the one that reads our connection.
Display* own_display = nullptr;
bool own_refused = false;
XErrorHandler passed_on = nullptr;

extern "C" int note_own_refusal(Display* display, XErrorEvent* error) {
  if (display != nullptr && display == own_display) {
    own_refused = true;
    return 0;
  }
  return passed_on ? passed_on(display, error) : 0;
}

// Whether any request display made so far was refused: waits for the
// server's answers to all of them.
bool refused_so_far(Display* display) {
  XSync(display, False);
  return own_refused;
}

}  // namespace

struct SharedMemoryPush::Connection {
  Display* display = nullptr;
  Window window = 0;
  Visual* visual = nullptr;
  int depth = 0;
  GC gc = nullptr;
  int completion = 0;  // the event type that says a push was read
  XShmSegmentInfo segment{};
  XImage* image = nullptr;
  bool noting = false;  // the refusals of display are noted

  Connection() = default;
  ~Connection() {
    if (gc) XFreeGC(display, gc);
    // Closing waits for the server's last answers, refusals among them.
    if (display) XCloseDisplay(display);
    if (!noting) return;
    const XErrorHandler current = XSetErrorHandler(passed_on);
    // A handler set since ours (which passes on what is not ours) stays.
    if (current != note_own_refusal) XSetErrorHandler(current);
    own_display = nullptr;
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // From now on the refusals of display's requests are noted; false when
  // another push notes its own already.
  bool note_refusals() {
    if (own_display) return false;
    XSync(display, False);
    own_display = display;
    own_refused = false;
    passed_on = XSetErrorHandler(note_own_refusal);
    noting = true;
    return true;
  }
};

namespace {

// Shared memory needs a server on this machine: a connection through a
// local socket (a server reached through the network, or a forwarded
// display, refuses the memory anyway).
bool local_connection(Display* display) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (getsockname(ConnectionNumber(display), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return false;
  }
  return address.ss_family == AF_UNIX;
}

// The colours are four 8-bit channels, red in the third byte (counting
// from the lowest), green in the second, blue in the first. The window
// library makes its windows with a DirectColor visual where the server has
// one (for gamma ramps), whose colour map it fills with each channel's
// values unchanged: its pixels mean what TrueColor's do.
bool visual_fits(const Visual* visual, int depth) {
  return (visual->c_class == TrueColor || visual->c_class == DirectColor) &&
         (depth == 24 || depth == 32) && visual->red_mask == 0xFF0000u &&
         visual->green_mask == 0xFF00u && visual->blue_mask == 0xFFu;
}

// How long a push may go unread before the image is drawn into anyway
// (only a server stuck or gone takes so long).
constexpr auto longest_read = std::chrono::milliseconds(100);

}  // namespace

SharedMemoryPush::SharedMemoryPush(std::unique_ptr<Connection> connection)
    : x_(std::move(connection)) {}

std::unique_ptr<SharedMemoryPush> SharedMemoryPush::open(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return nullptr;
  }
  auto x = std::make_unique<Connection>();
  x->display = XOpenDisplay(DisplayString(info.info.x11.display));
  if (!x->display || !local_connection(x->display) || !XShmQueryExtension(x->display)) {
    return nullptr;
  }
  x->window = info.info.x11.window;
  if (!x->note_refusals()) return nullptr;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(x->display, x->window, &attributes) || refused_so_far(x->display) ||
      !visual_fits(attributes.visual, attributes.depth)) {
    return nullptr;
  }
  x->visual = attributes.visual;
  x->depth = attributes.depth;
  x->gc = XCreateGC(x->display, x->window, 0, nullptr);
  if (refused_so_far(x->display)) return nullptr;
  x->completion = XShmGetEventBase(x->display) + ShmCompletion;
  int width = 0;
  int height = 0;
  SDL_GetWindowSizeInPixels(window, &width, &height);
  std::unique_ptr<SharedMemoryPush> push(new SharedMemoryPush(std::move(x)));
  if (!push->surface_for(width, height)) return nullptr;
  return push;
}

SharedMemoryPush::~SharedMemoryPush() {
  free_image();
}

bool SharedMemoryPush::make_image(int width, int height) {
  Connection& x = *x_;
  XShmSegmentInfo& segment = x.segment;
  segment = XShmSegmentInfo{};
  XImage* image =
      XShmCreateImage(x.display, x.visual, static_cast<unsigned>(x.depth), ZPixmap, nullptr,
                      &segment, static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (!image) return false;
  const int native_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  if (image->bits_per_pixel != 32 || image->byte_order != native_order) {
    XDestroyImage(image);
    return false;
  }
  const auto bytes =
      static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(height);
  segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (segment.shmid < 0) {
    XDestroyImage(image);
    return false;
  }
  segment.shmaddr = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
  // shmat's failure is the address -1.
  const bool mapped = reinterpret_cast<std::intptr_t>(segment.shmaddr) != -1;
  bool attached = false;
  if (mapped) {
    segment.readOnly = False;
    attached = XShmAttach(x.display, &segment) && !refused_so_far(x.display);
  }
  // Once the server holds the memory too (or never will), it goes when the
  // last of the two lets go of it: an ending without cleaning up, a crash
  // among them, leaves nothing behind.
  shmctl(segment.shmid, IPC_RMID, nullptr);
  if (!attached) {
    if (mapped) shmdt(segment.shmaddr);
    XDestroyImage(image);
    return false;
  }
  image->data = segment.shmaddr;
  x.image = image;
  surface_ = SDL_CreateRGBSurfaceWithFormatFrom(
      image->data, width, height, 32, image->bytes_per_line,
      x.depth == 32 ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888);
  if (!surface_) {
    free_image();
    return false;
  }
  return true;
}

void SharedMemoryPush::free_image() {
  Connection& x = *x_;
  if (surface_) SDL_FreeSurface(surface_);
  surface_ = nullptr;
  if (!x.image) return;
  // The server lets go of the memory after the pushes sent before.
  XShmDetach(x.display, &x.segment);
  XFlush(x.display);
  shmdt(x.segment.shmaddr);
  x.image->data = nullptr;  // not the image's to free
  XDestroyImage(x.image);
  x.image = nullptr;
  unread_ = false;
}

SDL_Surface* SharedMemoryPush::surface_for(int width, int height) {
  if (surface_ && surface_->w == width && surface_->h == height) return surface_;
  free_image();
  if (width <= 0 || height <= 0 || !make_image(width, height)) return nullptr;
  return surface_;
}

void SharedMemoryPush::take_events() {
  Display* display = x_->display;
  // One read of what came; then only what that read brought.
  for (int queued = XEventsQueued(display, QueuedAfterReading); queued > 0;
       queued = XEventsQueued(display, QueuedAlready)) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == x_->completion && event.xany.serial >= last_request_) unread_ = false;
  }
}

void SharedMemoryPush::wait_until_read() {
  if (!unread_) return;
  take_events();
  const auto deadline = std::chrono::steady_clock::now() + longest_read;
  // A refused push is never read.
  while (unread_ && !own_refused) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd ready{ConnectionNumber(x_->display), POLLIN, 0};
    poll(&ready, 1, static_cast<int>(left.count()));
    take_events();
  }
  unread_ = false;
}

bool SharedMemoryPush::refused() const {
  return x_->noting && own_refused;
}

void SharedMemoryPush::push(const SDL_Rect* rects, int count) {
  Connection& x = *x_;
  if (!x.image || count <= 0) return;
  for (int i = 0; i < count; ++i) {
    const SDL_Rect& r = rects[i];
    // The server handles one connection's requests in order: once it says
    // it has read the last piece, it has read them all.
    const bool last = i + 1 == count;
    if (last) last_request_ = NextRequest(x.display);
    XShmPutImage(x.display, x.window, x.gc, x.image, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
                 static_cast<unsigned>(r.h), last ? True : False);
  }
  unread_ = true;
  XFlush(x.display);
}

}  // namespace vtx
