// The constants and rules that make the three programs differ.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "gfx/line.hpp"

namespace vtx {

// One entry of a frame's box list: corners (X of point, Y of point), the
// points numbered 0..3 for P1..P4.
struct BoxEntry {
  std::uint8_t first_x_point;
  std::uint8_t first_y_point;
  std::uint8_t second_x_point;
  std::uint8_t second_y_point;
  LineShape shape;
};

enum class ExitRule : std::uint8_t {
  KeyTextIsE,       // the key read at the end of the previous frame is "E"
  KeyWaitingAtTop,  // poll_key at the top of the frame returns a key
};

struct VariantProfile {
  std::string_view name;
  std::string_view start_prompt;
  ExitRule exit_rule;
  bool reads_key_at_frame_end;
  float refresh_period_frames;
  bool pauses_before_refresh;
  bool shows_exit_prompt;
  std::span<const BoxEntry> box_list;
};

const VariantProfile& vortenix_profile();
const VariantProfile& vortenix_auto_profile();
const VariantProfile& vortenix_fill_profile();

// The three profiles, vortenix first.
std::span<const VariantProfile* const> variant_profiles();

// The profile of a program name, or nullptr.
const VariantProfile* profile_named(std::string_view name);

}  // namespace vtx
