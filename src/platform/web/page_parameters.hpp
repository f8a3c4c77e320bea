// The parameters of a program's web page, from the query part of its
// address: ?speed= (as VORTENIX_SPEED), and the test parameters clock,
// tick, frames and keys, which make the page run like the simulator: a
// scripted clock and keys, unpaced, stopping after a frame.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/common/host_settings.hpp"
#include "platform/script/run_script.hpp"

namespace vtx {

struct PageParameters {
  FrameSpeed speed;
  // Set when any of clock, tick, frames or keys is given.
  std::optional<RunScript> script;
};

// Why the page's parameters were refused: one sentence for the page.
struct PageRefusal {
  std::string message;
};

// query: the text after "?" (a leading "?" is skipped too), name=value
// pairs joined by "&", values percent-encoded ("+" stays "+", so that
// CTRL+C needs no encoding). keys is a comma-separated list of F:KEY (a
// comma as the key itself is written F:,); given more than once, the lists
// add up. Any other parameter name, and any value its parameter does not
// take, is refused.
std::variant<PageParameters, PageRefusal> parse_page_parameters(std::string_view query);

}  // namespace vtx
