// The plainest frame loop, and the recording of the stores a frame needs.
#include "naive_frames.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "app/frame_figures.hpp"
#include "app/main_flow.hpp"

namespace vortenix_bench {
namespace {

constexpr int width = vtx::screen_width_px;

// Stores straight into the picture.
struct PlainStores {
  std::uint8_t* picture = nullptr;
  void pixel(int x, int y, std::uint8_t colour) const { picture[vtx::pixel_offset(x, y)] = colour; }
  void row(int x, int y, int count, std::uint8_t colour) const {
    std::memset(picture + vtx::pixel_offset(x, y), colour, static_cast<std::size_t>(count));
  }
  void clear() const { std::memset(picture, 0, vtx::screen_pixel_count); }
};

// Stores into the picture and notes the stores, leaving out a store into
// a pixel that the frame has already set to the same colour (the plainest
// loop stores a pixel again for every figure through it). What is left, in
// the loop's order, is the least the frame must store. A store right after
// the one before it on the same row, in the same colour, joins it as a run.
struct RecordingStores {
  PlainStores plain;
  StoreList& list;
  // The colour each pixel was last set to in this frame, or none.
  std::vector<std::int16_t>& set_to;
  bool pending = false;  // a run (or single pixel) not yet noted
  std::uint32_t start = 0;
  std::uint32_t length = 0;

  static constexpr std::int16_t none = -1;

  void flush() {
    if (!pending) return;
    StoreGroup& group = list.back();
    if (length == 1) {
      group.pixels.push_back(start);
    } else {
      group.runs.push_back(start);
      group.runs.push_back(length);
    }
    pending = false;
  }
  void note(std::size_t at, std::uint32_t count, std::uint8_t colour) {
    const auto offset = static_cast<std::uint32_t>(at);
    if (pending && list.back().colour == colour && offset == start + length &&
        offset % width != 0) {
      length += count;
      return;
    }
    flush();
    if (list.empty() || list.back().colour != colour) list.push_back(StoreGroup{colour, {}, {}});
    pending = true;
    start = offset;
    length = count;
  }
  void pixel(int x, int y, std::uint8_t colour) {
    plain.pixel(x, y, colour);
    const std::size_t at = vtx::pixel_offset(x, y);
    if (set_to[at] == colour) return;
    set_to[at] = colour;
    note(at, 1, colour);
  }
  void row(int x, int y, int count, std::uint8_t colour) {
    plain.row(x, y, count, colour);
    const std::size_t first = vtx::pixel_offset(x, y);
    for (std::size_t at = first; at < first + static_cast<std::size_t>(count); ++at) {
      if (set_to[at] == colour) continue;
      set_to[at] = colour;
      note(at, 1, colour);
    }
  }
  void clear() {
    plain.clear();
    std::fill(set_to.begin(), set_to.end(), std::int16_t{0});
    flush();
    list.push_back(StoreGroup{0, {}, {0, vtx::screen_pixel_count}});
  }
};

// The segment by the plain incremental rule, pixel by pixel from the end
// with the smaller x.
template <typename Sink>
void segment(Sink& sink, int x1, int y1, int x2, int y2, std::uint8_t colour) {
  if (x2 < x1) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int dx = x2 - x1;
  const int dy = std::abs(y2 - y1);
  const int sy = y2 < y1 ? -1 : 1;
  int x = x1;
  int y = y1;
  if (dx == 0) {
    for (int k = 0; k <= dy; ++k, y += sy) sink.pixel(x, y, colour);
  } else if (dy < dx) {
    int error = 4 * dy - dx;
    for (int i = 0; i <= dx; ++i, ++x) {
      sink.pixel(x, y, colour);
      if (error < 0) {
        error += 4 * dy;
      } else {
        y += sy;
        error += 4 * (dy - dx);
      }
    }
  } else {
    int error = 4 * dx - dy;
    for (int k = 0; k <= dy; ++k, y += sy) {
      sink.pixel(x, y, colour);
      if (error < 0) {
        error += 4 * dx;
      } else {
        ++x;
        error += 4 * (dx - dy);
      }
    }
  }
}

// An outline box as four loops: bottom, top, right and left edges.
template <typename Sink>
void box(Sink& sink, int x1, int y1, int x2, int y2, std::uint8_t colour) {
  const int left = std::min(x1, x2);
  const int right = std::max(x1, x2);
  const int top = std::min(y1, y2);
  const int bottom = std::max(y1, y2);
  for (int x = left; x <= right; ++x) sink.pixel(x, y2, colour);
  for (int x = left; x <= right; ++x) sink.pixel(x, y1, colour);
  for (int y = top; y <= bottom; ++y) sink.pixel(x2, y, colour);
  for (int y = top; y <= bottom; ++y) sink.pixel(x1, y, colour);
}

template <typename Sink>
void filled_box(Sink& sink, int x1, int y1, int x2, int y2, std::uint8_t colour) {
  const int left = std::min(x1, x2);
  const int right = std::max(x1, x2);
  for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y) {
    sink.row(left, y, right - left + 1, colour);
  }
}

bool inside_field(const vtx::MovingPoint& p) {
  return p.x >= 0 && p.x < width && p.y >= 0 && p.y < vtx::screen_height_px;
}

}  // namespace

NaiveFrames::NaiveFrames(const vtx::VariantProfile& profile) : profile_(profile) {
  state_.points = vtx::initial_points();
  // What start-up leaves: a clear picture (the sprites are drawn and taken
  // away again) and the border in colour 1.
  PlainStores plain{picture_.data()};
  box(plain, 10, 10, 630, 340, 1);
}

bool NaiveFrames::next_refreshes() const {
  const int counter = state_.frame_counter + 1 > 32766 ? 1 : state_.frame_counter + 1;
  return counter % static_cast<int>(profile_.refresh_period_frames) == 0;
}

template <typename Sink>
void NaiveFrames::frame(Sink& sink) {
  for (vtx::MovingPoint& point : state_.points) {
    vtx::move_point(point);
    // Nothing is clipped, so a point off the picture would write outside it.
    if (!inside_field(point)) std::abort();
  }
  state_.frame_counter = static_cast<std::int16_t>(state_.frame_counter + 1);
  if (state_.frame_counter > 32766) state_.frame_counter = 1;
  // The refresh period is a whole number of frames for all three programs.
  if (state_.frame_counter % static_cast<int>(profile_.refresh_period_frames) == 0) {
    sink.clear();
    box(sink, 10, 10, 630, 340, static_cast<std::uint8_t>(state_.frame_colour));
  }
  vtx::pick_frame_colour(state_, random_, clock_);
  const auto colour = static_cast<std::uint8_t>(state_.frame_colour - 1);
  const auto& p = state_.points;
  int pen_x = 0;
  int pen_y = 0;
  for (const vtx::BoxEntry& entry : profile_.box_list) {
    const int x1 = p[entry.first_x_point].x;
    const int y1 = p[entry.first_y_point].y;
    const int x2 = p[entry.second_x_point].x;
    const int y2 = p[entry.second_y_point].y;
    if (entry.shape == vtx::LineShape::FilledBox) {
      filled_box(sink, x1, y1, x2, y2, colour);
    } else {
      box(sink, x1, y1, x2, y2, colour);
    }
    pen_x = x2;
    pen_y = y2;
  }
  for (const std::size_t i : {0u, 1u, 2u, 3u, 0u}) {
    segment(sink, pen_x, pen_y, p[i].x, p[i].y, colour);
    pen_x = p[i].x;
    pen_y = p[i].y;
  }
}

void NaiveFrames::run(std::uint64_t frames) {
  PlainStores plain{picture_.data()};
  for (std::uint64_t f = 0; f < frames; ++f) frame(plain);
}

bool NaiveFrames::record_next(StoreList& list) {
  list.clear();
  const auto before = std::make_unique<vtx::Picture>(picture_);
  std::vector<std::int16_t> set_to(vtx::screen_pixel_count, RecordingStores::none);
  RecordingStores recording{PlainStores{picture_.data()}, list, set_to};
  frame(recording);
  recording.flush();
  // The list, replayed over the picture before the frame, makes the frame's.
  replay(list, before->data());
  return *before == picture_;
}

}  // namespace vortenix_bench
