// Recording of the picture as an animated GIF file through giflib: one
// global palette of the 16 colours, the first frame whole and each later one
// only the rectangle that changed since the frame before, looping forever;
// the picture as it is or at 4:3.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "gfx/graphics_screen.hpp"
#include "gfx/palette.hpp"
#include "platform/record/recording_shape.hpp"
#include "platform/record/replacing_file.hpp"

// giflib's file handle, kept out of this header.
struct GifFileType;

namespace vtx {

// A GIF frame is shown for at most this many hundredths; a longer still
// picture is written as several frames.
inline constexpr std::uint32_t gif_longest_delay_cs = 65535;

class GifRecorder {
 public:
  // Takes the memory it needs for every recording once, here.
  GifRecorder();
  GifRecorder(const GifRecorder&) = delete;
  GifRecorder& operator=(const GifRecorder&) = delete;
  // A recording still going on is finished, its last frame shown for the
  // delay of the frame before.
  ~GifRecorder();

  // Starts a recording into a new file at path; an existing one is
  // replaced, or kept (and the start fails) with ExistingFile::Keep. The
  // file is written under a temporary name and put in place by finish.
  // False, with the reason, when the file cannot be made.
  bool start(const std::string& path, const std::array<Rgb, 16>& palette,
             ExistingFile existing = ExistingFile::Replace,
             RecordingShape shape = RecordingShape::Raw);

  // The picture (colour indices, 640 x 350) shown from at_cs hundredths
  // of a second after the start on; at_cs never goes back. A picture equal
  // to the one before adds no frame: the one before is shown longer. False,
  // with the reason, when the file cannot be written; the recording is then
  // over and the file removed.
  bool add_frame(const std::uint8_t* pixels, std::uint32_t at_cs);

  // Ends the recording; the last picture is shown until end_cs (at least
  // one hundredth). False, with the reason, when the file could not be
  // written completely or holds no frame; the file is then removed.
  bool finish(std::uint32_t end_cs);

  bool recording() const { return gif_ != nullptr; }
  const std::string& path() const { return file_.path(); }
  // Why the last start, add_frame or finish failed.
  const std::string& failure_reason() const { return reason_; }
  // Frames in the file so far, the one still held back included.
  std::uint64_t frame_count() const { return frames_; }

 private:
  struct Rectangle {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
  };

  // Writes the held-back frame, shown for delay_cs.
  bool write_pending(std::uint32_t delay_cs);
  bool write_frame(const Rectangle& area, std::uint16_t delay_cs);
  // The rectangle in which pixels differ from the picture held, empty
  // (width 0) when none does.
  Rectangle changed_area(const std::uint8_t* pixels) const;
  bool fail(int gif_error);
  void abandon();

  GifFileType* gif_ = nullptr;
  // The file, written under a temporary name until finished.
  ReplacingFile file_;
  std::string reason_;
  RecordingShape shape_ = RecordingShape::Raw;
  // The picture of the held-back frame, the last one added.
  Picture shown_{};
  Rectangle pending_{};
  bool has_pending_ = false;
  std::uint32_t pending_at_cs_ = 0;
  std::uint32_t last_delay_cs_ = 1;
  std::uint64_t frames_ = 0;
};

}  // namespace vtx
