// Fixed identifications of the main flow's service calls, which a fatal
// error's report shows as its location.
#pragma once

#include <cstdint>
#include <new>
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

// Runs one service call of the main flow; a failure inside it carries the
// call's location to the report. Memory the call cannot get is the fatal
// error "Out of memory" at that location.
template <typename Call>
decltype(auto) at_call_site(std::uint16_t offset, Call&& call) {
  const ErrorLocation here{main_flow_segment, offset};
  try {
    return std::forward<Call>(call)();
  } catch (ProgramEnd& end) {
    end.stamp_location(here);
    throw;
  } catch (const std::bad_alloc&) {
    throw ProgramEnd(ErrorCode::OutOfMemory, here);
  }
}

}  // namespace vtx
