// Icons made from the picture: the whole picture at its shown 4:3 shape,
// scaled down into a square with clear rows above and below.
#pragma once

#include <string>

#include "gfx/graphics_screen.hpp"

namespace vtx {

// Writes a size_px x size_px RGBA PNG (size_px 8 to 512). Each icon pixel
// is the average of the picture pixels it covers, taken in linear light so
// that thin bright lines keep their weight. The file is written whole or
// not at all. Empty when it was written, else why not.
std::string write_icon_file(const std::string& path, const Picture& picture, int size_px);

}  // namespace vtx
