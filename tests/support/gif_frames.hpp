// Reading an animated GIF back with giflib for the tests: each frame as the
// whole picture a player shows, with its area, delay and disposal. A 4:3
// file (640 x 480) is read back into the picture's 350 rows, and each of
// its rows must repeat the picture row it shows.
#pragma once

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/graphics_screen.hpp"
#include "gfx/palette.hpp"
#include "platform/record/recording_shape.hpp"

namespace vtx::test {

struct GifFrame {
  Picture picture{};  // colour indices of the whole picture after this frame
  int left = 0, top = 0, width = 0, height = 0;  // in the file's rows
  int delay_cs = -1;                             // -1: no graphic control block
  int disposal = -1;                             // as in the graphic control block
  int transparent = -2;                          // the transparent index, -1 for none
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
// the picture the frame before left (frames outside the file's 640 x 350
// or 640 x 480 are an error).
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
  const RecordingShape shape =
      result.height == four_by_three_height_px ? RecordingShape::FourByThree : RecordingShape::Raw;
  if (result.width != screen_width_px || result.height != recording_height_px(shape)) {
    result.error = "the file is not 640 x 350 or 640 x 480";
    DGifCloseFile(gif, &error);
    return result;
  }
  if (gif->SColorMap) {
    for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
      const GifColorType& c = gif->SColorMap->Colors[i];
      result.palette.push_back(Rgb{c.Red, c.Green, c.Blue});
    }
  }
  std::vector<std::uint8_t> canvas(static_cast<std::size_t>(result.width) * result.height);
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
    if (frame.left < 0 || frame.top < 0 || frame.left + frame.width > result.width ||
        frame.top + frame.height > result.height) {
      result.error = "frame " + std::to_string(i) + " lies outside the picture";
      DGifCloseFile(gif, &error);
      return result;
    }
    for (int y = 0; y < frame.height; ++y) {
      std::copy_n(image.RasterBits + y * frame.width, frame.width,
                  canvas.begin() + (frame.top + y) * result.width + frame.left);
    }
    for (int y = 0; y < result.height; ++y) {
      const auto row = canvas.begin() + y * result.width;
      const auto shown = frame.picture.begin() + picture_row_of(shape, y) * screen_width_px;
      if (y != first_recording_row_of(shape, picture_row_of(shape, y)) &&
          !std::equal(row, row + result.width, shown)) {
        result.error = "frame " + std::to_string(i) + ": row " + std::to_string(y) +
                       " differs from the row above it that shows the same picture row";
        DGifCloseFile(gif, &error);
        return result;
      }
      std::copy_n(row, result.width, shown);
    }
    result.frames.push_back(frame);
  }
  DGifCloseFile(gif, &error);
  result.read = true;
  return result;
}

}  // namespace vtx::test
