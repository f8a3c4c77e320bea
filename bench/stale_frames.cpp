// The window's own share of a frame, without a display: vortenix-auto's
// real frames, each compared with the one before in chunks and the chunks
// that differ copied (as the handover does; timed too), marked in a
// StaleScaler laid out as in a 1352 x 1014 window and scaled into a
// surface of that size. Prints, a frame, the rectangles noted, their
// pixels, and the time that marking and scaling took (median and mean over
// the frames), so that changes to the scaler are compared without the
// noise of an X server; and the picture's and the surface's pixels that
// changed, the least there is to push. (Finding those reads the whole
// surface between frames; a window's frames, 16 ms apart with the program
// asleep between them, find the machine colder still, and the same work
// takes it about 1.5 times as long: bench/RESULTS.md.)
//
//   vortenix-stale-frames [FRAMES (3000)] [sharp|smooth|integer] [RECT_COST_PX (0)]
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "app/variant_profile.hpp"
#include "gfx/palette.hpp"
#include "platform/common/changed_columns.hpp"
#include "platform/common/presentation_layout.hpp"
#include "platform/common/stale_scaler.hpp"
#include "platform/headless/headless_host.hpp"
#include "run/run_program.hpp"

namespace {

using Steady = std::chrono::steady_clock;
constexpr int window_w = 1352;
constexpr int window_h = 1014;

struct FrameFigures {
  double ns = 0;
  double handover_ns = 0;  // the handover's compare and copy of the chunks
  double rects = 0;
  double rect_px = 0;
  double changed_picture_px = 0;  // picture pixels that differ from the frame before
  double changed_output_px = 0;   // output pixels whose value changed
};

class Replay final : public vtx::RunObserver {
 public:
  Replay(vtx::HeadlessHost& host, int frames, vtx::ScaleMode mode, int rect_cost)
      : host_(host), frames_(frames), mode_(mode) {
    const vtx::PixelRect r = mode == vtx::ScaleMode::Integer
                                 ? vtx::integer_rect(window_w, window_h)
                                 : vtx::letterbox_rect(window_w, window_h);
    std::array<std::uint32_t, 16> colours{};
    const auto& rgb = vtx::default_palette_rgb();
    for (std::size_t i = 0; i < colours.size(); ++i) {
      colours[i] = (std::uint32_t{rgb[i].r} << 16) | (std::uint32_t{rgb[i].g} << 8) | rgb[i].b;
    }
    const vtx::WholeFactors prescale =
        mode == vtx::ScaleMode::Sharp ? vtx::sharp_prescale(r, 8) : vtx::WholeFactors{1, 1};
    scaler_.layout(r, mode, prescale, colours);
    fresh_.layout(r, mode, prescale, colours);
    scaler_.set_rect_cost(rect_cost);
    figures_.reserve(static_cast<std::size_t>(frames));
  }

  void frame_begins(std::uint64_t) override {}
  void frame_drawn(std::uint64_t /*frame*/) override {
    const std::uint8_t* pixels = host_.live_pixels();
    if (!pixels) return;
    if (!started_) {
      // The first frame drawn goes whole (the frame count starts at 0 or
      // 1 as the program's start is drawn).
      started_ = true;
      std::copy_n(pixels, vtx::screen_pixel_count, shown_->begin());
      scaler_.mark_all();
      scaler_.scale(shown_->data(), out(), pitch);
      scaler_.forget_written();
      return;
    }
    double changed_picture_px = 0;
    for (std::size_t i = 0; i < vtx::screen_pixel_count; ++i) {
      changed_picture_px += (*shown_)[i] != pixels[i] ? 1 : 0;
    }
    // What the handover does: the chunks that differ copied, and noted
    // with the rows they lie in.
    const auto handover_start = Steady::now();
    vtx::ChangedRows rows;
    for (int y = 0; y < vtx::screen_height_px; ++y) {
      columns_->rows[static_cast<std::size_t>(y)] = 0;
      if (vtx::copy_differing_chunks(shown_->data(), pixels, y, *columns_) != 0) {
        rows.widen(y, y + 1);
      }
    }
    const auto handover_end = Steady::now();
    before_ = surface_;
    const auto start = Steady::now();
    if (!rows.empty()) scaler_.mark(rows, columns_.get());
    scaler_.scale(shown_->data(), out(), pitch);
    const auto end = Steady::now();
    FrameFigures f;
    f.ns = static_cast<double>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count());
    f.handover_ns = static_cast<double>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(handover_end - handover_start)
            .count());
    const auto rects = scaler_.rects();
    f.rects = static_cast<double>(rects.size());
    for (const auto& r : rects) f.rect_px += static_cast<double>(r.w) * r.h;
    if (scaler_.too_many_rects()) {
      const auto band = scaler_.band();
      f.rects = 1;
      f.rect_px = static_cast<double>(band.w) * band.h;
    }
    scaler_.forget_written();
    f.changed_picture_px = changed_picture_px;
    for (std::size_t i = 0; i < surface_.size(); ++i) {
      f.changed_output_px += surface_[i] != before_[i] ? 1 : 0;
    }
    figures_.push_back(f);
    if (static_cast<int>(figures_.size()) >= frames_) report();
  }

 private:
  static constexpr int pitch = window_w * 4;
  std::uint8_t* out() { return reinterpret_cast<std::uint8_t*>(surface_.data()); }

  [[noreturn]] void report() {
    const auto median = [&](double FrameFigures::*field) {
      std::vector<double> v;
      v.reserve(figures_.size());
      for (const auto& f : figures_) v.push_back(f.*field);
      std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
      return v[v.size() / 2];
    };
    const auto mean = [&](double FrameFigures::*field) {
      double sum = 0;
      for (const auto& f : figures_) sum += f.*field;
      return sum / static_cast<double>(figures_.size());
    };
    // The pixels kept up by the stale ones must be the whole scaling.
    std::vector<std::uint32_t> whole(surface_.size());
    fresh_.scale(shown_->data(), reinterpret_cast<std::uint8_t*>(whole.data()), pitch);
    if (whole != surface_) {
      std::fprintf(stderr, "the output differs from the whole scaling of the last frame\n");
      std::exit(1);
    }
    std::printf("frames %zu, mode %d\n", figures_.size(), static_cast<int>(mode_));
    std::printf("mark + scale: median %.0f ns, mean %.0f ns a frame\n", median(&FrameFigures::ns),
                mean(&FrameFigures::ns));
    std::printf("handover: median %.0f ns, mean %.0f ns a frame\n",
                median(&FrameFigures::handover_ns), mean(&FrameFigures::handover_ns));
    std::printf("rectangles: median %.0f, mean %.1f a frame\n", median(&FrameFigures::rects),
                mean(&FrameFigures::rects));
    std::printf("their pixels: median %.0f, mean %.0f a frame\n", median(&FrameFigures::rect_px),
                mean(&FrameFigures::rect_px));
    // The X server's cost of them as bench/push_cost.sh found it: 0.45 us
    // a rectangle, 1.1 ns a pixel of small rectangles.
    std::printf("their cost to Xvfb: %.0f us a frame (mean)\n",
                mean(&FrameFigures::rects) * 0.45 + mean(&FrameFigures::rect_px) * 0.0011);
    std::printf("picture pixels changed: median %.0f, mean %.0f a frame\n",
                median(&FrameFigures::changed_picture_px), mean(&FrameFigures::changed_picture_px));
    std::printf("output pixels changed: median %.0f, mean %.0f a frame\n",
                median(&FrameFigures::changed_output_px), mean(&FrameFigures::changed_output_px));
    std::exit(0);
  }

  vtx::HeadlessHost& host_;
  int frames_;
  vtx::ScaleMode mode_;
  vtx::StaleScaler scaler_;
  vtx::StaleScaler fresh_;  // the same layout, for the whole scaling at the end
  bool started_ = false;
  std::unique_ptr<vtx::Picture> shown_ = std::make_unique<vtx::Picture>();
  std::unique_ptr<vtx::ChangedColumns> columns_ = std::make_unique<vtx::ChangedColumns>();
  std::vector<std::uint32_t> surface_ =
      std::vector<std::uint32_t>(static_cast<std::size_t>(window_w) * window_h);
  std::vector<std::uint32_t> before_;
  std::vector<FrameFigures> figures_;
};

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3000;
  vtx::ScaleMode mode = vtx::ScaleMode::Sharp;
  if (argc > 2 && std::string_view(argv[2]) == "smooth") mode = vtx::ScaleMode::Smooth;
  if (argc > 2 && std::string_view(argv[2]) == "integer") mode = vtx::ScaleMode::Integer;
  vtx::HeadlessHost host;
  host.push_character(13, 0x1C);  // answers the start prompt
  const int rect_cost = argc > 3 ? std::max(0, std::atoi(argv[3])) : 0;
  Replay replay(host, frames, mode, rect_cost);
  return vtx::run_program(vtx::vortenix_auto_profile(), host.platform(), &replay);
}
