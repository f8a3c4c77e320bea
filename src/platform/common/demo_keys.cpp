// Demo mode's keys.
#include "platform/common/demo_keys.hpp"

#include "app/animation_state.hpp"

namespace vtx {

namespace {

constexpr std::uint32_t hundredths_a_day = 24u * 60u * 60u * 100u;

std::uint32_t hundredths_of(const TimeOfDay& t) {
  return ((std::uint32_t{t.hour} * 60u + t.minute) * 60u + t.second) * 100u + t.hundredths;
}

}  // namespace

bool demo_frame_pauses(const VariantProfile& profile, std::uint64_t frame) {
  if (!profile.pauses_before_refresh || frame == 0) return false;
  const auto period = static_cast<std::uint64_t>(profile.refresh_period_frames);
  // The program's frame counter, which starts again at 1 after its limit.
  const std::uint64_t counter = (frame - 1) % static_cast<std::uint64_t>(frame_counter_limit) + 1;
  return period > 0 && counter % period == 0;
}

DemoKeys::DemoKeys(KeySource& inner, Clock& clock, const VariantProfile& profile,
                   const DemoSettings& settings, RunObserver* next)
    : inner_(inner), clock_(clock), profile_(profile), settings_(settings), next_(next) {}

std::optional<KeyEvent> DemoKeys::due_key() {
  if (!started_) {
    if (enter_given_) return std::nullopt;
    return demo_enter_key;
  }
  if (!pausing_) return std::nullopt;
  const std::uint32_t now = hundredths_of(clock_.time_of_day());
  if (!pause_seen_at_) {
    pause_seen_at_ = now;
    return std::nullopt;
  }
  // Across midnight the clock starts again at 0.
  const std::uint32_t waited = (now + hundredths_a_day - *pause_seen_at_) % hundredths_a_day;
  if (waited < settings_.pause_hundredths) return std::nullopt;
  return demo_pause_key;
}

KeyState DemoKeys::key_state() {
  // One poll of the host's source per poll of the program's: the host paces
  // the frames at its polls.
  const KeyState inner = inner_.key_state();
  if (inner == KeyState::Stopping) return inner;
  if (due_key()) return KeyState::Waiting;
  if (settings_.mode == DemoMode::Screensaver && inner == KeyState::Waiting) {
    // The person's keys are not the screensaver's: dropped as they come.
    inner_.flush();
    return KeyState::Empty;
  }
  return inner;
}

std::optional<KeyEvent> DemoKeys::wait_key() {
  if (const std::optional<KeyEvent> key = due_key()) {
    if (!started_) enter_given_ = true;
    pausing_ = false;
    return key;
  }
  for (;;) {
    const std::optional<KeyEvent> key = inner_.wait_key();
    if (!key || settings_.mode != DemoMode::Screensaver) {
      // A person's key answers a pause as well.
      if (key) pausing_ = false;
      return key;
    }
  }
}

void DemoKeys::frame_begins(std::uint64_t frame) {
  pausing_ = demo_frame_pauses(profile_, frame);
  pause_seen_at_.reset();
  if (next_) next_->frame_begins(frame);
}

void DemoKeys::frame_drawn(std::uint64_t frame) {
  if (frame == 0) started_ = true;
  if (next_) next_->frame_drawn(frame);
}

}  // namespace vtx
