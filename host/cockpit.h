// What a previewer or a test drives: the aircraft, the panel that reads its
// variables, the pointer on the panel and the simulated time that moves them.
// Members are built in this order, so each outlives those that use it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/panel.h"
#include "host/panel_input.h"
#include "sim/aircraft.h"
#include "sim/simulation.h"

namespace host {

// The panel and its pointer as simulated time drives them: the scenario's
// events and clicks, and each frame the held button's repeats, then every
// gauge's update.
class CockpitFrames final : public sim::PanelFrames {
 public:
  CockpitFrames(Panel& panel, PanelInput& input) : panel_(panel), input_(input) {}

  void send_event(uint32_t event, uint32_t value) override { panel_.send_event(event, value); }
  bool click(const char* gauge, int design_x, int design_y) override {
    return input_.click_gauge(gauge, design_x, design_y);
  }
  void frame(double dt) override {
    input_.tick(dt);
    panel_.update_gauges();
  }
  bool gauges_updated() const override { return panel_.gauges_updated(); }
  void update_gauges() override { panel_.update_gauges(); }

 private:
  Panel& panel_;
  PanelInput& input_;
};

struct Cockpit {
  explicit Cockpit(std::vector<std::string> module_dirs) : panel(std::move(module_dirs), aircraft.vars) {}
  Cockpit(const Cockpit&) = delete;
  Cockpit& operator=(const Cockpit&) = delete;

  sim::Aircraft aircraft;
  Panel panel;
  PanelInput input{panel};
  CockpitFrames frames{panel, input};
  sim::Simulation sim{aircraft, frames};
};

}  // namespace host
