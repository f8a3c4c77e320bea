// Choosing how the window shows the picture.
#include "platform/sdl/renderer_choice.hpp"

namespace vtx {

Presenter choose_presenter(std::string_view render_driver_setting) {
  return render_driver_setting.empty() || render_driver_setting == "software"
             ? Presenter::WindowSurface
             : Presenter::Renderer;
}

}  // namespace vtx
