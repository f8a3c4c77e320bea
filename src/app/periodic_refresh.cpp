// The periodic step and the ending.
#include "app/periodic_refresh.hpp"

#include "app/call_site.hpp"
#include "console/screen_mode.hpp"
#include "gfx/draw_commands.hpp"
#include "gfx/line.hpp"
#include "runtime/program_end.hpp"
#include "runtime/real_steps.hpp"

namespace vtx {

namespace {

// Interrupts the animation at regular frame counts and brings the run to its end. periodic_step
// asks period_test about the frame counter and, when it holds, optionally waits for a key before
// refresh clears the picture and redraws the border. end_animation may show a prompt of its own
// until a key comes, then ends the program. Both prompts start in row 25, below the text scroll
// region.
LocateArguments last_row_start() {
  LocateArguments where;
  where.row = 25;
  where.column = 1;
  return where;
}

// Prints before polling, so the prompt is in the picture at least once. The key is used up without
// reaching last_key, so an E pressed here does not end the program.
void pause_until_key(ProgramParts& context) {
  const TextString& prompt = context.animation.texts.pause_prompt;
  for (;;) {
    // Needed on each pass: printing without a line end leaves the cursor after the prompt, and
    // repeated prompts would run along the row until a line end scrolled the picture.
    context.call_sites.at(call_site::pause_locate,
                          [&] { context.console.locate_text(last_row_start()); });
    context.call_sites.at(call_site::pause_print,
                          [&] { context.console.print_text(prompt, PrintSeparator::None); });
    const bool got_key = context.call_sites.at(
        call_site::pause_poll, [&] { return !context.keyboard.poll_key().empty(); });
    if (got_key) return;
    // Each pass of the prompt is a frame: shown and paced as one.
    context.platform.display.end_frame();
  }
}

void refresh(ProgramParts& context) {
  GraphicsScreen& screen = context.screen;
  // Clearing comes first, as it would otherwise wipe the new border.
  context.call_sites.at(call_site::refresh_clear,
                        [&] { clear_screen(screen, context.console, -1); });
  context.call_sites.at(call_site::refresh_border, [&] {
    screen.state.set_first_point(10, 10);
    screen.state.set_second_point(630, 340);
    draw_line(screen, context.animation.frame_colour, solid_style, LineShape::Box);
  });
  context.call_sites.at(call_site::refresh_pen_move, [&] {
    run_draw_commands(screen, context.animation.texts.refresh_pen_move);
  });
}

}  // namespace

// A whole quotient equals its own floor. With a period of 100, n = 200 gives 2 and 2, which holds;
// n = 150 gives 1 and 1.5, which does not. Zero holds as well.
bool period_test(std::int16_t n, float period_frames) {
  const Real floored = floor_real(divide_reals(int_to_real(n), static_cast<Real>(period_frames)));
  const Real quotient = divide_reals(int_to_real(n), static_cast<Real>(period_frames));
  return compare_reals(floored, quotient) == RealOrder::Equal;
}

void periodic_step(ProgramParts& context, const VariantProfile& profile) {
  const bool holds = context.call_sites.at(call_site::period_test, [&] {
    return period_test(context.animation.frame_counter, profile.refresh_period_frames);
  });
  if (!holds) return;
  if (profile.pauses_before_refresh) pause_until_key(context);
  refresh(context);
}

void end_animation(ProgramParts& context, const VariantProfile& profile) {
  if (profile.shows_exit_prompt) {
    const TextString& prompt = context.animation.texts.exit_prompt;
    for (;;) {
      // Polls before printing, unlike the pause, so a key already waiting ends the program without
      // the prompt.
      const bool got_key = context.call_sites.at(
          call_site::exit_poll, [&] { return !context.keyboard.poll_key().empty(); });
      if (got_key) break;
      context.call_sites.at(call_site::exit_locate,
                            [&] { context.console.locate_text(last_row_start()); });
      context.call_sites.at(call_site::exit_print,
                            [&] { context.console.print_text(prompt, PrintSeparator::None); });
      context.platform.display.end_frame();
    }
  }
  end_program();
}

}  // namespace vtx
