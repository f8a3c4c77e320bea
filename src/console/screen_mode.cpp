// The mode switch and the clearing of the screen.
#include "console/screen_mode.hpp"

#include "runtime/error.hpp"

namespace vtx {

void set_screen_mode(GraphicsScreen& screen, Console& console, std::int16_t mode) {
  DrawingState& state = screen.state;
  // Set before the mode is checked, so it stays set after a rejected mode and after a switch to
  // the mode already in force.
  state.screen_used = true;
  if (mode < 0 || mode > 255 || mode != 9) raise_fatal_error(ErrorCode::IllegalFunctionCall);
  if (state.mode == 9) return;
  state.mode = 9;
  screen.canvas.store_span(0, screen.canvas.pixels.size(), 0);
  state.palette = default_palette();
  console.take_mode_geometry(ModeChange::Switched);
  // The viewport is reset before the pen is placed, so that the centre is taken from the new
  // viewport and not from the old one.
  state.viewport = Viewport{};
  state.pen = state.viewport_centre();
  state.pen_commands.reset();
  state.circle_aspect = circle_aspect_256;
  state.drawing_colour = foreground_colour;
}

void clear_screen(GraphicsScreen& screen, Console& console, std::int16_t which) {
  DrawingState& state = screen.state;
  state.screen_used = true;
  switch (which) {
    case -1:
    case 0:
    case 1:
      // The whole picture is cleared whatever the viewport; viewport and palette stay as they are,
      // and the pen goes to the centre of the viewport in force.
      screen.canvas.store_span(0, screen.canvas.pixels.size(), background_colour);
      state.pen = state.viewport_centre();
      state.pen_commands.reset();
      state.drawing_colour = foreground_colour;
      console.after_clear();
      return;
    case 2: {
      // Text rows count from 1 and are 14 pixels high: scroll rows 2 to 24 clear the pixel rows 14
      // to 335.
      const int first_row_px = (console.scroll_top - 1) * 14;
      const int end_row_px = console.scroll_bottom * 14;
      for (int y = first_row_px; y < end_row_px; ++y) {
        screen.canvas.fill_span(0, y, screen_width_px, background_colour);
      }
      console.cursor_row = console.scroll_top;
      console.cursor_column = 1;
      return;
    }
    default:
      raise_fatal_error(ErrorCode::IllegalFunctionCall);
  }
}

}  // namespace vtx
