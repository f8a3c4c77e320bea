// The rows of the picture that changed: ChangedRows, a range of whole rows
// as it travels from the program to a presenter, and ChangedRowsRecord, the
// per-row marks the picture's stores leave, which a host takes (and
// empties) when it copies the picture out.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>

namespace vtx {

// The rows of the picture every host shows (the picture is 640 x 350).
inline constexpr int picture_rows = 350;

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

  friend bool operator==(const ChangedRows&, const ChangedRows&) = default;
};

// One mark a row, of which take gives the range from the first marked row
// to the last. Marking is a plain byte store, with no load and no
// comparison, so that the picture's store loops stay as fast as without
// it; the work of finding the range is left to take, which a host calls
// only when it copies the picture (at most once a presented frame).
class ChangedRowsRecord {
 public:
  void mark_row(int row) {
    assert(row >= 0 && row < picture_rows);
    marks_[static_cast<std::size_t>(row)] = 1;
  }
  // Marks rows first .. last (inclusive). Since take gives one range, the
  // run's two ends stand for it: two stores, whatever its length.
  void mark_rows(int first, int last) {
    assert(first >= 0 && last < picture_rows);
    if (first > last) return;
    marks_[static_cast<std::size_t>(first)] = 1;
    marks_[static_cast<std::size_t>(last)] = 1;
  }
  void mark_all() { marks_.fill(1); }

  // The range of the rows marked since the last take; empties the record.
  ChangedRows take() {
    const auto* const begin = marks_.data();
    const auto* const end = begin + marks_.size();
    const auto* const first = std::find(begin, end, std::uint8_t{1});
    if (first == end) return {};
    const auto* last = end - 1;
    while (*last == 0) --last;
    std::memset(marks_.data() + (first - begin), 0, static_cast<std::size_t>(last - first + 1));
    return ChangedRows{static_cast<int>(first - begin), static_cast<int>(last - begin) + 1};
  }

 private:
  std::array<std::uint8_t, picture_rows> marks_{};
};

}  // namespace vtx
