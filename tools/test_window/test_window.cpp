// A window made by another program, for the tests of drawing into a given
// window: opens a plain X window of the size asked for (default 400 x 300),
// prints its number on standard output and keeps it until it is killed.
// Usage: vortenix-test-window [WIDTH HEIGHT]
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const unsigned width = argc > 2 ? static_cast<unsigned>(std::atoi(argv[1])) : 400;
  const unsigned height = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 300;
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fputs("vortenix-test-window: the X display cannot be opened\n", stderr);
    return 1;
  }
  const int screen = DefaultScreen(display);
  // White, so that a picture drawn into it shows apart from the window.
  const Window window =
      XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width, height, 0,
                          BlackPixel(display, screen), WhitePixel(display, screen));
  XStoreName(display, window, "vortenix-test-window");
  XMapWindow(display, window);
  XSync(display, False);
  std::printf("%lu\n", static_cast<unsigned long>(window));
  std::fflush(stdout);
  for (;;) pause();
}
