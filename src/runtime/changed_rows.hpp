// The rows of the picture that changed since someone last looked: a range
// of whole rows, which the drawing widens as it stores and a presenter
// takes (and empties) when it copies the picture out.
#pragma once

#include <algorithm>

namespace vtx {

struct ChangedRows {
  int first = 0;  // first changed row
  int end = 0;    // one past the last changed row; first == end: none

  bool empty() const { return first >= end; }
  int count() const { return empty() ? 0 : end - first; }

  // Takes in the rows first_row .. end_row - 1.
  void widen(int first_row, int end_row) {
    if (first_row >= end_row) return;
    if (empty()) {
      first = first_row;
      end = end_row;
      return;
    }
    first = std::min(first, first_row);
    end = std::max(end, end_row);
  }
  void widen(const ChangedRows& other) { widen(other.first, other.end); }

  static ChangedRows all(int height) { return ChangedRows{0, height}; }
};

}  // namespace vtx
