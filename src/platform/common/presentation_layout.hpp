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

struct WindowSize {
  int w = 640;
  int h = 480;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// The smallest window: 640 x 480 keeps every column of the picture (its
// one-pixel lines, the 8-pixel-wide glyphs) on a column of its own, the
// rows 1.37 times their height; smaller, linear scaling merges columns
// and thin lines and text fade out.
inline constexpr WindowSize minimum_window_size{640, 480};

// Room left around the window in the usable display area for a window
// manager's frame: title bars are some 20 to 40 pixels high, borders a few
// pixels wide.
inline constexpr WindowSize window_frame_allowance{32, 64};

// The size of the window at start: the largest exactly 4:3 size that fits
// in the usable display area with room for the frame, never below the
// smallest window; the smallest when the area is not known.
WindowSize initial_window_size(std::optional<WindowSize> usable_display);

}  // namespace vtx
