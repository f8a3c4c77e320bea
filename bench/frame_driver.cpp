// The headless frame runner of the benchmarks.
#include "frame_driver.hpp"

#include <chrono>

#include "platform/headless/headless_host.hpp"
#include "platform/script/run_script.hpp"
#include "run/run_program.hpp"

namespace vtx {

FrameRun run_headless_frames(const VariantProfile& profile, std::uint64_t frames,
                             Picture* final_picture) {
  const RunScript script = script_answering_pauses(profile, frames);
  HeadlessHost host;
  prepare_scripted_host(script, host);
  ScriptedFrames scripted(script, host);
  // Started only once the script and host are ready, so the seconds cover run_program alone, from
  // its entry to its return.
  const auto start = std::chrono::steady_clock::now();
  FrameRun run;
  run.exit_status = run_program(profile, host.platform(), &scripted);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // This is the count asked for, not one measured during the run.
  run.frames = frames;
  // Without a final picture from the host, the caller's buffer keeps its old contents.
  if (final_picture != nullptr && host.final_picture()) *final_picture = *host.final_picture();
  return run;
}

}  // namespace vtx
