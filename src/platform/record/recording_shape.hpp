// The shape of a recording: the picture as it is (640 x 350), or at the 4:3
// of the window and the screenshots (640 x 480), each picture row shown on
// one or two whole rows, so that a line stays one colour.
#pragma once

#include <cstdint>

#include "gfx/canvas.hpp"

namespace vtx {

enum class RecordingShape : std::uint8_t { FourByThree, Raw };

inline constexpr int four_by_three_height_px = 480;

constexpr int recording_height_px(RecordingShape shape) {
  return shape == RecordingShape::Raw ? screen_height_px : four_by_three_height_px;
}

// The picture row shown on row y of a recording.
constexpr int picture_row_of(RecordingShape shape, int y) {
  return shape == RecordingShape::Raw ? y : y * screen_height_px / four_by_three_height_px;
}

// The first row of a recording that shows picture row r (r may be 350: the
// row after the last).
constexpr int first_recording_row_of(RecordingShape shape, int r) {
  return shape == RecordingShape::Raw
             ? r
             : (r * four_by_three_height_px + screen_height_px - 1) / screen_height_px;
}

}  // namespace vtx
