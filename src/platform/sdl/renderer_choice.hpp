// Which SDL renderer shows the picture. SDL takes an "accelerated" OpenGL
// renderer when one opens, even when that OpenGL is itself a software
// rasteriser (Mesa's llvmpipe, softpipe or swrast, the only OpenGL on a
// machine without a GPU). There SDL's own software renderer draws the same
// sharp 4:3 picture for less CPU a presented frame, so the window takes it
// instead, unless the user chose a renderer through SDL_RENDER_DRIVER.
// Plain string tests, no window library.
#pragma once

#include <cstdint>
#include <string_view>

namespace vtx {

enum class RendererChoice : std::uint8_t {
  KeepRenderer,      // the renderer SDL made
  SoftwareRenderer,  // SDL's software renderer in its place
};

// renderer_name: SDL's name of the renderer made ("opengl", "opengles2",
// "software", ...); gl_renderer: OpenGL's GL_RENDERER string when the
// renderer draws through OpenGL, else empty; render_driver_setting: the
// value of SDL_RENDER_DRIVER, empty when unset.
RendererChoice choose_renderer(std::string_view renderer_name, std::string_view gl_renderer,
                               std::string_view render_driver_setting);

// Whether SDL's renderer named renderer_name draws through OpenGL (so that
// GL_RENDERER names what does the drawing).
bool draws_through_opengl(std::string_view renderer_name);

}  // namespace vtx
