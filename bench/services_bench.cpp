// The services one by one, each on a fresh mode-9 screen.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/disc_sprites.hpp"
#include "app/program_parts.hpp"
#include "console/console.hpp"
#include "console/screen_mode.hpp"
#include "gfx/block.hpp"
#include "gfx/circle.hpp"
#include "gfx/draw_commands.hpp"
#include "gfx/line.hpp"
#include "gfx/paint_tiled.hpp"
#include "platform/common/key_buffer.hpp"
#include "platform/common/picture_handover.hpp"
#include "platform/common/posix_streams.hpp"
#include "platform/common/program_side.hpp"
#include "platform/common/system_clock.hpp"
#include "platform/headless/headless_host.hpp"
#include "runtime/random_generator.hpp"
#include "runtime/timer.hpp"

namespace vtx {
namespace {

// Fresh program parts on the headless host, in mode 9.
struct Bench {
  // Members are built in this order and destroyed in reverse: the parts are made from
  // host.platform(), so the host has to come first and outlive them.
  HeadlessHost host;
  std::unique_ptr<ProgramParts> context;
  Bench() : context(std::make_unique<ProgramParts>(host.platform())) {
    // The mode is set here, outside every timing loop, so its cost is in none of the figures.
    set_screen_mode(context->screen, context->console, 9);
  }
  GraphicsScreen& screen() const { return context->screen; }
};

// Both end points are set again on each pass, so every draw starts from the same two points
// whatever the one before left in the state. The two setters are therefore part of the timed work.
void line(benchmark::State& state, Point16 a, Point16 b, LineShape shape) {
  Bench bench;
  std::int16_t colour = 1;
  for (auto _ : state) {
    bench.screen().state.set_first_point(a.x, a.y);
    bench.screen().state.set_second_point(b.x, b.y);
    draw_line(bench.screen(), colour, solid_style, shape);
    // The mask keeps the colour in 0..15: after 15 comes 16 & 15 = 0, so successive passes store
    // different colours and one in sixteen draws with 0.
    colour = static_cast<std::int16_t>((colour + 1) & 15);
  }
  benchmark::DoNotOptimize(bench.screen().canvas.pixels.data());
}

BENCHMARK_CAPTURE(line, horizontal, Point16{20, 100}, Point16{580, 100}, LineShape::Segment);
BENCHMARK_CAPTURE(line, vertical, Point16{300, 10}, Point16{300, 300}, LineShape::Segment);
BENCHMARK_CAPTURE(line, shallow, Point16{20, 100}, Point16{580, 250}, LineShape::Segment);
BENCHMARK_CAPTURE(line, steep, Point16{100, 10}, Point16{250, 300}, LineShape::Segment);
// Both ends lie outside the picture. The slope is 600 / 1200, so the line meets x = 0 at y = -100
// + 300 / 2 = 50 and does cross the visible part.
BENCHMARK_CAPTURE(line, clipped_both_ends, Point16{-300, -100}, Point16{900, 500},
                  LineShape::Segment);
// The outlined and the filled box share their corners, so the two times differ by the work of the
// inside.
BENCHMARK_CAPTURE(line, outline_box, Point16{40, 60}, Point16{500, 280}, LineShape::Box);
BENCHMARK_CAPTURE(line, filled_box, Point16{40, 60}, Point16{500, 280}, LineShape::FilledBox);

void circle_radius_20(benchmark::State& state) {
  Bench bench;
  std::int16_t colour = 1;
  for (auto _ : state) {
    bench.screen().state.set_first_point(320, 175);
    draw_circle(bench.screen(), 20.0f, colour);
    colour = static_cast<std::int16_t>((colour + 1) & 15);
  }
}
BENCHMARK(circle_radius_20);

// The start-up sprites' fill: the inside of the radius-20 outline with tile0.
void paint_tiled_disc(benchmark::State& state) {
  Bench bench;
  AnimationState animation;
  build_tile_patterns(animation);
  GraphicsScreen& screen = bench.screen();
  for (auto _ : state) {
    // A fill leaves the disc painted, so each pass needs an empty outline again. Clearing and
    // redrawing stay outside the timing; the area is 41 pixels each way because a radius of 20
    // around (20, 20) reaches from 0 to 40.
    state.PauseTiming();
    for (int y = 0; y <= 40; ++y) screen.canvas.fill_span(0, y, 41, 0);
    screen.state.set_first_point(20, 20);
    draw_circle(screen, 20.0f, 9);
    state.ResumeTiming();
    // Set again because the fill starts from this point, and it should not depend on where
    // draw_circle left it.
    screen.state.set_first_point(20, 20);
    paint_tiled(screen, animation.tiles[0], 9, nullptr);
  }
}
BENCHMARK(paint_tiled_disc);

void get_block_41(benchmark::State& state) {
  Bench bench;
  IntegerArray block(651);
  for (auto _ : state) {
    bench.screen().state.set_first_point(0, 0);
    bench.screen().state.set_second_point(40, 40);
    get_block(bench.screen(), block, 0);
  }
  benchmark::DoNotOptimize(block.data());
}
BENCHMARK(get_block_41);

void put_block_41(benchmark::State& state) {
  Bench bench;
  IntegerArray block(651);
  bench.screen().state.set_first_point(0, 0);
  bench.screen().state.set_second_point(40, 40);
  // The block is taken once, before the loop, so only the put is timed.
  get_block(bench.screen(), block, 0);
  for (auto _ : state) {
    bench.screen().state.set_first_point(3, 0);
    // Exclusive-or with the same block undoes itself on the next pass, so the picture alternates
    // between two states however many passes run.
    put_block(bench.screen(), block, 0, PutAction::ExclusiveOr);
  }
}
BENCHMARK(put_block_41);

void glyph_cell(benchmark::State& state) {
  Bench bench;
  std::uint8_t code = 0;
  // The code is eight bits wide and wraps from 255 to 0, so a long run goes through all 256 glyphs
  // evenly.
  for (auto _ : state) bench.context->console.draw_glyph(10, 40, code++);
  benchmark::DoNotOptimize(bench.screen().canvas.pixels.data());
}
BENCHMARK(glyph_cell);

void print_pause_prompt(benchmark::State& state) {
  Bench bench;
  const TextString prompt("PRESS ANY KEY WHEN READY...");
  LocateArguments where;
  where.row = 25;
  where.column = 1;
  for (auto _ : state) {
    // Without this, each prompt would go on from where the last one ended. The 27 characters start
    // at column 1 of row 25 every time.
    bench.context->console.locate_text(where);
    bench.context->console.print_text(prompt, PrintSeparator::None);
  }
}
BENCHMARK(print_pause_prompt);

void scroll_text_region(benchmark::State& state) {
  Bench bench;
  for (auto _ : state) bench.context->console.scroll_up();
  benchmark::DoNotOptimize(bench.screen().canvas.pixels.data());
}
BENCHMARK(scroll_text_region);

void pen_move(benchmark::State& state) {
  Bench bench;
  const TextString commands("BM-320,-175");
  for (auto _ : state) {
    // The signs make the move relative: from (630, 340) it ends at (310, 165). Without the reset a
    // second pass would reach (-10, -10), off the screen.
    bench.screen().state.pen = Point16{630, 340};
    run_draw_commands(bench.screen(), commands);
  }
}
BENCHMARK(pen_move);

void timer(benchmark::State& state) {
  SystemClock clock;
  for (auto _ : state) benchmark::DoNotOptimize(timer_seconds(clock));
}
BENCHMARK(timer);

void next_random(benchmark::State& state) {
  // One generator serves all passes, so each call continues the sequence from the state the last
  // one left.
  RandomGenerator random;
  for (auto _ : state) benchmark::DoNotOptimize(random.next_random());
}
BENCHMARK(next_random);

void poll_key_headless(benchmark::State& state) {
  Bench bench;
  for (auto _ : state) benchmark::DoNotOptimize(bench.context->keyboard.poll_key());
}
BENCHMARK(poll_key_headless);

// The window and terminal hosts' key source at the speed "max": the buffer
// the host's thread fills, with the picture handover serviced at every poll.
void poll_key_threaded_host(benchmark::State& state) {
  PictureHandover handover;
  KeyBuffer buffer;
  Bench bench;
  PosixStreams streams;
  SpeedControl speed(FrameSpeed{0});
  ProgramSide keys(buffer, handover, bench.host, streams, speed);
  // Attached before the first poll, so that the handover serviced there has the pixels and changed
  // rows of this screen to work with.
  handover.attach(bench.screen().canvas.pixels.data(), &bench.screen().canvas.changed_rows());
  // A keyboard of its own, since the one in bench.context reads the headless host. This function
  // puts no key in the buffer, so the figure is for polls that find none.
  Keyboard keyboard(keys, bench.host);
  for (auto _ : state) benchmark::DoNotOptimize(keyboard.poll_key());
}
BENCHMARK(poll_key_threaded_host);

}  // namespace
}  // namespace vtx
