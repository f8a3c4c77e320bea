// The page's display: when the page loop shows the picture, the parts of
// it that changed since it was last shown (16-pixel chunks of the rows the
// picture marked) are scaled sharp at 4:3 into RGBA of the canvas's own
// size, which the page puts into its canvas as a few rectangles around
// them, and kept in RGBA at the picture's own size for the page's
// scripted tests and its screenshots.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/graphics_screen.hpp"
#include "platform/common/changed_columns.hpp"
#include "platform/common/stale_scaler.hpp"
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
    whole_ = true;
  }
  // The page loop shows the picture when the browser takes its turn.
  void end_frame() override {}
  void show_text_mode() override;
  void keep_report(std::string_view report) override { report_ = report; }

  // Hands the parts of the picture that changed to the page, scaled to the
  // canvas (all of it when the canvas's size changed); nothing in text
  // mode, nothing when no pixel changed.
  void present();
  // The report drawn on the picture at the end, in code page 437.
  const std::string& report() const { return report_; }

 private:
  // The rows that changed since the picture was last shown, from the
  // picture's own record.
  ChangedRows take_changed_rows() { return changes_ ? changes_->take() : ChangedRows{}; }
  // Converts the chunks of the rows that differ from what was converted
  // last, noting them in chunks_ with the pixels that differ (what the
  // canvas shows, unless the whole picture is due).
  void convert(ChangedRows rows);
  // Empties chunks_ once its rows are shown.
  void forget_chunks(ChangedRows rows);
  enum class ScreenChange : unsigned char { Same, Resized, NoPixels };
  // Lays the scaled picture out anew when the canvas's size changed.
  ScreenChange follow_screen_size();

  const std::uint8_t* pixels_ = nullptr;
  ChangedRowsRecord* changes_ = nullptr;
  bool whole_ = true;  // the canvas needs the whole picture
  std::array<std::uint32_t, 16> palette_{};
  std::array<std::uint8_t, screen_pixel_count> converted_{};  // the colours in rgba_
  std::array<std::uint32_t, screen_pixel_count> rgba_{};
  ChangedColumns chunks_;  // the chunks of the rows being shown that changed
  // The canvas's pixels, RGBA, of its size, and the picture scaled into them.
  std::vector<std::uint32_t> screen_;
  int screen_width_ = 0;
  int screen_height_ = 0;
  StaleScaler scaler_;
  std::string report_;
};

}  // namespace vtx
