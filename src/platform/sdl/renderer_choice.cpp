// Choosing SDL's software renderer over OpenGL drawn in software.
#include "platform/sdl/renderer_choice.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace vtx {

namespace {

bool contains_ignoring_case(std::string_view text, std::string_view word) {
  const auto same = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  };
  return std::search(text.begin(), text.end(), word.begin(), word.end(), same) != text.end();
}

// Mesa's OpenGL drivers that rasterise on the CPU.
constexpr std::array<std::string_view, 3> software_rasterisers{"llvmpipe", "softpipe", "swrast"};

}  // namespace

bool draws_through_opengl(std::string_view renderer_name) {
  return renderer_name.starts_with("opengl");
}

RendererChoice choose_renderer(std::string_view renderer_name, std::string_view gl_renderer,
                               std::string_view render_driver_setting) {
  if (!render_driver_setting.empty()) return RendererChoice::KeepRenderer;
  if (!draws_through_opengl(renderer_name)) return RendererChoice::KeepRenderer;
  const bool in_software =
      std::any_of(software_rasterisers.begin(), software_rasterisers.end(),
                  [&](std::string_view name) { return contains_ignoring_case(gl_renderer, name); });
  return in_software ? RendererChoice::SoftwareRenderer : RendererChoice::KeepRenderer;
}

}  // namespace vtx
