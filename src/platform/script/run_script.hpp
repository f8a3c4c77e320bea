// A scripted run of a program on the headless host: the clock's first
// reading and step, the keys put into the buffer as given frames begin, and
// the frame after which the run stops. The simulator, the web page's test
// parameter, the whole-run tests and the benchmarks all run programs this
// way, so that their pictures agree.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "app/run_observer.hpp"
#include "app/variant_profile.hpp"
#include "platform/headless/headless_host.hpp"
#include "runtime/host.hpp"
#include "runtime/key_event.hpp"

namespace vtx {

struct RunScript {
  std::optional<std::uint64_t> frames;  // stop after this frame; none: run to the end
  TimeOfDay clock{12, 0, 0, 0};         // the first clock reading
  std::uint32_t tick_hundredths = 1;    // added at every later reading
  // Keys put into the buffer as frame F begins (0: before start-up).
  std::map<std::uint64_t, std::vector<KeyEvent>> keys{};
};

// Empty key polls in a row after which a scripted run counts as waiting for
// a key that will never come.
inline constexpr std::uint64_t script_empty_poll_limit = 100000;

// The exit status of a scripted run that waits for a key no script gives.
inline constexpr int script_waiting_status = 3;

// A decimal count of digits only; empty when malformed or too large.
std::optional<std::uint64_t> parse_script_count(std::string_view text);
// Exactly HH:MM:SS.hh, two digits each, a real time of day.
std::optional<TimeOfDay> parse_script_clock(std::string_view text);
// A count of hundredths; the clock wraps at midnight, so whole days more
// give the same tick.
std::optional<std::uint32_t> parse_script_tick(std::string_view text);

struct ScriptKey {
  std::uint64_t frame = 0;
  KeyEvent key;
};
// F:KEY, with a key name of key_names.hpp.
std::optional<ScriptKey> parse_script_key(std::string_view text);

// A run of the given number of frames whose every pause (vortenix's, at each
// refresh period) is answered with a space as the frame begins.
RunScript script_answering_pauses(const VariantProfile& profile, std::uint64_t frames);

// Sets the host's clock and empty-poll limit and puts in the keys of frame
// 0 (ENTER when the script gives none, which answers the start prompt).
void prepare_scripted_host(const RunScript& script, HeadlessHost& host);

// Feeds the scripted keys as frames begin and ends the run, through
// end_program, once the last frame asked for has been drawn.
class ScriptedFrames final : public RunObserver {
 public:
  // The script must outlive the run.
  ScriptedFrames(const RunScript& script, HeadlessHost& host)
      : script_(script), host_(host), next_keys_(script.keys.upper_bound(0)) {}

  void frame_begins(std::uint64_t frame) override;
  void frame_drawn(std::uint64_t frame) override;

  std::uint64_t frames_drawn() const { return frames_drawn_; }
  // The frame a key would have to name to reach the program now: the last
  // frame begun, 0 during start-up.
  std::uint64_t current_frame() const { return frame_begun_; }

 private:
  const RunScript& script_;
  HeadlessHost& host_;
  // The first keys of a frame not yet begun: frames begin in order, so no
  // frame needs a search.
  std::map<std::uint64_t, std::vector<KeyEvent>>::const_iterator next_keys_;
  std::uint64_t frames_drawn_ = 0;
  std::uint64_t frame_begun_ = 0;
};

// The exit status of a finished scripted run: the program's own, or
// script_waiting_status when it stopped waiting for a key.
int scripted_exit_status(int program_status, const HeadlessHost& host);

}  // namespace vtx
