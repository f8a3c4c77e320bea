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
  void show_graphics(const std::uint8_t* pixels, ChangedRowsRecord& changes) override {
    pixels_ = pixels;
    changes_ = &changes;
    changes_->mark_all();  // the page has none of this picture yet
  }
  // The page loop shows the picture when the browser takes its turn.
  void end_frame() override {}
  void show_text_mode() override;
  void keep_report(std::string_view report) override { report_ = report; }

  // Hands the rows of the picture that changed to the page; nothing in
  // text mode, nothing when no row changed.
  void present();
  // The report drawn on the picture at the end, in code page 437.
  const std::string& report() const { return report_; }

 private:
  // The rows that changed since the picture was last shown, from the
  // picture's own record.
  ChangedRows take_changed_rows() { return changes_ ? changes_->take() : ChangedRows{}; }
  void convert(ChangedRows rows);

  const std::uint8_t* pixels_ = nullptr;
  ChangedRowsRecord* changes_ = nullptr;
  std::array<std::uint32_t, screen_pixel_count> rgba_{};
  std::string report_;
};

}  // namespace vtx
