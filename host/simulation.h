// Simulated time for a panel in flight: each step moves the aircraft (its
// scenario and flight model), then fires the held mouse button's repeats,
// then updates every gauge, as the simulator does once per panel frame.
// The aircraft, the panel and the pointer belong to the caller.
#pragma once

#include <string>

#include "host/aircraft.h"
#include "host/panel.h"
#include "host/panel_input.h"

namespace host {

inline constexpr double kFrameRateHz = 18.0;  // the simulator's panel rate

class Simulation final : private ScenarioHands {
 public:
  Simulation(Aircraft& aircraft, Panel& panel, PanelInput& input) : aircraft_(aircraft), panel_(panel), input_(input) {}

  void advance(double dt);
  // Advances at the panel rate until simulated time reaches `time_s`; the
  // gauges are updated at least once, so the panel can be drawn.
  void run_to(double time_s);
  double time_s() const { return aircraft_.time_s(); }

  bool scenario_enabled = true;  // the scripted pilot acts; off, its due actions pass unperformed

 private:
  // ScenarioHands
  void send_event(uint32_t event, uint32_t value) override { panel_.send_event(event, value); }
  bool click(const char* gauge, int design_x, int design_y) override {
    return input_.click_gauge(gauge, design_x, design_y);
  }

  Aircraft& aircraft_;
  Panel& panel_;
  PanelInput& input_;
};

}  // namespace host
