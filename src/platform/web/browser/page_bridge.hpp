// The calls from the program into the page's script (web/program_page.js,
// in the page's worker or on the page's thread), which the module gets as
// Module.page. Only the browser build has them.
#pragma once

#include <cstdint>

namespace vtx::page {

// The run starts; session is handed back with every key event.
void started(void* session);
// The size of the page's canvas in its own pixels.
struct ScreenSize {
  int width = 0;
  int height = 0;
};
ScreenSize screen_size();
// Shows box_count rectangles of screen, the picture scaled to the canvas
// (width x height RGBA bytes), each four numbers at boxes: x, y, width,
// height; picture is the 640 x 350 picture itself in RGBA, which the page
// reads when it needs it.
void present(const std::uint8_t* picture, const std::uint8_t* screen, int width, int height,
             const std::int32_t* boxes, int box_count);
// The display is back in text mode; rgba is the picture as it ended.
void text_mode(const std::uint8_t* rgba);
// The display ends: the page copies the picture (640 x 350 RGBA) it
// showed last, for its tests and screenshots.
void picture_kept(const std::uint8_t* rgba);
void bell();
// The frame speed, as the page shows it ("60 frames/s", "max").
void speed(const char* text);
// The program has ended; report is UTF-8 (may be empty).
void ended(int exit_status, const char* report);
// The page's parameters were refused; message is UTF-8.
void refused(const char* message);

// Whether the program runs in the page's worker (else on the page's thread).
bool in_worker();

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
