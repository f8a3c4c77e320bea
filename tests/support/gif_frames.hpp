// Reading an animated GIF back with giflib for the tests: each frame as the
// whole picture a player shows, with its area, delay and disposal.
#pragma once

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/graphics_screen.hpp"
#include "gfx/palette.hpp"

namespace vtx::test {

struct GifFrame {
  Picture picture{};  // colour indices of the whole picture after this frame
  int left = 0, top = 0, width = 0, height = 0;
  int delay_cs = -1;     // -1: no graphic control block
  int disposal = -1;     // as in the graphic control block
  int transparent = -2;  // the transparent index, -1 for none
  bool local_colours = false;
};

struct GifFile {
  bool read = false;
  std::string error;
  int width = 0, height = 0;
  std::vector<Rgb> palette;  // the global colour table
  bool loops_forever = false;
  std::vector<GifFrame> frames;
};

// Decodes the whole file and composes the frames in order, each drawn over
// the picture the frame before left (frames outside 640 x 350 are an error).
inline GifFile read_gif(const std::string& path) {
  GifFile result;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (!gif) {
    result.error = GifErrorString(error);
    return result;
  }
  if (DGifSlurp(gif) == GIF_ERROR) {
    result.error = GifErrorString(gif->Error);
    DGifCloseFile(gif, &error);
    return result;
  }
  result.width = gif->SWidth;
  result.height = gif->SHeight;
  if (gif->SColorMap) {
    for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
      const GifColorType& c = gif->SColorMap->Colors[i];
      result.palette.push_back(Rgb{c.Red, c.Green, c.Blue});
    }
  }
  Picture canvas{};
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    GifFrame frame;
    frame.left = image.ImageDesc.Left;
    frame.top = image.ImageDesc.Top;
    frame.width = image.ImageDesc.Width;
    frame.height = image.ImageDesc.Height;
    frame.local_colours = image.ImageDesc.ColorMap != nullptr;
    for (int e = 0; e < image.ExtensionBlockCount; ++e) {
      const ExtensionBlock& block = image.ExtensionBlocks[e];
      if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
          std::string(reinterpret_cast<const char*>(block.Bytes), 11) == "NETSCAPE2.0" &&
          e + 1 < image.ExtensionBlockCount) {
        const ExtensionBlock& data = image.ExtensionBlocks[e + 1];
        result.loops_forever =
            data.ByteCount == 3 && data.Bytes[0] == 1 && data.Bytes[1] == 0 && data.Bytes[2] == 0;
      }
      if (block.Function == GRAPHICS_EXT_FUNC_CODE) {
        GraphicsControlBlock control;
        DGifExtensionToGCB(block.ByteCount, block.Bytes, &control);
        frame.delay_cs = control.DelayTime;
        frame.disposal = control.DisposalMode;
        frame.transparent = control.TransparentColor;
      }
    }
    if (frame.left < 0 || frame.top < 0 || frame.left + frame.width > screen_width_px ||
        frame.top + frame.height > screen_height_px) {
      result.error = "frame " + std::to_string(i) + " lies outside the picture";
      DGifCloseFile(gif, &error);
      return result;
    }
    for (int y = 0; y < frame.height; ++y) {
      std::copy_n(image.RasterBits + y * frame.width, frame.width,
                  canvas.begin() + (frame.top + y) * screen_width_px + frame.left);
    }
    frame.picture = canvas;
    result.frames.push_back(frame);
  }
  DGifCloseFile(gif, &error);
  result.read = true;
  return result;
}

}  // namespace vtx::test
