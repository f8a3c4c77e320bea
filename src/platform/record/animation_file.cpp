// The animated picture files: GIF through GifRecorder, WebP through
// WebpRecorder.
#include "platform/record/animation_file.hpp"

#include <algorithm>
#include <cctype>

#include "gfx/palette.hpp"
#include "platform/record/gif_recorder.hpp"
#include "platform/record/webp_recorder.hpp"

namespace vtx {

namespace {

// A GIF counts in hundredths: each time is rounded to the nearest.
class GifAnimationFile final : public AnimationFile {
 public:
  bool start(const std::string& path, RecordingShape shape, ExistingFile existing) override {
    // The interface passes no palette, so the sixteen default colours are supplied here.
    return recorder_.start(path, default_palette_rgb(), existing, shape);
  }
  bool add_frame(const std::uint8_t* pixels, std::uint32_t at_ms) override {
    return recorder_.add_frame(pixels, hundredths(at_ms));
  }
  bool finish(std::uint32_t end_ms) override { return recorder_.finish(hundredths(end_ms)); }
  bool recording() const override { return recorder_.recording(); }
  const std::string& path() const override { return recorder_.path(); }
  const std::string& failure_reason() const override { return recorder_.failure_reason(); }

 private:
  static std::uint32_t hundredths(std::uint32_t ms) {
    // Times since the start are rounded, not the delays between frames, so rounding errors do not
    // add up: frames at 33, 66 and 99 ms land on 3, 7 and 10. The sum is made in 64 bits because
    // adding 5 near the top of the 32-bit range would wrap to a small time.
    return static_cast<std::uint32_t>((std::uint64_t{ms} + 5) / 10);
  }

  GifRecorder recorder_;
};

}  // namespace

AnimationFormat animation_format_of(std::string_view path) {
  constexpr std::string_view webp = ".webp";
  // A shorter name would make the size subtraction below wrap, and substr would then throw.
  if (path.size() < webp.size()) return AnimationFormat::Gif;
  const std::string_view end = path.substr(path.size() - webp.size());
  // Only the path's characters are lowered, as the literal is lower case already. The cast keeps
  // bytes above 127 from reaching tolower as negative values.
  const bool same = std::equal(end.begin(), end.end(), webp.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
  return same ? AnimationFormat::Webp : AnimationFormat::Gif;
}

std::unique_ptr<AnimationFile> make_animation_file(AnimationFormat format) {
  // The GIF recorder needs the adapter above for its palette and its hundredths; WebpRecorder is
  // an AnimationFile itself.
  if (format == AnimationFormat::Webp) return std::make_unique<WebpRecorder>();
  return std::make_unique<GifAnimationFile>();
}

}  // namespace vtx
