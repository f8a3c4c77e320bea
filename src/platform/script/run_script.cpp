// Scripted runs: parsing their settings, preparing the host, the frames.
#include "platform/script/run_script.hpp"

#include <algorithm>
#include <limits>

#include "app/animation_state.hpp"
#include "platform/script/key_names.hpp"
#include "runtime/program_end.hpp"

namespace vtx {

namespace {

// 8,640,000, which fits in 32 bits, as parse_script_tick needs.
constexpr std::uint64_t hundredths_per_day = 24ull * 3600ull * 100ull;

bool all_digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::optional<std::uint64_t> parse_script_count(std::string_view text) {
  if (!all_digits(text)) return std::nullopt;
  constexpr std::uint64_t limit = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t value = 0;
  for (const char c : text) {
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, as unsigned overflow would wrap unnoticed. After
    // 1844674407370955161 a further 5 is taken, giving exactly the limit, while a 6 is refused.
    if (value > (limit - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

std::optional<TimeOfDay> parse_script_clock(std::string_view text) {
  if (text.size() != 11 || text[2] != ':' || text[5] != ':' || text[8] != '.') {
    return std::nullopt;
  }
  // Anything but two digits becomes 100, which is over the limit of every field, so the one range
  // check below refuses it too.
  const auto field = [text](std::size_t at) {
    const std::string_view digits = text.substr(at, 2);
    return all_digits(digits) ? static_cast<unsigned>((digits[0] - '0') * 10 + (digits[1] - '0'))
                              : 100u;
  };
  const unsigned h = field(0);
  const unsigned m = field(3);
  const unsigned s = field(6);
  const unsigned c = field(9);
  if (h > 23 || m > 59 || s > 59 || c > 99) return std::nullopt;
  return TimeOfDay{static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(m),
                   static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(c)};
}

std::optional<std::uint32_t> parse_script_tick(std::string_view text) {
  const std::optional<std::uint64_t> count = parse_script_count(text);
  if (!count) return std::nullopt;
  // The remainder is taken before narrowing, so no high bits are lost: 8640001 becomes 1, and a
  // whole day becomes 0.
  return static_cast<std::uint32_t>(*count % hundredths_per_day);
}

std::optional<ScriptKey> parse_script_key(std::string_view text) {
  // Only the first colon separates, so "5::" names the colon key at frame 5.
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::optional<std::uint64_t> frame = parse_script_count(text.substr(0, colon));
  if (!frame) return std::nullopt;
  const std::optional<KeyEvent> key = key_from_name(text.substr(colon + 1));
  if (!key) return std::nullopt;
  return ScriptKey{*frame, *key};
}

void prepare_scripted_host(const RunScript& script, HeadlessHost& host) {
  host.set_clock(script.clock, script.tick_hundredths);
  host.set_empty_poll_limit(script_empty_poll_limit);
  // Frame 0's keys go in only here, as ScriptedFrames starts after frame 0. An entry for frame 0
  // replaces the ENTER, even if its list is empty.
  const auto start_keys = script.keys.find(0);
  if (start_keys == script.keys.end()) {
    host.push_key(KeyEvent{13, 0x1C});
  } else {
    for (const KeyEvent& key : start_keys->second) host.push_key(key);
  }
}

RunScript script_answering_pauses(const VariantProfile& profile, std::uint64_t frames) {
  RunScript script;
  script.frames = frames;
  // Without pauses the script has no keys, and prepare_scripted_host still supplies ENTER.
  if (!profile.pauses_before_refresh) return script;
  const auto period_frames = static_cast<std::uint64_t>(profile.refresh_period_frames);
  for (std::uint64_t frame = 1; frame <= frames; ++frame) {
    // The counter runs from 1 to frame_counter_limit and starts again at 1, and the pauses follow
    // it, not the frame number. If the limit were 250 and the period 100, spaces would fall at
    // frames 100, 200, 350 and 450. The period must not be 0.
    const std::uint64_t counter = (frame - 1) % static_cast<std::uint64_t>(frame_counter_limit) + 1;
    if (counter % period_frames == 0) script.keys[frame].push_back(KeyEvent{' ', 0x39});
  }
  return script;
}

void ScriptedFrames::frame_begins(std::uint64_t frame) {
  frame_begun_ = frame;
  host_.note_progress();
  while (next_keys_ != script_.keys.end() && next_keys_->first < frame) ++next_keys_;
  // Keys of frames that were passed over have been skipped above and are not delivered late.
  // Stepping on afterwards keeps a frame's keys from going in twice.
  if (next_keys_ != script_.keys.end() && next_keys_->first == frame) {
    for (const KeyEvent& key : next_keys_->second) host_.push_key(key);
    ++next_keys_;
  }
}

// The count is stored first, so it is right however end_program leaves. A limit of 0 still lets
// one frame be drawn, as the test comes after drawing.
void ScriptedFrames::frame_drawn(std::uint64_t frame) {
  frames_drawn_ = frame;
  if (script_.frames && frame >= *script_.frames) end_program();
}

// Having stopped waiting outweighs whatever status the program itself returned.
int scripted_exit_status(int program_status, const HeadlessHost& host) {
  return host.stopped_waiting() ? script_waiting_status : program_status;
}

}  // namespace vtx
