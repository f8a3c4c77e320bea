// Writes a picture of colour indices as a binary PPM or a PNG file.
#pragma once

#include <cstdint>
#include <string>

#include "gfx/graphics_screen.hpp"

namespace vtx {

// PNG when the name ends in ".png", else binary PPM (P6). Each pixel is the
// RGB of its colour in the default palette. The file is written whole or
// not at all (an existing one stays as it was). Empty when it was written,
// else why not.
std::string write_picture_file(const std::string& path, const Picture& picture);

}  // namespace vtx
