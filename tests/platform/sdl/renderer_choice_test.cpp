// The window's choice of how to show the picture: its own surface unless
// SDL_RENDER_DRIVER names a renderer other than the software one.
#include "platform/sdl/renderer_choice.hpp"

#include <gtest/gtest.h>

namespace vtx {
namespace {

TEST(SdlRendererChoice, ARendererOnlyWhenOneIsNamed) {
  const struct {
    const char* render_driver;
    Presenter expected;
  } cases[] = {
      {"", Presenter::WindowSurface},  {"software", Presenter::WindowSurface},
      {"opengl", Presenter::Renderer}, {"opengles2", Presenter::Renderer},
      {"vulkan", Presenter::Renderer},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(choose_presenter(c.render_driver), c.expected)
        << "SDL_RENDER_DRIVER=" << c.render_driver;
  }
}

}  // namespace
}  // namespace vtx
