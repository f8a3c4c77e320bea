// The page's display: when the page loop shows the picture, the rows that
// changed since it was last shown are scaled sharp at 4:3 into RGBA of the
// canvas's own size, which the page puts into its canvas as they are (only
// the band of rows that changed), and kept in RGBA at the picture's own
// size for the page's scripted tests and its screenshots.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/graphics_screen.hpp"
#include "platform/common/picture_scaler.hpp"
#include "runtime/changed_rows.hpp"
#include "runtime/host.hpp"

namespace vtx {

class WebDisplay final : public PictureSink {
 public:
  WebDisplay();
  ~WebDisplay() override;
  WebDisplay(const WebDisplay&) = delete;
  WebDisplay& operator=(const WebDisplay&) = delete;

  void show_graphics(const std::uint8_t* pixels, ChangedRowsRecord& changes) override {
    pixels_ = pixels;
    changes_ = &changes;
    changes_->mark_all();  // the page has none of this picture yet
  }
  // The page loop shows the picture when the browser takes its turn.
  void end_frame() override {}
  void show_text_mode() override;
  void keep_report(std::string_view report) override { report_ = report; }

  // Hands the rows of the picture that changed to the page, scaled to the
  // canvas (all of them when the canvas's size changed); nothing in text
  // mode, nothing when no row changed.
  void present();
  // The report drawn on the picture at the end, in code page 437.
  const std::string& report() const { return report_; }

 private:
  // The rows that changed since the picture was last shown, from the
  // picture's own record.
  ChangedRows take_changed_rows() { return changes_ ? changes_->take() : ChangedRows{}; }
  void convert(ChangedRows rows);
  // Scales the changed picture rows in two passes: across into rows of the
  // canvas's width (each picture row once), then down, where most canvas
  // rows are a copy of one such row and the rest blend two.
  void scale(ChangedRows rows, ChangedRows out);
  enum class ScreenChange : unsigned char { Same, Resized, NoPixels };
  // Lays the scaled picture out anew when the canvas's size changed.
  ScreenChange follow_screen_size();

  const std::uint8_t* pixels_ = nullptr;
  ChangedRowsRecord* changes_ = nullptr;
  std::array<std::uint32_t, 16> palette_{};
  std::array<std::uint32_t, screen_pixel_count> rgba_{};
  PictureScaler scaler_;
  std::vector<std::uint32_t> screen_;  // the canvas's pixels, RGBA
  std::vector<std::uint32_t> across_;  // each picture row at the canvas's width
  int screen_width_ = 0;
  int screen_height_ = 0;
  std::string report_;
};

}  // namespace vtx
