// The page's parameters.
#include "platform/web/page_parameters.hpp"

namespace vtx {

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Outside 0 to 15, so callers can tell a bad digit from the digit 0.
  return -1;
}

// Percent-decoding; empty for a malformed escape.
std::optional<std::string> percent_decoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must lie inside the text: "%4" is refused since 0 + 2 >= 2, while "%41" with its
    // size of 3 goes on.
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = hex_digit(text[i + 1]);
    const int low = hex_digit(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    // "%2C" gives 2 * 16 + 12 = 44, a comma. The step of 2 below, with the loop's own, passes the
    // whole escape.
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

PageRefusal refused(std::string_view name, std::string_view value, std::string_view takes) {
  return PageRefusal{"The page parameter " + std::string(name) + "=" + std::string(value) +
                     " is refused: " + std::string(name) + " takes " + std::string(takes) + "."};
}

// Adds the keys of a comma-separated list of F:KEY; false when one is
// malformed.
bool add_keys(std::string_view list, RunScript& script) {
  if (list.empty()) return false;
  std::size_t at = 0;
  while (at < list.size()) {
    const std::size_t colon = list.find(':', at);
    if (colon == std::string_view::npos || colon + 1 >= list.size()) return false;
    // The key name runs to the next comma, unless the key is the comma.
    std::size_t end = list.find(',', list[colon + 1] == ',' ? colon + 2 : colon + 1);
    if (end == std::string_view::npos) end = list.size();
    // In "0:,,5:x" the character after the colon is a comma, so the search starts behind it and
    // ends at index 3. This entry is then "0:," and the next starts at 4.
    const std::optional<ScriptKey> key = parse_script_key(list.substr(at, end - at));
    if (!key) return false;
    // Keys for one frame keep the order they were written in, also across several keys parameters.
    // Entries before a malformed one are already stored, but the caller then refuses the query and
    // drops the script.
    script.keys[key->frame].push_back(key->key);
    if (end == list.size()) break;
    at = end + 1;
    if (at == list.size()) return false;  // a trailing comma
  }
  return true;
}

}  // namespace

std::variant<PageParameters, PageRefusal> parse_page_parameters(std::string_view query) {
  if (query.starts_with('?')) query.remove_prefix(1);
  PageParameters parameters;
  RunScript script;
  bool scripted = false;
  while (!query.empty()) {
    const std::size_t end = query.find('&');
    const std::string_view pair = query.substr(0, end);
    // The query moves on before the pair is looked at, so skipping an empty pair, as in
    // "a=1&&b=2", cannot loop for ever.
    query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
    if (pair.empty()) continue;
    const std::size_t equals = pair.find('=');
    // Without "=" the whole pair is the name and the value is empty. Names are compared as
    // written, without percent-decoding.
    const std::string_view name = pair.substr(0, equals);
    const std::string_view raw =
        equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
    const std::optional<std::string> decoded = percent_decoded(raw);
    // A malformed escape leaves the raw text here, only to be quoted in the refusal; each branch
    // checks decoded before it parses the value.
    const std::string value = decoded.value_or(std::string(raw));
    if (name == "speed") {
      const auto speed = decoded ? parse_frame_speed(value) : std::nullopt;
      if (!speed)
        return refused(name, value, "a whole number of frames a second, 1 to 1000000, or max");
      // Given more than once, the last speed holds, and so it is for clock, tick and frames; only
      // keys add up.
      parameters.speed = *speed;
    } else if (name == "clock") {
      const auto clock = decoded ? parse_script_clock(value) : std::nullopt;
      if (!clock) return refused(name, value, "a time of day HH:MM:SS.hh");
      script.clock = *clock;
      scripted = true;
    } else if (name == "tick") {
      const auto tick = decoded ? parse_script_tick(value) : std::nullopt;
      if (!tick) return refused(name, value, "a whole number of hundredths");
      script.tick_hundredths = *tick;
      scripted = true;
    } else if (name == "frames") {
      const auto frames = decoded ? parse_script_count(value) : std::nullopt;
      if (!frames) return refused(name, value, "a whole number of frames");
      script.frames = *frames;
      scripted = true;
    } else if (name == "keys") {
      if (!decoded || !add_keys(value, script)) {
        return refused(name, value, "a list of F:KEY joined by commas, such as 0:ENTER,100:x");
      }
      scripted = true;
    } else {
      // An unknown name ends the parse, so a misspelt test parameter cannot quietly start an
      // interactive run.
      return PageRefusal{"The page parameter " + std::string(name) +
                         " is unknown: the page takes speed, clock, tick, frames and keys."};
    }
  }
  // A query with only a speed leaves script empty, which launch_program() takes as the user's own
  // run.
  if (scripted) parameters.script = std::move(script);
  return parameters;
}

}  // namespace vtx
