// What a previewer or a test drives: the aircraft, the panel that reads its
// variables, the pointer on the panel and the simulated time that moves them.
// Members are built in this order, so each outlives those that use it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/aircraft.h"
#include "host/panel.h"
#include "host/panel_input.h"
#include "host/simulation.h"

namespace host {

struct Cockpit {
  explicit Cockpit(std::vector<std::string> module_dirs) : panel(std::move(module_dirs), aircraft.vars) {}
  Cockpit(const Cockpit&) = delete;
  Cockpit& operator=(const Cockpit&) = delete;

  Aircraft aircraft;
  Panel panel;
  PanelInput input{panel};
  Simulation sim{aircraft, panel, input};
};

}  // namespace host
