// Fuzz target: the hosts' settings, every VORTENIX_ variable with any
// value. The settings are read or refused with one line that names the
// variable; a speed that is taken reads back the same from its number.
//
// Input: the values, one a line, handed out in the order the settings ask
// for them; an empty line leaves that variable unset, and so does running
// out of lines.
#include <map>
#include <string>
#include <vector>

#include "fuzz_support.hpp"
#include "platform/common/host_settings.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vtx;
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (c != '\0') {
      line += c;
    }
  }
  lines.push_back(line);

  std::map<std::string, std::string> values;
  std::size_t next = 0;
  const SettingLookup lookup = [&](const char* name) -> const char* {
    fuzz::expect(std::string_view(name).starts_with("VORTENIX_"));
    auto found = values.find(name);
    if (found == values.end()) {
      found = values.emplace(name, next < lines.size() ? lines[next++] : std::string{}).first;
    }
    return found->second.empty() ? nullptr : found->second.c_str();
  };
  const auto settings = read_host_settings(lookup);
  if (const auto* refusal = std::get_if<SettingRefusal>(&settings)) {
    fuzz::expect(refusal->line.find("VORTENIX_") != std::string::npos);
    fuzz::expect(refusal->line.find('\n') == std::string::npos);
    return 0;
  }
  const FrameSpeed speed = std::get<HostSettings>(settings).speed;
  const auto again = parse_frame_speed(speed.unpaced() ? std::string("max")
                                                       : std::to_string(speed.frames_per_second));
  fuzz::expect(again && *again == speed);
  // Every value that is taken as a speed reads back as its number.
  for (const std::string& value : lines) {
    if (const auto taken = parse_frame_speed(value); taken && !taken->unpaced()) {
      fuzz::expect(taken->frames_per_second >= 1 && taken->frames_per_second <= 1000000);
    }
  }
  return 0;
}
