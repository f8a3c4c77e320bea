// Fixed identifications of the main flow's service calls, which a fatal
// error's report shows as its location, and the record of the call under
// way that the flow's one handler reads.
#pragma once

#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "runtime/error.hpp"

namespace vtx {

inline constexpr std::uint16_t main_flow_segment = 0x1000;

namespace call_site {
inline constexpr std::uint16_t screen_mode = 0x0010;
inline constexpr std::uint16_t start_prompt = 0x0020;
inline constexpr std::uint16_t first_clear = 0x0030;
inline constexpr std::uint16_t tile_patterns = 0x0040;
inline constexpr std::uint16_t disc_sprites = 0x0050;
inline constexpr std::uint16_t border = 0x0060;
inline constexpr std::uint16_t exit_test = 0x0070;
inline constexpr std::uint16_t motion = 0x0080;
inline constexpr std::uint16_t period_test = 0x0090;
inline constexpr std::uint16_t pause_locate = 0x00A0;
inline constexpr std::uint16_t pause_print = 0x00A8;
inline constexpr std::uint16_t pause_poll = 0x00B0;
inline constexpr std::uint16_t refresh_clear = 0x00C0;
inline constexpr std::uint16_t refresh_border = 0x00C8;
inline constexpr std::uint16_t refresh_pen_move = 0x00D0;
inline constexpr std::uint16_t frame_colour = 0x00E0;
inline constexpr std::uint16_t frame_boxes = 0x0100;   // + entry index
inline constexpr std::uint16_t frame_figure = 0x0120;  // + segment index
inline constexpr std::uint16_t frame_key = 0x0130;
inline constexpr std::uint16_t exit_poll = 0x0140;
inline constexpr std::uint16_t exit_locate = 0x0148;
inline constexpr std::uint16_t exit_print = 0x0150;
}  // namespace call_site

// The service call of the main flow under way. The calls only note their
// place here; one handler around the whole flow (guard) gives a failure
// that leaves a call that call's location, and turns memory the call
// cannot get into the fatal error "Out of memory" at that location. A
// handler per call would cost the web build a round trip through the
// page's script for every call (its exceptions are the script's).
class CallSites {
 public:
  // Runs one service call at offset (never 0). A failure inside nested
  // calls is the innermost one's.
  template <typename Call>
  auto at(std::uint16_t offset, Call&& call) {
    const std::uint16_t outer = offset_;
    offset_ = offset;
    if constexpr (std::is_void_v<std::invoke_result_t<Call&&>>) {
      std::forward<Call>(call)();
      offset_ = outer;
    } else {
      auto result = std::forward<Call>(call)();
      offset_ = outer;
      return result;
    }
  }

  // Runs flow, whose service calls go through at(). A failure outside any
  // call keeps the location it has, if any.
  template <typename Flow>
  void guard(Flow&& flow) {
    try {
      std::forward<Flow>(flow)();
    } catch (ProgramEnd& end) {
      if (const std::uint16_t failed = take_offset()) end.stamp_location(location(failed));
      throw;
    } catch (const std::bad_alloc&) {
      const std::uint16_t failed = take_offset();
      if (!failed) throw;
      throw ProgramEnd(ErrorCode::OutOfMemory, location(failed));
    }
  }

 private:
  static ErrorLocation location(std::uint16_t offset) { return {main_flow_segment, offset}; }
  // The call that failed (0: none); the record is empty again.
  std::uint16_t take_offset() { return std::exchange(offset_, 0); }

  std::uint16_t offset_ = 0;  // 0: no call under way
};

}  // namespace vtx
