// The page's display: the picture in RGBA for the page's canvas, its
// changed rows converted when the page loop shows it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "gfx/graphics_screen.hpp"
#include "runtime/host.hpp"

namespace vtx {

class WebDisplay final : public PictureSink {
 public:
  void show_graphics(const std::uint8_t* pixels, ChangedRowsRecord& changes) override {
    pixels_ = pixels;
    changes_ = &changes;
    changes_->mark_all();  // the page has none of this picture yet
  }
  // The page loop shows the picture when the browser takes its turn.
  void end_frame() override {}
  void show_text_mode() override;
  void keep_report(std::string_view report) override { report_ = report; }

  // Hands the picture as it stands to the page; nothing in text mode.
  void present();
  // The report drawn on the picture at the end, in code page 437.
  const std::string& report() const { return report_; }

 private:
  // Converts the given rows of the picture.
  void convert(ChangedRows rows);

  const std::uint8_t* pixels_ = nullptr;
  ChangedRowsRecord* changes_ = nullptr;
  std::array<std::uint32_t, screen_pixel_count> rgba_{};
  std::string report_;
};

}  // namespace vtx
