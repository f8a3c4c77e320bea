// The display of the threaded hosts (window, terminal): the picture goes to
// the presenting thread through the handover, and the report drawn on it
// is kept for after the end.
#pragma once

#include <string>
#include <string_view>

#include "platform/common/picture_handover.hpp"
#include "runtime/host.hpp"

namespace vtx {

class HandoverDisplay final : public PictureSink {
 public:
  explicit HandoverDisplay(PictureHandover& handover) : handover_(handover) {}

  void show_graphics(const std::uint8_t* pixels) override { handover_.attach(pixels); }
  void show_text_mode() override { handover_.attach(nullptr); }
  void keep_report(std::string_view report) override { report_ = report; }

  // The report drawn on the picture, once the program's thread has ended.
  const std::string& report() const { return report_; }

 private:
  PictureHandover& handover_;
  std::string report_;
};

}  // namespace vtx
