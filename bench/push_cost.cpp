// What pushing pieces of a window's own surface costs the display: a 1352
// x 1014 window (the window's size under the benchmark's Xvfb) that, 60
// times a second, changes count rectangles of width x height pixels of its
// surface and pushes exactly those with SDL_UpdateWindowSurfaceRects, the
// way the picture's window pushes its changes. bench/push_cost.sh runs it
// for several counts and areas and reads the X server's CPU, from which
// the display's cost a request and a pixel follow.
//
//   vortenix-push-cost COUNT WIDTH HEIGHT
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int window_w = 1352;
constexpr int window_h = 1014;

int number(const char* text) {
  const int value = std::atoi(text);
  return value > 0 ? value : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const int count = std::min(number(argv[1]), 1024);
  const int width = std::min(number(argv[2]), window_w);
  const int height = std::min(number(argv[3]), window_h);
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("push cost", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        window_w, window_h, SDL_WINDOW_SHOWN);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!surface || surface->format->BytesPerPixel != 4) return 1;
  // The rectangles on a grid, apart from each other (as the picture's
  // changes are), wrapping over the window when they do not fit.
  std::vector<SDL_Rect> rects(static_cast<std::size_t>(count));
  const int across = std::max(1, window_w / (width + 8));
  const int down = std::max(1, window_h / (height + 8));
  for (int i = 0; i < count; ++i) {
    const int cell = i % (across * down);
    rects[static_cast<std::size_t>(i)] =
        SDL_Rect{(cell % across) * (width + 8), (cell / across) * (height + 8), width, height};
  }
  using Steady = std::chrono::steady_clock;
  constexpr auto frame_time = std::chrono::nanoseconds(1'000'000'000 / 60);
  auto next = Steady::now();
  for (std::uint32_t frame = 0;; ++frame) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      if (event.type == SDL_QUIT) return 0;
    }
    const std::uint32_t colour = (frame & 1u) != 0 ? 0x00FF8040u : 0x002040FFu;
    for (const SDL_Rect& r : rects) {
      for (int y = r.y; y < r.y + r.h; ++y) {
        auto* row =
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                             static_cast<std::ptrdiff_t>(y) * surface->pitch) +
            r.x;
        std::fill_n(row, r.w, colour);
      }
    }
    SDL_UpdateWindowSurfaceRects(window, rects.data(), count);
    next += frame_time;
    const auto now = Steady::now();
    if (next < now) next = now;
    std::this_thread::sleep_until(next);
  }
}
