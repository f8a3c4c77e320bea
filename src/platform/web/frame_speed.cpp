// The frame speed setting.
#include "platform/web/frame_speed.hpp"

#include "platform/script/run_script.hpp"

namespace vtx::web {

std::optional<FrameSpeed> parse_frame_speed(std::string_view text) {
  if (text == "max") return FrameSpeed{0};
  const std::optional<std::uint64_t> count = parse_script_count(text);
  // A written 0 is refused because FrameSpeed{0} means unpaced, which only "max" may ask for. The
  // upper limit also keeps the cast below from losing bits.
  if (!count || *count == 0 || *count > 1'000'000) return std::nullopt;
  return FrameSpeed{static_cast<std::uint32_t>(*count)};
}

}  // namespace vtx::web
