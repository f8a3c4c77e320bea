// A whole run of one of the three programs.
#include "run/run_program.hpp"

#include "app/main_flow.hpp"
#include "run/startup.hpp"

namespace vtx {

int run_program(const VariantProfile& profile, const Platform& platform, RunObserver* observer) {
  return start_program(
      platform, [&profile](ProgramParts& parts) { run_main_flow(parts, profile); }, observer);
}

}  // namespace vtx
