// The main flow: start-up, the frame loop and the ending.
#include "app/main_flow.hpp"

#include "app/call_site.hpp"
#include "app/disc_sprites.hpp"
#include "app/frame_figures.hpp"
#include "app/periodic_refresh.hpp"
#include "console/line_input.hpp"
#include "console/screen_mode.hpp"
#include "gfx/line.hpp"

namespace vtx {

namespace {

// Carries a program from screen set-up through the frame loop to its ending, with the profile
// deciding where the programs differ. Everything shares context: start_up fills the screen and the
// animation state, then run_flow moves, counts, refreshes, picks a colour and draws, once per
// frame. A key stored in last_key at the end of one frame is what exit_rule_holds may test at the
// top of the next. Service calls are wrapped in call_sites.at, so an error raised inside one has a
// location when it reaches the guard.
void start_up(ProgramParts& context, const VariantProfile& profile) {
  GraphicsScreen& screen = context.screen;
  context.call_sites.at(call_site::screen_mode, [&] {
    set_screen_mode(screen, context.console, 9);
    context.platform.display.show_graphics(screen.canvas.pixels.data(),
                                           screen.canvas.changed_rows());
  });
  context.call_sites.at(call_site::start_prompt, [&] {
    InputRequest request;
    request.prompt = TextString(profile.start_prompt);
    request.no_question_mark = true;
    request.keep_line = false;
    // Only the wait for ENTER matters here: the typed text is dropped when the lambda ends.
    TextString reply;
    TextString* const targets[] = {&reply};
    input_line(context.console, context.keyboard, request, targets);
  });
  context.call_sites.at(call_site::first_clear, [&] { clear_screen(screen, context.console, -1); });
  context.call_sites.at(call_site::tile_patterns, [&] { build_tile_patterns(context.animation); });
  context.call_sites.at(call_site::disc_sprites,
                        [&] { draw_disc_sprites(screen, context.animation); });
  context.animation.points = initial_points();
  context.call_sites.at(call_site::border, [&] {
    screen.state.set_first_point(10, 10);
    screen.state.set_second_point(630, 340);
    draw_line(screen, 1, solid_style, LineShape::Box);
  });
}

// The two rules treat keys differently: KeyTextIsE only compares the stored last_key, while the
// other rule polls and so uses up the key it finds.
bool exit_rule_holds(ProgramParts& context, const VariantProfile& profile) {
  if (profile.exit_rule == ExitRule::KeyTextIsE) {
    return compare_text(context.animation.last_key, context.animation.texts.exit_key) ==
           TextOrder::Equal;
  }
  return context.call_sites.at(call_site::exit_test,
                               [&] { return !context.keyboard.poll_key().empty(); });
}

// The whole flow, under the one handler of run_main_flow. Kept out of line:
// a call inlined into the handler's try block would be a guarded call
// again, which the web build makes through the page's script.
[[noreturn, gnu::noinline]] void run_flow(ProgramParts& context, const VariantProfile& profile) {
  start_up(context, profile);
  AnimationState& state = context.animation;
  std::uint64_t frames = 0;
  if (context.observer) context.observer->frame_drawn(frames);
  for (;;) {
    // Announced before the exit test, so the last frame begun has no matching frame_drawn.
    if (context.observer) context.observer->frame_begins(frames + 1);
    if (exit_rule_holds(context, profile)) break;
    for (MovingPoint& point : state.points) move_point(point);
    state.frame_counter = static_cast<std::int16_t>(state.frame_counter + 1);
    // Restarts at 1, not 0, because 0 divided by the period is a whole number and would trigger a
    // refresh.
    if (state.frame_counter > frame_counter_limit) state.frame_counter = 1;
    periodic_step(context, profile);
    context.call_sites.at(call_site::frame_colour, [&] {
      pick_frame_colour(state, context.random, context.platform.clock);
    });
    draw_frame_figures(context.screen, state, profile.box_list, context.call_sites);
    if (profile.reads_key_at_frame_end) {
      // An empty poll also overwrites last_key, so a key counts for one exit test only; to_upper
      // lets a small e end the run too.
      context.call_sites.at(call_site::frame_key,
                            [&] { state.last_key = to_upper(context.keyboard.poll_key()); });
    }
    // The frame boundary: the host shows the frame and paces the next.
    context.platform.display.end_frame();
    ++frames;
    if (context.observer) context.observer->frame_drawn(frames);
  }
  end_animation(context, profile);
}

}  // namespace

// Each entry is x, y, dx, dy. The first point starts on the edge x = 20 but does not bounce there,
// since move_point adds the step before testing: it goes to (21, 29).
std::array<MovingPoint, 4> initial_points() {
  return {{{20, 20, 1, 9}, {40, 60, 3, 7}, {160, 60, 5, 5}, {180, 80, 7, 3}}};
}

void run_main_flow(ProgramParts& context, const VariantProfile& profile) {
  context.call_sites.guard([&] { run_flow(context, profile); });
}

}  // namespace vtx
