// FIXME: stands in for FrameSpeed and parse_frame_speed of
// platform/common/host_settings.hpp until those are shared; same meaning.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vtx::web {

// Frames a second; 0 means unpaced ("max").
struct FrameSpeed {
  std::uint32_t frames_per_second = 60;
  bool unpaced() const { return frames_per_second == 0; }
  friend bool operator==(const FrameSpeed&, const FrameSpeed&) = default;
};

// A whole number 1..1000000, or "max". Empty for any other text.
std::optional<FrameSpeed> parse_frame_speed(std::string_view text);

}  // namespace vtx::web
