// The three programs' profiles.
#include "app/variant_profile.hpp"

#include <array>

namespace vtx {

namespace {

// Supplies the fixed data that sets the programs apart, and finds a profile by its name. Each
// profile views its boxes through a span that owns nothing, so the arrays have to last as long as
// the profiles, which their static storage ensures.
constexpr std::array<BoxEntry, 9> box_list_a{{
    {0, 0, 3, 3, LineShape::Box},
    {1, 1, 2, 2, LineShape::Box},
    {0, 0, 2, 2, LineShape::Box},
    {1, 1, 3, 3, LineShape::Box},
    {0, 0, 1, 1, LineShape::Box},
    {2, 2, 3, 3, LineShape::Box},
    {0, 1, 2, 3, LineShape::Box},
    {1, 2, 3, 0, LineShape::Box},
    {3, 2, 1, 0, LineShape::Box},
}};

// An entry mixes coordinates of points: {0, 0, 3, 3} runs from P1 to P4, which for the starting
// points is (20, 20) to (180, 80).
constexpr std::array<BoxEntry, 2> box_list_c{{
    {0, 0, 3, 3, LineShape::FilledBox},
    {1, 1, 2, 2, LineShape::Box},
}};

// KeyTextIsE depends on reads_key_at_frame_end, because the frame loop stores last_key only there.
const VariantProfile vortenix{
    .name = "vortenix",
    .start_prompt = "Press <ENTER> to start, ANY KEY TO CONTINUE, 'E' TO END",
    .exit_rule = ExitRule::KeyTextIsE,
    .reads_key_at_frame_end = true,
    .refresh_period_frames = 100.0f,
    .pauses_before_refresh = true,
    .shows_exit_prompt = true,
    .box_list = std::span<const BoxEntry>(box_list_a),
};

// Shares the first six boxes of box_list_a, so adding or reordering entries near its front changes
// this program too. The key is left unread at the frame end, where a poll would take it from the
// exit test.
const VariantProfile vortenix_auto{
    .name = "vortenix-auto",
    .start_prompt = "Press any key to end; press <ENTER> to start",
    .exit_rule = ExitRule::KeyWaitingAtTop,
    .reads_key_at_frame_end = false,
    .refresh_period_frames = 150.0f,
    .pauses_before_refresh = false,
    .shows_exit_prompt = false,
    .box_list = std::span<const BoxEntry>(box_list_a).first(6),
};

const VariantProfile vortenix_fill{
    .name = "vortenix-fill",
    .start_prompt = "Press any key to end; press <ENTER> to start",
    .exit_rule = ExitRule::KeyWaitingAtTop,
    .reads_key_at_frame_end = false,
    .refresh_period_frames = 150.0f,
    .pauses_before_refresh = false,
    .shows_exit_prompt = false,
    .box_list = std::span<const BoxEntry>(box_list_c),
};

}  // namespace

const VariantProfile& vortenix_profile() {
  return vortenix;
}
const VariantProfile& vortenix_auto_profile() {
  return vortenix_auto;
}
const VariantProfile& vortenix_fill_profile() {
  return vortenix_fill;
}

std::span<const VariantProfile* const> variant_profiles() {
  // Static, so that the returned span stays valid after the call.
  static constexpr const VariantProfile* profiles[] = {&vortenix, &vortenix_auto, &vortenix_fill};
  return profiles;
}

// The match is exact, case included; callers have to handle nullptr for an unknown name.
const VariantProfile* profile_named(std::string_view name) {
  for (const VariantProfile* p : variant_profiles()) {
    if (p->name == name) return p;
  }
  return nullptr;
}

}  // namespace vtx
