// The calls from the program into the page's script (web/page.js), which
// the module gets as Module.page. Only the browser build has them.
#pragma once

#include <cstdint>

namespace vtx::page {

// The run starts; session is handed back with every key event.
void started(void* session);
// Shows the rows first_row .. end_row - 1 of the 640 x 350 picture, RGBA
// bytes (rgba is the whole picture's).
void present(const std::uint8_t* rgba, int first_row, int end_row);
// The display is back in text mode; rgba is the picture as it ended.
void text_mode(const std::uint8_t* rgba);
void bell();
// The frame speed, as the page shows it ("60 frames/s", "max").
void speed(const char* text);
// The program has ended; report is UTF-8 (may be empty).
void ended(int exit_status, const char* report);
// The page's parameters were refused; message is UTF-8.
void refused(const char* message);

// The browser's clock in milliseconds (performance.now()).
double now_ms();
// Waits for the browser's next animation frame; returns its time in
// milliseconds (on the clock of now_ms).
double await_animation_frame();
// Lets the browser handle its waiting events, then goes on at once.
void yield_briefly();
// Waits until the page has passed on its next key event (of the keyboard
// or its own keys): no work meanwhile, not even at animation frames.
void await_input();

}  // namespace vtx::page
