// The terminal session: the program runs on a thread of its own (the
// threaded host); the process's main thread runs the terminal's loop.
#include "platform/terminal/terminal_session.hpp"

#include <sys/ioctl.h>

#include <cstdlib>
#include <string_view>

#include "platform/common/posix_streams.hpp"
#include "platform/common/stop_signals.hpp"
#include "platform/common/system_clock.hpp"
#include "platform/common/threaded_host.hpp"
#include "platform/terminal/colour_choice.hpp"
#include "platform/terminal/graphics_choice.hpp"
#include "platform/terminal/picture_output.hpp"
#include "platform/terminal/terminal_device.hpp"
#include "platform/terminal/terminal_loop.hpp"
#include "platform/terminal/terminal_probe.hpp"
#include "platform/terminal/tmux_passthrough.hpp"

namespace vtx {

namespace {

// The controlling terminal as the loop's port.
class DevicePort final : public TerminalPort {
 public:
  explicit DevicePort(TerminalDevice& device) : device_(device) {}
  int input_fd() const override { return device_.fd(); }
  void size(int& columns, int& rows) const override { device_.size(columns, rows); }
  void write_all(std::string_view bytes) override { device_.write_all(bytes); }
  bool take_resized() override { return TerminalDevice::take_resized(); }
  bool take_redraw() override { return TerminalDevice::take_redraw(); }
  void restore() override { device_.restore(); }

 private:
  TerminalDevice& device_;
};

// The picture as images or character cells.
class PictureRendering final : public TerminalRenderer {
 public:
  PictureRendering(TerminalPicture kind, ColourMode colours, const TerminalReport& report, int fd)
      : output_(kind, colours, report, fd) {}
  void resize(int columns, int rows) override { output_.resize(columns, rows); }
  void invalidate() override { output_.invalidate(); }
  bool refresh_still() override { return output_.refresh_still(); }
  void reach_through_tmux(OutsideCell pane) { output_.reach_through_tmux(pane); }
  void render(const Picture& picture, const ChangedRows& changed, std::string& out) override {
    output_.render(picture, changed, out);
  }

 private:
  PictureOutput output_;
};

// A terminal answers the start-up queries within milliseconds; one that
// does not answer at all is given this long.
constexpr int probe_timeout_ms = 400;

// The cell size in pixels, from the answers or the window's pixel size.
CellPixels cell_pixels_from(const TerminalDevice& device, const TerminalReport& report) {
  int columns = 80;
  int rows = 25;
  device.size(columns, rows);
  winsize ws{};
  if (::ioctl(device.fd(), TIOCGWINSZ, &ws) != 0) ws = winsize{};
  return cell_pixels(report, columns, rows, ws.ws_xpixel, ws.ws_ypixel);
}

}  // namespace

std::optional<int> run_on_terminal(const VariantProfile& profile, const HostSettings& settings,
                                   RunObserver* observer, std::string* why_not) {
  std::optional<TerminalDevice> device = TerminalDevice::open();
  if (!device) {
    if (why_not) {
      const char* term = std::getenv("TERM");
      *why_not = term && std::string_view(term) == "dumb"
                     ? "the terminal cannot show the picture (TERM=dumb)"
                     : "there is no terminal to show the picture on";
    }
    return std::nullopt;
  }
  install_stop_signals();

  PosixStreams streams;
  SystemClock clock;
  TerminalBell bell;
  DevicePort port(*device);
  // Ask the terminal what it can show, unless symbols were asked for. Keys
  // typed meanwhile go to the program.
  std::string typed;
  TerminalReport report;
  const bool inside_tmux = std::getenv("TMUX") != nullptr;
  std::optional<OutsideCell> pane;
  if (settings.terminal_graphics != TerminalGraphics::Symbols) {
    report = probe_terminal(device->fd(), probe_timeout_ms, typed, inside_tmux);
  }
  if (inside_tmux && settings.terminal_graphics == TerminalGraphics::Automatic) {
    // Through tmux only sixel images, which tmux's own drawing covers
    // again at the end (kitty images would stay on the terminal outside),
    // and only once the pane's place outside is known.
    report.kitty = false;
    if (report.passthrough && report.sixel)
      pane = pane_origin(device->fd(), probe_timeout_ms, typed);
    if (!pane) report.sixel = false;
  }
  PictureRendering rendering(
      choose_terminal_picture(settings.terminal_graphics, report,
                              cell_pixels_from(*device, report)),
      choose_colour_mode(settings.terminal_colours, std::getenv("COLORTERM"), std::getenv("TERM")),
      report, device->fd());
  if (pane) rendering.reach_through_tmux(*pane);
  int status = 0;
  {
    ThreadedHost host(clock, streams, bell, settings.speed);
    // With a redirected standard input the keys come from it, through the
    // program; the terminal's own keys are then read only for Ctrl+C.
    TerminalLoop loop(port, rendering, host.handover(), host.keys(), bell, host.speed_control(),
                      streams.input_is_console() ? KeysFrom::Terminal : KeysFrom::RedirectedInput);
    loop.push_early_bytes(typed);
    loop.set_observer(observer);
    host.start(profile, observer, settings.demo);
    loop.run(host.finished());
    status = host.join();
    device->restore();
    repeat_report(host.report());
  }
  return status;
}

}  // namespace vtx
