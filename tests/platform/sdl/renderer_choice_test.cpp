// The window's choice of renderer: SDL's software renderer in place of
// OpenGL that rasterises on the CPU, unless SDL_RENDER_DRIVER names one.
#include "platform/sdl/renderer_choice.hpp"

#include <gtest/gtest.h>

namespace vtx {
namespace {

TEST(SdlRendererChoice, SoftwareRendererReplacesOpenGlDrawnOnTheCpuOnly) {
  const struct {
    const char* renderer_name;
    const char* gl_renderer;
    const char* render_driver;
    RendererChoice expected;
  } cases[] = {
      {"opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", "", RendererChoice::SoftwareRenderer},
      {"opengles2", "llvmpipe (LLVM 15.0.6, 256 bits)", "", RendererChoice::SoftwareRenderer},
      {"opengl", "softpipe", "", RendererChoice::SoftwareRenderer},
      {"opengl", "Mesa X11 SWRAST", "", RendererChoice::SoftwareRenderer},
      {"opengl", "Software Rasterizer (swrast)", "", RendererChoice::SoftwareRenderer},
      // A GPU's OpenGL stays, as does one whose name is not known.
      {"opengl", "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)", "",
       RendererChoice::KeepRenderer},
      {"opengl", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "", RendererChoice::KeepRenderer},
      {"opengl", "", "", RendererChoice::KeepRenderer},
      // Renderers that do not draw through OpenGL stay whatever the string.
      {"software", "", "", RendererChoice::KeepRenderer},
      {"vulkan", "llvmpipe", "", RendererChoice::KeepRenderer},
      {"direct3d11", "", "", RendererChoice::KeepRenderer},
      // The user's SDL_RENDER_DRIVER is respected, even for llvmpipe.
      {"opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", "opengl", RendererChoice::KeepRenderer},
      {"opengles2", "llvmpipe", "opengles2", RendererChoice::KeepRenderer},
      {"software", "", "software", RendererChoice::KeepRenderer},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(choose_renderer(c.renderer_name, c.gl_renderer, c.render_driver), c.expected)
        << c.renderer_name << " / " << c.gl_renderer << " / SDL_RENDER_DRIVER=" << c.render_driver;
  }
}

}  // namespace
}  // namespace vtx
