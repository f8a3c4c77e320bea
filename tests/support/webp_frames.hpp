// Reading an animated WebP back with libwebp's animation decoder for the
// tests: each frame as the whole picture a player shows, in colour indices
// of the default palette, with its end time. A 4:3 file (640 x 480) is read
// back into the picture's 350 rows, and each of its rows must repeat the
// picture row it shows.
#pragma once

#include <webp/demux.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/graphics_screen.hpp"
#include "gfx/palette.hpp"
#include "platform/record/recording_shape.hpp"
#include "support/file_bytes.hpp"

namespace vtx::test {

struct WebpFrame {
  Picture picture{};
  int end_ms = 0;  // when the frame makes way for the next
};

struct WebpFile {
  bool read = false;
  std::string error;
  int width = 0, height = 0;
  std::uint32_t loop_count = 1;
  std::vector<WebpFrame> frames;
};

inline WebpFile read_webp(const std::string& path) {
  WebpFile result;
  const std::string bytes = read_file(path);
  const WebPData data{reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
  WebPAnimDecoderOptions options;
  WebPAnimDecoderOptionsInit(&options);
  options.color_mode = MODE_RGBA;
  WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
  if (!decoder) {
    result.error = "not an animated WebP file";
    return result;
  }
  WebPAnimInfo info;
  WebPAnimDecoderGetInfo(decoder, &info);
  result.width = static_cast<int>(info.canvas_width);
  result.height = static_cast<int>(info.canvas_height);
  result.loop_count = info.loop_count;
  const RecordingShape shape =
      result.height == four_by_three_height_px ? RecordingShape::FourByThree : RecordingShape::Raw;
  if (result.width != screen_width_px || result.height != recording_height_px(shape)) {
    result.error = "the file is not 640 x 350 or 640 x 480";
    WebPAnimDecoderDelete(decoder);
    return result;
  }
  const auto& palette = default_palette_rgb();
  while (WebPAnimDecoderHasMoreFrames(decoder)) {
    std::uint8_t* rgba = nullptr;
    WebpFrame frame;
    if (!WebPAnimDecoderGetNext(decoder, &rgba, &frame.end_ms)) {
      result.error = "frame " + std::to_string(result.frames.size()) + " cannot be decoded";
      break;
    }
    for (int y = 0; y < result.height && result.error.empty(); ++y) {
      const int row = picture_row_of(shape, y);
      const bool first = y == first_recording_row_of(shape, row);
      for (int x = 0; x < screen_width_px; ++x) {
        const std::uint8_t* p = rgba + (static_cast<std::size_t>(y) * screen_width_px + x) * 4;
        int colour = -1;
        for (int c = 0; c < 16 && colour < 0; ++c) {
          if (palette[c].r == p[0] && palette[c].g == p[1] && palette[c].b == p[2] && p[3] == 255) {
            colour = c;
          }
        }
        std::uint8_t& pixel = frame.picture[pixel_offset(x, row)];
        if (colour < 0 || (!first && pixel != colour)) {
          result.error =
              "frame " + std::to_string(result.frames.size()) + ": pixel " + std::to_string(x) +
              "," + std::to_string(y) +
              (colour < 0 ? " is no colour of the palette" : " differs from the row above");
          break;
        }
        pixel = static_cast<std::uint8_t>(colour);
      }
    }
    if (!result.error.empty()) break;
    result.frames.push_back(frame);
  }
  WebPAnimDecoderDelete(decoder);
  result.read = result.error.empty();
  return result;
}

}  // namespace vtx::test
