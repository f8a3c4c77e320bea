// Demo mode's keys: the keys a person would give, given by the host. The
// program's main flow and pictures stay as they are; only its key source is
// wrapped, as the simulator's scripted keys put keys into its buffer.
//
// ENTER answers the start prompt. For a program that pauses before its
// refresh, a space answers each pause prompt once the prompt has been shown
// for the demo's pause (measured on the program's own clock, so that a
// scripted clock drives it as the real one does). As a screensaver, the
// person's keys are dropped; a stop request still passes at once.
#pragma once

#include <cstdint>
#include <optional>

#include "app/run_observer.hpp"
#include "app/variant_profile.hpp"
#include "platform/common/host_settings.hpp"
#include "runtime/host.hpp"
#include "runtime/key_event.hpp"

namespace vtx {

// The keys demo mode gives.
inline constexpr KeyEvent demo_enter_key{13, 0x1C};
inline constexpr KeyEvent demo_pause_key{' ', 0x39};

// Whether the frame that begins as frame (1, 2, ... since start-up) pauses.
bool demo_frame_pauses(const VariantProfile& profile, std::uint64_t frame);

class DemoKeys final : public KeySource, public RunObserver {
 public:
  // inner and clock are the host's; next, when given, is told of the
  // frames as well. All must outlive this.
  DemoKeys(KeySource& inner, Clock& clock, const VariantProfile& profile,
           const DemoSettings& settings, RunObserver* next = nullptr);

  // --- KeySource (the program's thread) ---
  KeyState key_state() override;
  std::optional<KeyEvent> wait_key() override;
  void flush() override { inner_.flush(); }
  int stop_exit_status() const override { return inner_.stop_exit_status(); }

  // --- RunObserver ---
  void frame_begins(std::uint64_t frame) override;
  void frame_drawn(std::uint64_t frame) override;
  void frame_presented() override {
    if (next_) next_->frame_presented();
  }

 private:
  // The demo's key when one is due now.
  std::optional<KeyEvent> due_key();

  KeySource& inner_;
  Clock& clock_;
  const VariantProfile& profile_;
  DemoSettings settings_;
  RunObserver* next_;
  bool enter_given_ = false;
  bool started_ = false;  // start-up is over
  // While a pause waits for its key: the time of day (in hundredths since
  // midnight) when it was first polled.
  bool pausing_ = false;
  std::optional<std::uint32_t> pause_seen_at_;
};

}  // namespace vtx
