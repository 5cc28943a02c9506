// The panel host: loads the gauge modules a panel layout names and drives
// every placed gauge (host/placed_gauge.h) through the gauge protocol, with
// the simulator's variables from the flight model; it passes mouse input to
// the gauges.
//
// Protocol, per placed gauge:
//   set-up:     service 2, query, install, service 4, initialize
//   each frame: service 6, update (element variables refreshed, then each
//               element callback called once), and draw when a frame is drawn
// The element-list routines of a module hand back the root of the module's
// first gauge whatever gauge they were called for, so the host performs each
// step on the gauge whose routine it called.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "frame/records.h"
#include "host/aircraft.h"
#include "host/module.h"
#include "host/panel_config.h"
#include "host/placed_gauge.h"
#include "host/sim_vars.h"

namespace host {

inline constexpr double kFrameRateHz = 18.0;  // the simulator's panel rate
inline constexpr double kRepeatS = 0.1;       // a held repeat area fires this often
struct PointerInfo {
  int placement = -1;
  int cursor = CURSOR_NONE;
  uint32_t help_id = 0;
  std::string help;  // text for the help id, empty for none
};

const char* help_text(uint32_t help_id);

class PanelHost final : public ModuleHostCalls, private ScenarioHands {
 public:
  struct Options {
    std::vector<std::string> module_dirs;  // where Module.so files are looked for, in order
    bool scenario = true;                  // fly the embedded scenario
  };
  explicit PanelHost(Options options);
  ~PanelHost() override;
  PanelHost(const PanelHost&) = delete;
  PanelHost& operator=(const PanelHost&) = delete;

  // Loads the modules and finds the gauges the layout names. Problems go to
  // messages() with the file and line of the layout; the gauge concerned is
  // drawn as a labelled placeholder.
  void load(const PanelConfig& config);
  // Service 2, the element set-up and service 4 for every placed gauge.
  void set_up();
  // Moves simulated time on by dt: scenario, flight model, held mouse
  // buttons, then one update of every gauge.
  void advance(double dt);
  // Advances at the panel rate until simulated time reaches `time_s`.
  void run_to(double time_s);
  // One update of every placed gauge (service 6, then its elements).
  void update_gauges();
  // Draws every placed gauge; the context is in panel pixels. With `damage`
  // (device pixels; the context clipped to it) only what reaches it is drawn.
  void draw(cairo_t* cr, const Damage* damage = nullptr);

  int panel_width() const { return panel_w_; }
  int panel_height() const { return panel_h_; }

  // Mouse, in panel pixels.
  void mouse_down(double x, double y);
  void mouse_move(double x, double y);
  void mouse_up();
  PointerInfo pointer_info(double x, double y) const;
  // A click at a point of a gauge at its design size; false when the gauge
  // is not placed.
  bool click_gauge(const std::string& label, int design_x, int design_y);

  void set_failure(uint32_t key, bool on);
  bool failure(uint32_t key) const { return failures_.count(key) != 0; }
  const std::set<uint32_t>& failures() const { return failures_; }

  SimVars& vars() { return aircraft_.vars; }
  FlightModel& model() { return aircraft_.model; }
  double time_s() const { return aircraft_.time_s(); }
  const std::vector<PlacedGauge>& placements() const { return placements_; }
  const PlacedGauge* find_placement(const std::string& label) const;
  Module* module(const std::string& name);
  const std::vector<std::string>& messages() const { return messages_; }
  std::vector<TraceEntry>& trace() { return trace_; }
  bool tracing = false;
  bool scenario_enabled = true;  // the scripted pilot acts; off, its due actions pass unperformed

  // ModuleHostCalls
  void element_step(int module_slot, Step step, ElementHeader* root, uint32_t arg) override;
  void send_event(int module_slot, uint32_t event, uint32_t value) override;
  void init_var(int module_slot, HostVar* var) override;
  void read_var(int module_slot, HostVar* var) override;

 private:
  Module* open_module(const std::string& name, const GaugePlacement& where);
  void place(const GaugePlacement& where);
  void run_routine(int placement, Step step);
  void service(int placement, uint32_t code);
  void update_elements(int placement);
  int placement_at(double x, double y) const;
  struct AreaHit {
    const MouseRect* area = nullptr;
    double area_x = 0.0, area_y = 0.0;  // the area's corner in panel pixels
    uint32_t help_id = 0;
  };
  AreaHit area_at(int placement, double x, double y) const;
  void mouse_down_on(int placement, double x, double y);
  void press_area(int placement, const MouseRect* area, double area_x, double area_y, double x, double y,
                  uint32_t flags);
  // ScenarioHands
  void send_event(uint32_t event, uint32_t value) override { send_event(-1, event, value); }
  bool click(const char* gauge, int design_x, int design_y) override { return click_gauge(gauge, design_x, design_y); }
  void note(const std::string& message);
  void record(TraceEntry::Kind kind, uint32_t code, const void* what, uint32_t value = 0);

  Options options_;
  Aircraft aircraft_;
  SimVars& vars_ = aircraft_.vars;
  std::map<std::string, std::unique_ptr<Module>> modules_;
  std::set<std::string> missing_modules_;
  std::vector<PlacedGauge> placements_;
  std::vector<std::string> messages_;
  std::vector<TraceEntry> trace_;
  std::set<uint32_t> failures_;
  std::set<uint32_t> unknown_events_;
  bool step_done_ = false;       // the gauge's routine reached the host
  bool gauges_updated_ = false;  // since the last set-up
  int panel_w_ = 0, panel_h_ = 0;
  int current_ = -1;  // the placement whose routine or callback runs
  cairo_t* drawing_ = nullptr;
  const Damage* damage_ = nullptr;

  // Mouse state: a held click or drag keeps its area until release.
  struct Held {
    int placement = -1;
    const MouseRect* area = nullptr;
    double area_x = 0.0, area_y = 0.0;  // the area's corner in panel pixels
    double x = 0.0, y = 0.0;            // the pointer in panel pixels
    double repeat_in_s = 0.0;
  } held_;
};

}  // namespace host
