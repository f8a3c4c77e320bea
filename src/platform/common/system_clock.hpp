// The host's local time of day, truncated to hundredths.
#pragma once

#include "runtime/host.hpp"

namespace vtx {

class SystemClock final : public Clock {
 public:
  TimeOfDay time_of_day() override;
};

}  // namespace vtx
