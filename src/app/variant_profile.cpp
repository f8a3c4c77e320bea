// The three programs' profiles.
#include "app/variant_profile.hpp"

#include <array>

namespace vtx {

namespace {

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

constexpr std::array<BoxEntry, 2> box_list_c{{
    {0, 0, 3, 3, LineShape::FilledBox},
    {1, 1, 2, 2, LineShape::Box},
}};

const VariantProfile vortenix{
    "vortenix",
    "Press <ENTER> to start, ANY KEY TO CONTINUE, 'E' TO END",
    ExitRule::KeyTextIsE,
    true,
    100.0f,
    true,
    true,
    std::span<const BoxEntry>(box_list_a),
};

const VariantProfile vortenix_auto{
    "vortenix-auto",
    "Press any key to end; press <ENTER> to start",
    ExitRule::KeyWaitingAtTop,
    false,
    150.0f,
    false,
    false,
    std::span<const BoxEntry>(box_list_a).first(6),
};

const VariantProfile vortenix_fill{
    "vortenix-fill",
    "Press any key to end; press <ENTER> to start",
    ExitRule::KeyWaitingAtTop,
    false,
    150.0f,
    false,
    false,
    std::span<const BoxEntry>(box_list_c),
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

const VariantProfile* profile_named(std::string_view name) {
  for (const VariantProfile* p : {&vortenix, &vortenix_auto, &vortenix_fill}) {
    if (p->name == name) return p;
  }
  return nullptr;
}

}  // namespace vtx
