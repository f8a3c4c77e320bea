// start_program, the report of a fatal error and the common ending.
#include "run/startup.hpp"

#include <cstdio>
#include <memory>
#include <new>

#include "runtime/message_table.hpp"

namespace vtx {

namespace {

// Identifiers from here on are failures of the start-up layer below the
// services: they end with exit status 255.
constexpr std::uint16_t startup_layer_failure = 0x9A00;

// Writes report text where the run-time's output goes: onto the picture at
// the text cursor when standard output is the console, else to standard
// output with this host's line end. A failing standard output stops the
// writing: the ending must never loop on a report it cannot write.
class ReportWriter {
 public:
  explicit ReportWriter(RunContext& context) : context_(context) {}

  void text(std::string_view bytes) {
    if (to_console()) {
      shown_ += bytes;
      for (const char c : bytes) context_.parts.console.write_char(static_cast<std::uint8_t>(c));
    } else if (!failed_) {
      failed_ = context_.parts.platform.streams.write_output(bytes) != ErrorCode::None;
    }
  }

  // A line end; on the console byte 10 is a line end too.
  void line_end() { text("\n"); }

  // What was drawn on the picture so far.
  const std::string& shown() const { return shown_; }

 private:
  bool to_console() const {
    return context_.startup.output_is_console && context_.parts.screen.state.mode == 9;
  }

  RunContext& context_;
  bool failed_ = false;
  std::string shown_;
};

}  // namespace

int exit_status_for(const ProgramEnd& end) {
  if (end.host_exit_status() >= 0) return end.host_exit_status();
  const auto code = static_cast<std::uint16_t>(end.code());
  if (end.code() == ErrorCode::None || end.code() == ErrorCode::Break) return 0;
  if (code <= 255) return code;
  if (code >= startup_layer_failure) return 255;
  return 1;
}

std::string fatal_error_report(const ProgramEnd& end) {
  std::string text;
  const auto code = static_cast<std::uint16_t>(end.code());
  text += "\n";
  if (code >= startup_layer_failure) text += "run-time error ";
  text += error_message(end.code());
  if (code < 0x9400) {
    char location[16];
    std::snprintf(location, sizeof location, "%04X:%04X", end.location().segment,
                  end.location().offset);
    text += message_text(message_id::in);
    text += message_text(message_id::module);
    text += module_name;
    text += message_text(message_id::at_address);
    text += location;
    text += "\n";
  } else if (code < 0x9800) {
    text += "\n";
  }
  return text;
}

int common_ending(RunContext& context, const ProgramEnd& end) {
  ReportWriter out(context);
  const auto code = static_cast<std::uint16_t>(end.code());
  int host_status = -1;
  try {
    if (end.code() == ErrorCode::Break) {
      context.parts.keyboard.flush();
      out.text(message_text(message_id::break_text));
    } else if (end.code() != ErrorCode::None) {
      out.text(fatal_error_report(end));
    }
    if (!out.shown().empty()) {
      std::string_view report = out.shown();
      while (!report.empty() && report.front() == '\n') report.remove_prefix(1);
      context.parts.platform.display.keep_report(report);
    }
    if (code != 0 && code < 0x9800 && context.startup.input_is_console &&
        context.startup.output_is_console && end.host_exit_status() < 0) {
      out.line_end();
      out.text(message_text(message_id::hit_any_key));
      context.parts.keyboard.flush();
      context.parts.keyboard.wait_key();
      out.line_end();
    }
  } catch (const ProgramEnd& stop) {
    // The host asked to stop while the ending waited for its key, or the
    // report itself failed: the ending goes on without it. A stop signal's
    // exit status (128 + n) wins, as it does everywhere else; a window
    // closed at the prompt (status 0) keeps the error's own status, so that
    // a failure never ends as a success.
    host_status = stop.host_exit_status();
  }
  if (context.parts.screen.state.screen_used) context.parts.platform.display.show_text_mode();
  return host_status > 0 ? host_status : exit_status_for(end);
}

int start_program(const Platform& platform, const MainFlow& main_flow, RunObserver* observer) {
  auto context = std::make_unique<RunContext>(platform);
  context->parts.observer = observer;
  context->startup.input_is_console = platform.streams.input_is_console();
  context->startup.output_is_console = platform.streams.output_is_console();
  try {
    main_flow(context->parts);
    return common_ending(*context, ProgramEnd(ErrorCode::None));
  } catch (const ProgramEnd& end) {
    return common_ending(*context, end);
  } catch (const std::bad_alloc&) {
    return common_ending(*context, ProgramEnd(ErrorCode::OutOfMemory));
  }
}

}  // namespace vtx
