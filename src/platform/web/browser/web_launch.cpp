// The programs in a web page: launch_program for the browser build. The
// page passes its address's query as the one argument; the run is either
// the user's (the page's keys, paced at the page's speed) or scripted (the
// test parameters: the headless host's clock and keys, unpaced, as the
// simulator runs it).
//
// The page's key events reach the run through the exported functions
// below, with the session that started() handed to the page.
#include <emscripten.h>

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/common/speed_control.hpp"
#include "platform/common/system_clock.hpp"
#include "platform/headless/headless_host.hpp"
#include "platform/launch/launch.hpp"
#include "platform/script/run_script.hpp"
#include "platform/web/browser/page_bridge.hpp"
#include "platform/web/browser/page_loop.hpp"
#include "platform/web/browser/web_display.hpp"
#include "platform/web/browser/web_keys.hpp"
#include "platform/web/dom_keys.hpp"
#include "platform/web/page_parameters.hpp"
#include "platform/web/report_text.hpp"
#include "run/run_program.hpp"

namespace vtx {

namespace {

// An unpaced run's slice of drawing between its yields, for where it runs.
double slice_length_ms() {
  return page::in_worker() ? PageRhythm::worker_slice_ms : PageRhythm::slice_ms;
}

class PageBell final : public Bell {
 public:
  void ring() override { page::bell(); }
};

// The page is the console: the run-time's reports go onto the picture.
class PageStreams final : public StandardStreams {
 public:
  bool input_is_console() const override { return true; }
  bool output_is_console() const override { return true; }
  int read_input_byte() override { return -1; }
  ErrorCode write_output(std::string_view) override { return ErrorCode::None; }
  void write_error(std::string_view) override {}
};

}  // namespace

// What the page's key events reach while a run lasts.
struct PageSession {
  DomKeyTranslator translator;
  WebKeys* keys = nullptr;  // null in a scripted run: the script's keys only
  Bell* bell = nullptr;
  PageRhythm* rhythm = nullptr;  // null in a scripted run: its speed stays
  // The frames drawn, of either run.
  const PageRhythm* counted = nullptr;
};

namespace {

int run_interactive(const VariantProfile& profile, FrameSpeed speed, PageSession& session,
                    std::string& report) {
  WebDisplay display;
  PageBell bell;
  PageStreams streams;
  SystemClock clock;
  PageRhythm rhythm(speed, PageRun::Interactive, page::now_ms(), slice_length_ms());
  PageLoop loop(rhythm, display, nullptr);
  WebKeys keys(loop);
  session.keys = &keys;
  session.bell = &bell;
  session.rhythm = &rhythm;
  session.counted = &rhythm;
  page::started(&session);
  page::speed(speed_text(rhythm.speed()).c_str());
  const int status = run_program(profile, Platform{display, keys, clock, streams, bell}, &loop);
  session.keys = nullptr;
  session.rhythm = nullptr;
  session.counted = nullptr;
  report = display.report();
  return status;
}

int run_scripted(const VariantProfile& profile, const RunScript& script, PageSession& session,
                 std::string& report) {
  WebDisplay display;
  PageBell bell;
  HeadlessHost host;
  prepare_scripted_host(script, host);
  ScriptedFrames frames(script, host);
  PageRhythm rhythm(FrameSpeed{0}, PageRun::Scripted, page::now_ms(), slice_length_ms());
  PageLoop loop(rhythm, display, &frames);
  ScriptedPageKeys keys(host, loop);
  session.bell = &bell;
  session.counted = &rhythm;
  page::started(&session);
  const int status = run_program(profile, Platform{display, keys, host, host, bell}, &loop);
  session.counted = nullptr;
  // Standard output is no console here: the report went there.
  report = host.output();
  return scripted_exit_status(status, host);
}

}  // namespace

int launch_program(const VariantProfile& profile, int argc, char** argv) {
  const std::string_view query = argc > 1 ? argv[1] : "";
  const auto parsed = parse_page_parameters(query);
  if (const auto* refusal = std::get_if<PageRefusal>(&parsed)) {
    page::refused(refusal->message.c_str());
    return 2;
  }
  const auto& parameters = std::get<PageParameters>(parsed);
  PageSession session;
  std::string report;
  const int status = parameters.script
                         ? run_scripted(profile, *parameters.script, session, report)
                         : run_interactive(profile, parameters.speed, session, report);
  session.bell = nullptr;
  page::ended(status, utf8_from_code_page_437(report).c_str());
  return status;
}

}  // namespace vtx

extern "C" {

// A key went down: returns the page's own command for it (1 fullscreen,
// 2 screenshot, 4 to 6 the speed keys, which are carried out here; 0 none).
EMSCRIPTEN_KEEPALIVE int vortenix_key_down(vtx::PageSession* session, const char* code,
                                           const char* key, unsigned modifiers) {
  const vtx::DomKeyDown down = session->translator.key_down(code, key, modifiers);
  const std::optional<vtx::SpeedStep> step = vtx::speed_step_of(down.command);
  if (session->rhythm && step) {
    const vtx::FrameSpeed speed = session->rhythm->step_speed(*step, vtx::page::now_ms());
    vtx::page::speed(vtx::speed_text(speed).c_str());
  }
  if (session->keys) {
    for (const vtx::KeyEvent& k : down.keys) {
      // A full buffer drops the key and beeps, as the PC does.
      if (!session->keys->push(k) && session->bell) session->bell->ring();
    }
  }
  return static_cast<int>(down.command);
}

EMSCRIPTEN_KEEPALIVE void vortenix_key_up(vtx::PageSession* session, const char* code,
                                          unsigned modifiers) {
  const vtx::TranslatedKeys keys = session->translator.key_up(code, modifiers);
  if (!session->keys) return;
  for (const vtx::KeyEvent& k : keys) {
    if (!session->keys->push(k) && session->bell) session->bell->ring();
  }
}

// The frames the run has drawn, for the benchmarks (which time a scripted
// run's frames inside the page, without its loading and start-up).
EMSCRIPTEN_KEEPALIVE double vortenix_frames_drawn(vtx::PageSession* session) {
  return session->counted ? static_cast<double>(session->counted->frames_drawn()) : 0.0;
}

EMSCRIPTEN_KEEPALIVE void vortenix_focus_lost(vtx::PageSession* session) {
  session->translator.focus_lost();
}

}  // extern "C"
