// How the window shows the picture, decided before anything is made for it
// (making an OpenGL renderer only to learn that a software rasteriser draws
// it costs tens of megabytes and a context thrown away). The window's own
// surface, filled by the project's scaler with only the rows that changed
// and pushed to the display as that band alone, costs least wherever the
// display system gives the window a framebuffer (X11); a renderer is made
// only when SDL_RENDER_DRIVER names one other than "software", or when the
// window has no surface of its own. Plain string tests, no window library.
#pragma once

#include <cstdint>
#include <string_view>

namespace vtx {

enum class Presenter : std::uint8_t {
  WindowSurface,  // the window's own surface, scaled and pushed here
  Renderer,       // an SDL renderer (OpenGL, OpenGL ES, ...)
};

// render_driver_setting: the value of SDL_RENDER_DRIVER, empty when unset.
Presenter choose_presenter(std::string_view render_driver_setting);

}  // namespace vtx
