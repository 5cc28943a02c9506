// The window's clock: wall time turned into panel steps at the chosen speed,
// paused or not, and how long the window may sleep before the next step is
// due. A paused panel still answers the pointer: a held repeat area keeps
// repeating on wall time.
#pragma once

#include "host/cockpit.h"

namespace preview {

inline constexpr double kMinSpeed = 0.25, kMaxSpeed = 16.0;

class Pacing {
 public:
  // Moves the panel on by `real_dt` seconds of wall time; `input`: events
  // arrived since the last step, which a paused panel answers at once.
  // Whether the panel stepped.
  bool step(host::Cockpit& cockpit, double real_dt, bool input);
  // Milliseconds until the next panel step or held repeat is due, or
  // `also_s` (something else due, such as a tooltip), whichever is sooner.
  int wait_ms(const host::Cockpit& cockpit, double also_s) const;

  void toggle_pause() { paused_ = !paused_; }
  void faster();
  void slower();
  bool paused() const { return paused_; }
  double speed() const { return speed_; }

 private:
  double pending_s_ = 0.0;  // simulated time not yet run
  double speed_ = 1.0;
  bool paused_ = false;
};

}  // namespace preview
