#include "previewer/pacing.h"

#include <algorithm>
#include <cmath>

namespace preview {

namespace {

constexpr double kMaxStepS = 0.25;  // a longer gap (a stalled window) is not caught up

}  // namespace

void Pacing::faster() { speed_ = std::min(kMaxSpeed, speed_ * 2.0); }
void Pacing::slower() { speed_ = std::max(kMinSpeed, speed_ / 2.0); }

bool Pacing::step(host::Cockpit& cockpit, double real_dt, bool input) {
  real_dt = std::min(real_dt, kMaxStepS);
  const double frame_s = 1.0 / sim::kFrameRateHz;
  if (paused_) {
    // A held repeat area keeps repeating on wall time while the panel stands.
    cockpit.input.tick(real_dt);
    if (!input && !cockpit.input.holding()) return false;
    cockpit.sim.advance(0.0);
    return true;
  }
  bool stepped = false;
  pending_s_ += real_dt * speed_;
  while (pending_s_ >= frame_s) {
    cockpit.sim.advance(frame_s);
    pending_s_ -= frame_s;
    stepped = true;
  }
  return stepped;
}

int Pacing::wait_ms(const host::Cockpit& cockpit, double also_s) const {
  double wait_s = also_s;
  if (!paused_) wait_s = std::min(wait_s, (1.0 / sim::kFrameRateHz - pending_s_) / speed_);
  // A held repeat area fires on wall time, paused or not.
  if (cockpit.input.holding()) wait_s = std::min(wait_s, host::kRepeatS / 2);
  return std::max(1, static_cast<int>(std::ceil(wait_s * 1000.0)));
}

}  // namespace preview
