// The plainest way to show the programs' frames, as the reference beside
// the window's own cost: vortenix-auto's real frames drawn on the headless
// host, and at every frame the whole 640 x 350 picture converted and
// uploaded into a texture, scaled (nearest) by the window library's
// software renderer into the 4:3 rectangle and presented, 60 frames a
// second. With --still it draws frames only for its first second and then
// keeps presenting that picture the same way, as at a prompt.
//
//   vortenix-plain-presenter [--still]
#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "app/variant_profile.hpp"
#include "gfx/palette.hpp"
#include "platform/common/presentation_layout.hpp"
#include "platform/headless/headless_host.hpp"
#include "run/run_program.hpp"

namespace {

using Steady = std::chrono::steady_clock;
constexpr auto frame_time = std::chrono::nanoseconds(1'000'000'000 / 60);

class PlainPresenter final : public vtx::RunObserver {
 public:
  PlainPresenter(SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* texture,
                 vtx::HeadlessHost& host, bool still)
      : window_(window), renderer_(renderer), texture_(texture), host_(host), still_(still) {
    const auto& rgb = vtx::default_palette_rgb();
    for (std::size_t i = 0; i < colours_.size(); ++i) {
      colours_[i] =
          0xFF000000u | (std::uint32_t{rgb[i].r} << 16) | (std::uint32_t{rgb[i].g} << 8) | rgb[i].b;
    }
  }

  void frame_begins(std::uint64_t) override {}
  void frame_drawn(std::uint64_t frame) override {
    if (frame == 0) return;
    present();
    if (still_ && frame >= 60) {
      for (;;) present();
    }
  }

 private:
  void present() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      if (event.type == SDL_QUIT) std::exit(0);
    }
    const std::uint8_t* pixels = host_.live_pixels();
    for (std::size_t i = 0; i < argb_.size(); ++i) argb_[i] = colours_[pixels[i] & 15u];
    SDL_UpdateTexture(texture_, nullptr, argb_.data(), vtx::screen_width_px * 4);
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const vtx::PixelRect r = vtx::letterbox_rect(w, h);
    const SDL_Rect target{r.x, r.y, r.w, r.h};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
    next_ += frame_time;
    const auto now = Steady::now();
    if (next_ < now) next_ = now;
    std::this_thread::sleep_until(next_);
    (void)window_;
  }

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SDL_Texture* texture_;
  vtx::HeadlessHost& host_;
  bool still_;
  std::array<std::uint32_t, 16> colours_{};
  std::vector<std::uint32_t> argb_ = std::vector<std::uint32_t>(vtx::screen_pixel_count);
  Steady::time_point next_ = Steady::now();
};

}  // namespace

int main(int argc, char** argv) {
  const bool still = argc > 1 && std::string_view(argv[1]) == "--still";
  // The software renderer draws into the display system's own framebuffer,
  // not into an OpenGL texture drawn again in software.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Rect bounds{};
  std::optional<vtx::WindowSize> usable;
  if (SDL_GetDisplayUsableBounds(0, &bounds) == 0) usable = vtx::WindowSize{bounds.w, bounds.h};
  const vtx::WindowSize size = vtx::initial_window_size(usable);
  SDL_Window* window = SDL_CreateWindow("plain presenter", SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, size.w, size.h, SDL_WINDOW_SHOWN);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  SDL_Texture* texture =
      renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                   vtx::screen_width_px, vtx::screen_height_px)
               : nullptr;
  if (!texture) return 1;
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  vtx::HeadlessHost host;
  host.push_character(13, 0x1C);  // answers the start prompt
  PlainPresenter presenter(window, renderer, texture, host, still);
  return vtx::run_program(vtx::vortenix_auto_profile(), host.platform(), &presenter);
}
