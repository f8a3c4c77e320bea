// The page's display: the picture in RGBA for the page's canvas, made
// when the page loop shows it, of the rows that changed since it was last
// shown.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "gfx/graphics_screen.hpp"
#include "runtime/changed_rows.hpp"
#include "runtime/host.hpp"

namespace vtx {

class WebDisplay final : public PictureSink {
 public:
  void show_graphics(const std::uint8_t* pixels) override { pixels_ = pixels; }
  void show_text_mode() override;
  void keep_report(std::string_view report) override { report_ = report; }

  // Hands the rows of the picture that changed to the page; nothing in
  // text mode, nothing when no row changed.
  void present();
  // The report drawn on the picture at the end, in code page 437.
  const std::string& report() const { return report_; }

 private:
  // The rows that changed since the picture was last shown. The page
  // loop shows the picture only after the program has run (a frame, a
  // key, the start), so until the picture keeps its own record these are
  // all rows.
  // A member, as it is once the picture keeps its own record.
  // NOLINTNEXTLINE(readability-convert-member-functions-to-static)
  ChangedRows take_changed_rows() const { return ChangedRows::all(screen_height_px); }
  void convert(ChangedRows rows);

  const std::uint8_t* pixels_ = nullptr;
  std::array<std::uint32_t, screen_pixel_count> rgba_{};
  std::string report_;
};

}  // namespace vtx
