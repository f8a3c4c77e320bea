// The calls into the page's script. Waits suspend the program's whole call
// stack (the build's asyncify step) and resume it when the promise settles.
#include "platform/web/browser/page_bridge.hpp"

#include <emscripten.h>

namespace {

// The macros below end in a semicolon of their own.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wextra-semi"
#pragma clang diagnostic ignored "-Wc++98-compat-extra-semi"
// clang-format off
EM_JS(void, js_started, (void* session), { Module.page.started(session); });
EM_JS(int, js_screen_width, (), { return Module.page.screenWidth(); });
EM_JS(int, js_screen_height, (), { return Module.page.screenHeight(); });
// The pointers reach the script as plain addresses in the module's memory, and boxes is read as
// 32-bit integers, four for each rectangle: a box_count of 2 means 8 numbers, 32 bytes.
EM_JS(void, js_present, (const void* picture, const void* screen, int width, int height,
                         const void* boxes, int box_count), {
  Module.page.present(picture, screen, width, height, boxes, box_count);
})
EM_JS(void, js_picture_kept, (const void* rgba), { Module.page.pictureKept(rgba); });
EM_JS(void, js_text_mode, (const void* rgba), { Module.page.textMode(rgba); });
EM_JS(void, js_bell, (), { Module.page.bell(); });
// UTF8ToString copies up to the terminating zero into a script string during the call, so the
// caller's buffer need not outlive it.
EM_JS(void, js_speed, (const char* text), { Module.page.speed(UTF8ToString(text)); });
EM_JS(void, js_ended, (int status, const char* report), {
  Module.page.ended(status, UTF8ToString(report));
})
EM_JS(void, js_refused, (const char* message), { Module.page.refused(UTF8ToString(message)); });
// Any truthy value becomes 1; an inWorker that the page never set is undefined and gives 0.
EM_JS(int, js_in_worker, (), { return Module.page.inWorker ? 1 : 0; });
// Fractional milliseconds since the time origin of the worker or page it runs in, so readings from
// the two don't compare directly.
EM_JS(double, js_now_ms, (), { return performance.now(); });
EM_ASYNC_JS(void, js_await_animation_frame, (), { await Module.page.animationFrame(); });
EM_JS(double, js_animation_frame_ms, (), { return Module.page.animationFrameTime; });
EM_ASYNC_JS(void, js_yield_briefly, (), { await Module.page.briefYield(); });
EM_ASYNC_JS(void, js_await_input, (), { await Module.page.input(); });
// clang-format on
#pragma clang diagnostic pop

}  // namespace

namespace vtx::page {

// Only the address crosses over, so session must stay alive as long as key events can hand it
// back.
void started(void* session) {
  js_started(session);
}
// Neither call suspends, so no other event of this thread runs between reading the width and the
// height.
ScreenSize screen_size() {
  return ScreenSize{js_screen_width(), js_screen_height()};
}
// picture must stay valid after the return, since the page may read it later.
void present(const std::uint8_t* picture, const std::uint8_t* screen, int width, int height,
             const std::int32_t* boxes, int box_count) {
  js_present(picture, screen, width, height, boxes, box_count);
}
void picture_kept(const std::uint8_t* rgba) {
  js_picture_kept(rgba);
}
void text_mode(const std::uint8_t* rgba) {
  js_text_mode(rgba);
}
void bell() {
  js_bell();
}
void speed(const char* text) {
  js_speed(text);
}
void ended(int exit_status, const char* report) {
  js_ended(exit_status, report);
}
void refused(const char* message) {
  js_refused(message);
}
bool in_worker() {
  return js_in_worker() != 0;
}
double now_ms() {
  return js_now_ms();
}
double await_animation_frame() {
  // The wait comes first: read before it, the time would not be that of the frame waited for.
  // Other events run while the stack is suspended, so state they touch may differ afterwards.
  js_await_animation_frame();
  return js_animation_frame_ms();
}
void yield_briefly() {
  js_yield_briefly();
}
// Key events can enter the program during this suspension, so callers should look at their input
// state again once it returns.
void await_input() {
  js_await_input();
}

}  // namespace vtx::page
