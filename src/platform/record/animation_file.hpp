// An animated picture file being written, GIF or WebP as its name says: the
// one face the simulator's and the window's recordings write through.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/record/recording_shape.hpp"
#include "platform/record/replacing_file.hpp"

namespace vtx {

enum class AnimationFormat : std::uint8_t { Gif, Webp };

// WebP for a name ending in ".webp" (in any case), else GIF.
AnimationFormat animation_format_of(std::string_view path);

class AnimationFile {
 public:
  virtual ~AnimationFile() = default;

  // Starts a file at path in the default palette; written under a
  // temporary name and put in place by finish. False, with the reason,
  // when it cannot be made.
  virtual bool start(const std::string& path, RecordingShape shape, ExistingFile existing) = 0;
  // The picture (colour indices, 640 x 350) shown from at_ms milliseconds
  // after the start on; at_ms never goes back. False, with the reason,
  // when it cannot be written; the recording is then over, no file left.
  virtual bool add_frame(const std::uint8_t* pixels, std::uint32_t at_ms) = 0;
  // Ends the file, the last picture shown until end_ms. False, with the
  // reason, when it could not be written whole or holds no frame.
  virtual bool finish(std::uint32_t end_ms) = 0;

  virtual bool recording() const = 0;
  virtual const std::string& path() const = 0;
  virtual const std::string& failure_reason() const = 0;
};

// A recorder of the format; a recording still going when it is dropped is
// finished.
std::unique_ptr<AnimationFile> make_animation_file(AnimationFormat format);

}  // namespace vtx
