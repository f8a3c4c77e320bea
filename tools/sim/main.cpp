// vortenix-sim: runs a program's real main flow on the headless host,
// deterministically, with a scripted clock and scripted keys.
//
//   vortenix-sim PROGRAM [--frames N] [--clock HH:MM:SS.hh] [--tick T]
//                [--key F:KEY]... [--picture FILE [--icon SIZE]]
//                [--record FILE.gif|FILE.webp [--record-every K] [--record-raw]]
//   vortenix-sim --commands STRING [--picture FILE]
//   vortenix-sim --help | --version
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "app/variant_profile.hpp"
#include "console/screen_mode.hpp"
#include "frame_recording.hpp"
#include "gfx/draw_commands.hpp"
#include "icon_file.hpp"
#include "picture_file.hpp"
#include "platform/headless/headless_host.hpp"
#include "platform/script/run_script.hpp"
#include "run/run_program.hpp"
#include "run/startup.hpp"
#include "runtime/program_end.hpp"
#include "runtime/text_string.hpp"

namespace {

// What the command line asked for, filled by parse() and then only read. Optional fields tell an
// option that was not given from one with a value, which main() needs to refuse options that lack
// their partner.
struct Options {
  std::string program;
  vtx::RunScript script;
  std::string picture;
  std::optional<std::uint64_t> icon_size_px;
  std::string record;
  std::optional<std::uint64_t> record_every;
  bool record_raw = false;  // the picture as it is rather than at 4:3
  std::optional<std::string> commands;
  bool program_options = false;  // --frames, --clock, --tick or --key given
};

constexpr char usage_text[] =
    "usage: vortenix-sim PROGRAM [--frames N] [--clock HH:MM:SS.hh] [--tick T]\n"
    "                    [--key F:KEY]... [--picture FILE [--icon SIZE]]\n"
    "                    [--record FILE.gif|FILE.webp [--record-every K] [--record-raw]]\n"
    "       vortenix-sim --commands STRING [--picture FILE]\n"
    "       vortenix-sim --help | --version\n";

constexpr char options_text[] =
    "Runs PROGRAM (vortenix, vortenix-auto or vortenix-fill) on an off-screen\n"
    "picture with a scripted clock and scripted keys, the same way every time.\n"
    "\n"
    "  --frames N          stop after frame N (default: when the program ends)\n"
    "  --clock HH:MM:SS.hh the time of day at start (default 12:00:00.00)\n"
    "  --tick T            hundredths of a second the clock moves per reading\n"
    "                      after the first (default 1)\n"
    "  --key F:KEY         type KEY as frame F begins (0: at the start prompt,\n"
    "                      which gets ENTER when no key is given for it); KEY is\n"
    "                      one character or a name such as ENTER, ESC, F1, CTRL+C\n"
    "  --picture FILE      save the last picture shown, as FILE.png or FILE.ppm\n"
    "  --icon SIZE         with --picture FILE.png: a square icon of SIZE pixels\n"
    "                      (8 to 512) instead, the picture at its 4:3 shape\n"
    "  --record FILE       record every frame drawn as an animated GIF\n"
    "                      (FILE.gif) or WebP (FILE.webp), at 4:3\n"
    "  --record-every K    with --record: only every K-th frame\n"
    "  --record-raw        with --record: the picture as it is, 640 x 350\n"
    "  --commands STRING   draw the pen-command STRING on a fresh picture\n"
    "  --help              show this help\n"
    "  --version           show the version\n"
    "\n"
    "Exit status: the program's own, 2 for arguments it does not take or a\n"
    "file it could not write, 3 when the program waits for a key that the\n"
    "script does not give.\n";

// One line saying what is wrong, then the usage, on standard error.
[[noreturn]] void usage(const std::string& message) {
  std::fprintf(stderr, "vortenix-sim: %s\n%s", message.c_str(), usage_text);
  std::exit(2);
}

// Help that was asked for goes to standard output with status 0, while usage() writes to standard
// error and ends with 2.
[[noreturn]] void help() {
  std::fputs(usage_text, stdout);
  std::fputs("\n", stdout);
  std::fputs(options_text, stdout);
  std::exit(0);
}

[[noreturn]] void version() {
  std::printf("vortenix-sim %s\n", VORTENIX_VERSION);
  std::exit(0);
}

// "vortenix, vortenix-auto or vortenix-fill".
std::string program_names() {
  std::string names;
  const auto profiles = vtx::variant_profiles();
  for (std::size_t i = 0; i < profiles.size(); ++i) {
    // The sum is taken before the comparison, so only the last name gets " or ": with three names,
    // i = 1 adds a comma and i = 2 adds " or ".
    if (i > 0) names += i + 1 == profiles.size() ? " or " : ", ";
    names += profiles[i]->name;
  }
  return names;
}

// The length is compared first, since the subtraction would wrap around for a text shorter than
// the suffix.
bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The value, or the usage message when it is empty.
template <typename T>
T or_usage(const std::optional<T>& value, const std::string& message) {
  // usage() does not return, so the value is there when it is read below.
  if (!value) usage(message);
  return *value;
}

// Reads the arguments once from left to right, and the first bad one ends the run. Rules that
// involve several options are left to main(), so the order they are given in does not matter. A
// repeated option replaces its earlier value, except --key, which adds up. --help and --version
// act as soon as they are reached.
Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the next argument and moves i past it, so the loop does not read it again as an
    // option. It is taken even when it starts with a dash, so a --commands string may begin with
    // one.
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc) usage("missing value after " + arg);
      return argv[++i];
    };
    // The recording options count as program options too, which is how main() refuses "--commands
    // U10 --record r.gif".
    if (arg == "--frames" || arg == "--clock" || arg == "--tick" || arg == "--key" ||
        arg == "--record" || arg == "--record-every" || arg == "--record-raw") {
      o.program_options = true;
    }
    if (arg == "--frames") {
      o.script.frames = or_usage(vtx::parse_script_count(value()), "--frames takes a number");
    } else if (arg == "--clock") {
      o.script.clock = or_usage(vtx::parse_script_clock(value()), "--clock takes HH:MM:SS.hh");
    } else if (arg == "--tick") {
      o.script.tick_hundredths = or_usage(vtx::parse_script_tick(value()), "--tick takes a number");
    } else if (arg == "--key") {
      const std::string spec = value();
      if (spec.find(':') == std::string::npos) usage("--key takes F:KEY");
      const auto key = vtx::parse_script_key(spec);
      if (!key) {
        // The part before the first colon decides the message: "x:a" has no frame number and gets
        // the form F:KEY, while "0:NOPE" has one and gets the unknown key name.
        if (!vtx::parse_script_count(spec.substr(0, spec.find(':')))) usage("--key takes F:KEY");
        usage("unknown key name in " + spec);
      }
      // Several keys for one frame are kept in the order given, as in "--key 0:a --key 0:CTRL+C".
      o.script.keys[key->frame].push_back(key->key);
    } else if (arg == "--icon") {
      o.icon_size_px = vtx::parse_script_count(value());
      // Something that is no number gets the same message as a size out of range. The upper limit
      // also lets save_picture() convert the size to int without loss.
      if (!o.icon_size_px || *o.icon_size_px < 8 || *o.icon_size_px > 512) {
        usage("--icon takes a size from 8 to 512");
      }
    } else if (arg == "--record") {
      o.record = value();
    } else if (arg == "--record-every") {
      o.record_every = or_usage(vtx::parse_script_count(value()), "--record-every takes a number");
      // FrameRecording divides by this number to pick its frames, so 0 must not get through.
      if (*o.record_every == 0) usage("--record-every takes a number from 1");
    } else if (arg == "--record-raw") {
      o.record_raw = true;
    } else if (arg == "--picture") {
      o.picture = value();
    } else if (arg == "--commands") {
      o.commands = value();
    } else if (arg == "--help") {
      help();
    } else if (arg == "--version") {
      // Ends the run here, so arguments after --version are not looked at.
      version();
    } else if (!arg.empty() && arg[0] == '-') {
      // Reached only when no known option matched, so a mistyped option is not taken for the
      // PROGRAM.
      usage("unknown option " + arg);
    } else if (o.program.empty()) {
      o.program = arg;
    } else {
      usage("only one PROGRAM");
    }
  }
  return o;
}

// The program's standard output as it wrote it. Output that does not end
// with a line end ("*Break*") gets one, so that the summary line stays a
// line of its own.
void print_output(const vtx::HeadlessHost& host) {
  const std::string& output = host.output();
  // Written by length rather than as a C string, so a zero byte in the output would not cut it
  // short.
  std::fwrite(output.data(), 1, output.size(), stdout);
  if (!output.empty() && output.back() != '\n') std::fputc('\n', stdout);
}

// True when the picture was saved or none was asked for. On false the reason is already on
// standard error, and the callers only have to return 2.
bool save_picture(const Options& o, const vtx::HeadlessHost& host) {
  if (o.picture.empty()) return true;
  // A run can end before any picture is shown, for example at the start prompt, and then there is
  // nothing to write.
  if (!host.final_picture()) {
    std::fprintf(stderr, "vortenix-sim: no picture was shown\n");
    return false;
  }
  // Both writers return an empty string for success and the reason otherwise, so one check serves
  // the icon and the full picture.
  const std::string failure = o.icon_size_px
                                  ? vtx::write_icon_file(o.picture, *host.final_picture(),
                                                         static_cast<int>(*o.icon_size_px))
                                  : vtx::write_picture_file(o.picture, *host.final_picture());
  if (!failure.empty()) {
    std::fprintf(stderr, "vortenix-sim: cannot write %s: %s\n", o.picture.c_str(), failure.c_str());
    return false;
  }
  return true;
}

// Draws the --commands string without a program, a script or a recording. The graphics mode is set
// and the canvas handed to the display before the commands run, so they draw on a picture that is
// already shown. o.commands must hold a value, which main() checks before calling.
int run_commands(const Options& o) {
  vtx::HeadlessHost host;
  const int status = vtx::start_program(host.platform(), [&o](vtx::ProgramParts& context) {
    vtx::set_screen_mode(context.screen, context.console, 9);
    context.platform.display.show_graphics(context.screen.canvas.pixels.data(),
                                           context.screen.canvas.changed_rows());
    vtx::run_draw_commands(context.screen, vtx::TextString(*o.commands));
  });
  print_output(host);
  // A picture that could not be saved outweighs the status of the drawing itself.
  if (!save_picture(o, host)) return 2;
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = parse(argc, argv);
  // Checked before anything runs, so a wrong file name does not cost a whole run first.
  if (!o.picture.empty() && !ends_with(o.picture, ".png") && !ends_with(o.picture, ".ppm")) {
    usage("--picture writes only FILE.png or FILE.ppm, not " + o.picture);
  }
  // This form is settled before the PROGRAM checks below, which would otherwise refuse it for
  // having no program.
  if (o.commands) {
    if (!o.program.empty()) usage("--commands takes no PROGRAM");
    if (o.program_options) usage("--commands takes only --picture");
    return run_commands(o);
  }
  if (o.program.empty()) usage("PROGRAM is missing");
  // Null for a name that no profile has; the message then lists the names that do exist.
  const vtx::VariantProfile* profile = vtx::profile_named(o.program);
  if (!profile) usage("unknown program " + o.program + " (it runs " + program_names() + ")");
  if (o.icon_size_px && o.picture.empty()) usage("--icon needs --picture");
  // The icon writer produces PNG whatever the file is called, so a .ppm name has to be refused
  // here.
  if (o.icon_size_px && !ends_with(o.picture, ".png")) usage("--icon writes only FILE.png");
  if (o.record_every && o.record.empty()) usage("--record-every needs --record");
  if (o.record_raw && o.record.empty()) usage("--record-raw needs --record");

  vtx::HeadlessHost host;
  vtx::prepare_scripted_host(o.script, host);
  vtx::ScriptedFrames script(o.script, host);
  // Each frame event goes to the recording first and from there to the script. The recording keeps
  // references to script and host, so it is declared after both and destroyed before them.
  vtx::FrameRecording recording(script, host);
  // Started before the program, so a file that cannot be made ends the run with 2 at once. Without
  // --record it is never started, and the recording just passes the frames on.
  if (!o.record.empty() && !recording.start(o.record, o.record_every.value_or(1),
                                            o.record_raw ? vtx::RecordingShape::Raw
                                                         : vtx::RecordingShape::FourByThree)) {
    return 2;
  }
  // The steady clock is not moved by changes to the system time. Only the program's run is
  // measured, not the saving of files.
  const auto started = std::chrono::steady_clock::now();
  int status = vtx::run_program(*profile, host.platform(), &recording);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // The program's own output comes out ahead of the summary, and is printed even when saving a
  // file fails afterwards.
  print_output(host);
  if (host.stopped_waiting()) {
    // The start prompt takes ENTER; every later wait (a pause, the exit
    // prompt) any key.
    const auto frame = static_cast<unsigned long long>(script.current_frame());
    std::fprintf(stderr,
                 "vortenix-sim: the program waits for a key at frame %llu: add --key %llu:%s\n",
                 frame, frame, frame == 0 ? "ENTER" : "x");
  }
  // From here on status is what the process returns, which the script's outcome can change: 3 when
  // the program was left waiting for a key.
  status = vtx::scripted_exit_status(status, host);
  if (!save_picture(o, host)) return 2;
  // The summary below is printed only after the files asked for are saved. finish() also fails
  // when no frame was recorded, as after CTRL+C at the start prompt.
  if (!o.record.empty() && !recording.finish()) return 2;
  // A run too short for the clock to measure gives 0 seconds; the rate is then shown as 0 instead
  // of dividing by it.
  std::printf("frames=%llu seconds=%.3f fps=%.0f\n",
              static_cast<unsigned long long>(script.frames_drawn()), seconds,
              seconds > 0 ? static_cast<double>(script.frames_drawn()) / seconds : 0.0);
  return status;
}
