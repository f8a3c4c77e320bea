// Fuzz target: the web page's parameters, from any text after "?" in its
// address. Accepted parameters are within their ranges (a speed of 1 to a
// million frames a second, or unpaced; a clock that exists), a refusal
// names the parameter, and reading them again gives the same answer.
#include <string>

#include "fuzz_support.hpp"
#include "platform/web/page_parameters.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vtx;
  const std::string_view query(reinterpret_cast<const char*>(data), size);
  const auto parsed = parse_page_parameters(query);
  if (const auto* refusal = std::get_if<PageRefusal>(&parsed)) {
    fuzz::expect(refusal->message.starts_with("The page parameter"));
    return 0;
  }
  const PageParameters& parameters = std::get<PageParameters>(parsed);
  fuzz::expect(parameters.speed.unpaced() || (parameters.speed.frames_per_second >= 1 &&
                                              parameters.speed.frames_per_second <= 1000000));
  if (parameters.script) {
    const TimeOfDay& clock = parameters.script->clock;
    fuzz::expect(clock.hour < 24 && clock.minute < 60 && clock.second < 60 &&
                 clock.hundredths < 100);
  }
  const auto again = parse_page_parameters(query);
  const PageParameters& same = std::get<PageParameters>(again);
  fuzz::expect(same.speed == parameters.speed);
  fuzz::expect(same.script.has_value() == parameters.script.has_value());
  if (same.script) {
    fuzz::expect(same.script->frames == parameters.script->frames);
    fuzz::expect(same.script->tick_hundredths == parameters.script->tick_hundredths);
    fuzz::expect(same.script->keys == parameters.script->keys);
  }
  return 0;
}
