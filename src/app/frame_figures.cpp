// The frame colour and the frame's figures.
#include "app/frame_figures.hpp"

#include <algorithm>

#include "app/call_site.hpp"
#include "gfx/figure_run.hpp"
#include "runtime/real_steps.hpp"
#include "runtime/timer.hpp"

namespace vtx {

std::int16_t frame_colour_of(float r) {
  const Real scaled = multiply_reals(static_cast<Real>(r), 15.0);
  std::int16_t c = round_to_int(add_reals(floor_real(scaled), 1.0));
  if (c == 8) c = 1;
  return c;
}

void pick_frame_colour(AnimationState& state, RandomGenerator& random, Clock& clock) {
  const float t = timer_seconds(clock);
  random.reseed_random(static_cast<double>(t));
  state.frame_colour = frame_colour_of(random.next_random());
}

void draw_frame_figures(GraphicsScreen& screen, const AnimationState& state,
                        std::span<const BoxEntry> box_list, CallSites& sites) {
  const auto colour = static_cast<std::int16_t>(state.frame_colour - 1);
  const auto& p = state.points;
  // All in one colour, so the run may skip and merge what would store
  // nothing new.
  FigureRun run(screen);
  const auto corners_of = [&p](const BoxEntry& box) {
    return FigureRun::BoxCorners{Point16{p[box.first_x_point].x, p[box.first_y_point].y},
                                 Point16{p[box.second_x_point].x, p[box.second_y_point].y}};
  };
  std::uint16_t site = call_site::frame_boxes;
  const bool outlines_only = std::all_of(box_list.begin(), box_list.end(), [](const BoxEntry& box) {
    return box.shape == LineShape::Box;
  });
  if (outlines_only) {
    // Only the first box can fail, so the call is at the place of the first.
    sites.at(site, [&] { run.draw_boxes(box_list, corners_of, colour); });
  } else {
    for (const BoxEntry& box : box_list) {
      sites.at(site++, [&] {
        const FigureRun::BoxCorners corners = corners_of(box);
        run.draw_line_between(corners.first, corners.second, colour, solid_style, box.shape);
      });
    }
  }
  site = call_site::frame_figure;
  for (const std::size_t i : {0u, 1u, 2u, 3u, 0u}) {
    sites.at(site++, [&] {
      run.draw_line_to(Point16{p[i].x, p[i].y}, colour, solid_style, LineShape::Segment);
    });
  }
  run.finish();
}

}  // namespace vtx
