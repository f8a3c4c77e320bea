// vortenix-sim: runs a program's real main flow on the headless host,
// deterministically, with a scripted clock and scripted keys.
//
//   vortenix-sim PROGRAM [--frames N] [--clock HH:MM:SS.hh] [--tick T]
//                [--key F:KEY]... [--picture FILE]
//                [--icon SIZE] [--record FILE.gif [--record-every K]]
//   vortenix-sim --commands STRING [--picture FILE]
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_flow.hpp"
#include "console/text_string.hpp"
#include "frame_recording.hpp"
#include "gfx/draw_commands.hpp"
#include "gfx/screen_mode.hpp"
#include "icon_file.hpp"
#include "key_names.hpp"
#include "picture_file.hpp"
#include "platform/headless/headless_host.hpp"
#include "runtime/program_end.hpp"
#include "runtime/startup.hpp"

namespace {

using vtx::KeyEvent;

// Empty key polls in a row after which the run counts as waiting for a key
// that will never come.
constexpr std::uint64_t empty_poll_limit = 100000;

struct Options {
  std::string program;
  std::optional<std::uint64_t> frames;
  vtx::TimeOfDay clock{12, 0, 0, 0};
  std::uint32_t tick = 1;
  std::map<std::uint64_t, std::vector<KeyEvent>> keys;
  std::string picture;
  std::optional<std::uint64_t> icon_size_px;
  std::string record;
  std::optional<std::uint64_t> record_every;
  std::optional<std::string> commands;
  bool program_options = false;  // --frames, --clock, --tick or --key given
};

[[noreturn]] void usage(const char* message) {
  std::fprintf(stderr,
               "vortenix-sim: %s\n"
               "usage: vortenix-sim PROGRAM [--frames N] [--clock HH:MM:SS.hh] [--tick T]\n"
               "                    [--key F:KEY]... [--picture FILE]\n"
               "                    [--icon SIZE] [--record FILE.gif [--record-every K]]\n"
               "       vortenix-sim --commands STRING [--picture FILE]\n",
               message);
  std::exit(2);
}

constexpr std::uint64_t hundredths_per_day = 24ull * 3600ull * 100ull;

bool all_digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A decimal number of digits only.
std::uint64_t parse_count(const std::string& text, const char* what) {
  if (!all_digits(text)) usage(what);
  errno = 0;
  const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
  if (errno == ERANGE) usage(what);
  return value;
}

// Exactly HH:MM:SS.hh, two digits each.
vtx::TimeOfDay parse_clock(const std::string& text) {
  if (text.size() != 11 || text[2] != ':' || text[5] != ':' || text[8] != '.') {
    usage("--clock takes HH:MM:SS.hh");
  }
  const auto field = [&text](std::size_t at) {
    const std::string_view digits = std::string_view(text).substr(at, 2);
    return all_digits(digits) ? static_cast<unsigned>((digits[0] - '0') * 10 + (digits[1] - '0'))
                              : 100u;
  };
  const unsigned h = field(0), m = field(3), s = field(6), c = field(9);
  if (h > 23 || m > 59 || s > 59 || c > 99) usage("--clock takes HH:MM:SS.hh");
  return vtx::TimeOfDay{static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(m),
                        static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(c)};
}

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc) usage(("missing value after " + arg).c_str());
      return argv[++i];
    };
    if (arg == "--frames" || arg == "--clock" || arg == "--tick" || arg == "--key" ||
        arg == "--record" || arg == "--record-every") {
      o.program_options = true;
    }
    if (arg == "--frames") {
      o.frames = parse_count(value(), "--frames takes a number");
    } else if (arg == "--clock") {
      o.clock = parse_clock(value());
    } else if (arg == "--tick") {
      // The clock wraps at midnight, so a tick of whole days more is the same.
      o.tick = static_cast<std::uint32_t>(parse_count(value(), "--tick takes a number") %
                                          hundredths_per_day);
    } else if (arg == "--key") {
      const std::string spec = value();
      const auto colon = spec.find(':');
      if (colon == std::string::npos) usage("--key takes F:KEY");
      const std::uint64_t frame = parse_count(spec.substr(0, colon), "--key takes F:KEY");
      const auto key = vtx::key_from_name(spec.substr(colon + 1));
      if (!key) usage(("unknown key name in " + spec).c_str());
      o.keys[frame].push_back(*key);
    } else if (arg == "--record") {
      o.record = value();
    } else if (arg == "--record-every") {
      o.record_every = parse_count(value(), "--record-every takes a number");
      if (*o.record_every == 0) usage("--record-every takes a number from 1");
    } else if (arg == "--icon") {
      o.icon_size_px = parse_count(value(), "--icon takes a size from 8 to 512");
      if (*o.icon_size_px < 8 || *o.icon_size_px > 512) usage("--icon takes a size from 8 to 512");
    } else if (arg == "--picture") {
      o.picture = value();
    } else if (arg == "--commands") {
      o.commands = value();
    } else if (!arg.empty() && arg[0] == '-') {
      usage(("unknown option " + arg).c_str());
    } else if (o.program.empty()) {
      o.program = arg;
    } else {
      usage("only one PROGRAM");
    }
  }
  return o;
}

// Feeds the scripted keys and stops the run after the last frame asked for.
class Script final : public vtx::RunObserver {
 public:
  Script(const Options& options, vtx::HeadlessHost& host, vtx::FrameRecording* recording)
      : options_(options), host_(host), recording_(recording) {}

  void frame_begins(std::uint64_t frame) override {
    frame_begun_ = frame;
    host_.note_progress();
    const auto it = options_.keys.find(frame);
    if (it != options_.keys.end()) {
      for (const KeyEvent& key : it->second) host_.push_key(key);
    }
  }

  void frame_drawn(std::uint64_t frame) override {
    frames_drawn_ = frame;
    if (recording_ && host_.live_pixels()) recording_->frame_drawn(frame, host_.live_pixels());
    if (options_.frames && frame >= *options_.frames) {
      reached_limit_ = true;
      vtx::end_program();
    }
  }

  std::uint64_t frames_drawn() const { return frames_drawn_; }
  // The frame a --key would have to name to reach the program now: the last
  // frame begun, 0 during start-up.
  std::uint64_t current_frame() const { return frame_begun_; }

 private:
  const Options& options_;
  vtx::HeadlessHost& host_;
  vtx::FrameRecording* recording_;
  std::uint64_t frames_drawn_ = 0;
  std::uint64_t frame_begun_ = 0;
  bool reached_limit_ = false;
};

// The program's standard output as it wrote it. Output that does not end
// with a line end ("*Break*") gets one, so that the summary line stays a
// line of its own.
void print_output(const vtx::HeadlessHost& host) {
  const std::string& output = host.output();
  std::fwrite(output.data(), 1, output.size(), stdout);
  if (!output.empty() && output.back() != '\n') std::fputc('\n', stdout);
}

bool save_picture(const Options& o, const vtx::HeadlessHost& host) {
  if (o.picture.empty()) return true;
  if (!host.final_picture()) {
    std::fprintf(stderr, "vortenix-sim: no picture was shown\n");
    return false;
  }
  const bool written = o.icon_size_px ? vtx::write_icon_file(o.picture, *host.final_picture(),
                                                             static_cast<int>(*o.icon_size_px))
                                      : vtx::write_picture_file(o.picture, *host.final_picture());
  if (!written) {
    std::fprintf(stderr, "vortenix-sim: cannot write %s\n", o.picture.c_str());
    return false;
  }
  return true;
}

int run_commands(const Options& o) {
  vtx::HeadlessHost host;
  const int status = vtx::start_program(host.platform(), [&o](vtx::RunContext& context) {
    vtx::set_screen_mode(context.screen, context.console, 9);
    context.platform.display.show_graphics(context.screen.pixels.data());
    vtx::run_draw_commands(context.screen, vtx::TextString(*o.commands));
  });
  print_output(host);
  if (!save_picture(o, host)) return 2;
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = parse(argc, argv);
  if (o.commands) {
    if (!o.program.empty()) usage("--commands takes no PROGRAM");
    if (o.program_options) usage("--commands takes only --picture");
    return run_commands(o);
  }
  if (o.program.empty()) usage("PROGRAM is missing");
  if (o.icon_size_px && o.picture.empty()) usage("--icon needs --picture");
  const vtx::VariantProfile* profile = vtx::profile_named(o.program);
  if (!profile) usage(("unknown program " + o.program).c_str());
  if (o.record_every && o.record.empty()) usage("--record-every needs --record");
  vtx::FrameRecording recording;
  if (!o.record.empty() && !recording.start(o.record, o.record_every.value_or(1))) return 2;

  vtx::HeadlessHost host;
  host.set_clock(o.clock, o.tick);
  host.set_empty_poll_limit(empty_poll_limit);
  const auto start_keys = o.keys.find(0);
  if (start_keys == o.keys.end()) {
    host.push_key(KeyEvent{13, 0x1C});
  } else {
    for (const KeyEvent& key : start_keys->second) host.push_key(key);
  }
  Script script(o, host, o.record.empty() ? nullptr : &recording);
  const auto started = std::chrono::steady_clock::now();
  int status = vtx::run_program(*profile, host.platform(), &script);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  print_output(host);
  if (host.stopped_waiting()) {
    std::fprintf(stderr, "vortenix-sim: the program waits for a key at frame %llu\n",
                 static_cast<unsigned long long>(script.current_frame()));
    status = 3;
  }
  if (!save_picture(o, host)) return 2;
  if (!o.record.empty() && !recording.finish()) return 2;
  std::printf("frames=%llu seconds=%.3f fps=%.0f\n",
              static_cast<unsigned long long>(script.frames_drawn()), seconds,
              seconds > 0 ? static_cast<double>(script.frames_drawn()) / seconds : 0.0);
  return status;
}
