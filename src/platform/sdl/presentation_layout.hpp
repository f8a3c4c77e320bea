// Where and how large the 640 x 350 picture is shown in a window: the 4:3
// rectangle it fills, the whole-number prescale of sharp scaling and the
// whole factors of integer scaling. Plain arithmetic, no window library.
#pragma once

#include <optional>

#include "platform/common/host_settings.hpp"

namespace vtx {

// How the picture is scaled to the window (VORTENIX_SCALE).
enum class ScaleMode : unsigned char {
  Sharp,    // nearest by whole factors, then linear into the 4:3 rectangle
  Smooth,   // linear straight into the 4:3 rectangle
  Integer,  // nearest by whole factors only; the aspect is approximate
};

ScaleMode scale_mode_of(WindowScale scale);

struct PixelRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct WholeFactors {
  int x = 1;
  int y = 1;
  friend bool operator==(const WholeFactors&, const WholeFactors&) = default;
};

// The largest 4:3 rectangle centred in an output of width x height pixels.
PixelRect letterbox_rect(int width, int height);

// The whole factors by which sharp scaling first enlarges the picture: the
// smallest that reach the target rectangle in each direction (so that the
// linear step only shrinks), at most max_factor.
WholeFactors sharp_prescale(const PixelRect& target, int max_factor);

// The rectangle of integer scaling in an output of width x height: the
// largest whole horizontal factor whose nearest vertical factor towards 4:3
// fits, with the vertical factor at least the horizontal one; centred.
// When not even one whole factor fits, the largest rectangle of the
// picture's own shape that fits.
PixelRect integer_rect(int width, int height);

// The size of the window at start: the largest whole multiple of 640 x 480
// that fits in the usable display area, and never below 640 x 480.
struct WindowSize {
  int w = 640;
  int h = 480;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};
WindowSize initial_window_size(std::optional<WindowSize> usable_display);

}  // namespace vtx
