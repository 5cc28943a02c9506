// The panel: the gauges a layout places, in the modules that hold them, and
// the order in which the host drives them through the gauge protocol. The
// panel reads and sends the simulator's variables through the store it is
// handed; it knows nothing of how they change.
//
// Protocol, per placed gauge:
//   set-up:     service 2, query, install, service 4, initialize
//   each frame: service 6, update (element variables refreshed, then each
//               element callback called once), and draw when a frame is drawn
// The element-list routines of a module hand back the root of the module's
// first gauge whatever gauge they were called for, so the panel performs each
// step on the gauge whose routine it called.
#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "frame/records.h"
#include "host/bitmap.h"
#include "host/module.h"
#include "host/module_shelf.h"
#include "host/placed_gauge.h"
#include "layout/panel_config.h"
#include "sim/sim_vars.h"

namespace host {

class Panel final : private ModuleHostCalls {
 public:
  // Modules are looked for as Name.so in `module_dirs`, in order.
  Panel(std::vector<std::string> module_dirs, sim::SimVars& vars);
  ~Panel() override;
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  // Loads the modules and finds the gauges the layout names, with each
  // window's background bitmap or colour: every visible window, laid over
  // one another from the panel's corner from the lowest zorder up, or the
  // one window `window` names by number, ident or title (shown even when
  // not visible). Problems go to messages() with the file and line of the
  // layout, a missing module once with all its gauges' lines; a gauge that
  // cannot be placed is drawn as a labelled outline, a missing background
  // is left out. What the host knowingly does otherwise than the simulator
  // goes to notes().
  void load(const layout::PanelConfig& config, const std::string& window = {});
  // Ends every gauge and lets the modules go, for a new load; the failures
  // in force stay.
  void clear();
  // Service 2, the element set-up and service 4 for every placed gauge.
  void set_up();
  // One update of every placed gauge (service 6, then its elements).
  void update_gauges();
  // False from set-up until the first update: such a panel is not drawn.
  bool gauges_updated() const { return gauges_updated_; }
  void set_lighting(Lighting lighting) { lighting_ = lighting; }
  Lighting lighting() const { return lighting_; }
  // Draws the backgrounds and every placed gauge onto `t`, panel pixels
  // placed on the device by `m`. With `damage` (device pixels) only what
  // reaches its boxes is drawn, within them.
  void draw(const render::Target& t, const render::Affine& m, const Damage* damage = nullptr);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<PlacedGauge>& placements() const { return placements_; }
  // Places a placed gauge again (PlacedGauge::place_at); the panel keeps
  // its size.
  void place_again(int placement, int x, int y, int width, int height) {
    placements_[placement].place_at(x, y, width, height);
  }
  // The placed gauge labelled Module!Gauge, nullptr when it is not placed.
  const PlacedGauge* find_placement(const std::string& label) const;
  const Module* module(const std::string& name) const { return modules_.find(name); }
  // Problems and warnings: each a difference from what the simulator shows.
  const std::vector<std::string>& messages() const { return messages_; }
  // What the host chose or leaves to the simulator, not a problem.
  const std::vector<std::string>& notes() const { return notes_; }
  // Whether a shown window has a background bitmap or colour to draw.
  bool has_background() const;
  // The tokens the modules have asked the host for (host_init_var,
  // host_read_var) since the panel was loaded.
  const std::bitset<sim::kTokenSlots>& tokens_asked() const { return tokens_asked_; }
  // The files the panel was built from besides its layout: the modules and
  // the backgrounds, found or not, for a watch that rebuilds it.
  std::vector<std::string> files() const;

  // An event as the host takes it from outside any gauge (keys, scenario).
  void send_event(uint32_t event, uint32_t value) { send_event(-1, event, value); }
  // Hands a pointer action to an area of a placed gauge: the host sends the
  // area's event, or calls its handler with the pointer at `position`, in
  // drawn pixels from the area's corner.
  void press(int placement, const MouseRect& area, MousePosition position, uint32_t flags);

  void set_failure(uint32_t key, bool on);
  bool failure(uint32_t key) const { return failures_.count(key) != 0; }
  const std::set<uint32_t>& failures() const { return failures_; }

  // What the panel did, in order, while tracing is on.
  void set_tracing(bool on) { tracing_ = on; }
  const std::vector<TraceEntry>& trace() const { return trace_; }
  void clear_trace() { trace_.clear(); }

 private:
  // ModuleHostCalls
  void element_step(int module_slot, Step step, ElementHeader* root, uint32_t arg) override;
  void send_event(int module_slot, uint32_t event, uint32_t value) override;
  void init_var(int module_slot, HostVar* var) override;
  void read_var(int module_slot, HostVar* var) override;

  // Places a gauge in shown window `window` of this size (0: a side
  // without a bound).
  void place(const layout::GaugePlacement& where, int window, int window_w, int window_h);
  void load_window(const layout::PanelConfig& config, const layout::PanelWindow& window);
  std::unique_ptr<Bitmap> load_background(const layout::PanelConfig& config, const layout::PanelWindow& window);
  void report_missing_modules();
  void check_placements();
  struct ShownWindow;
  void draw_window(const ShownWindow& window, const render::Target& t, const render::Affine& m, const Damage* damage);
  void draw_placement(int placement, const render::Target& t, const render::Affine& m, const Damage* damage);
  void run_routine(int placement, Step step);
  void service(int placement, uint32_t code);
  void note(const std::string& message) { messages_.push_back(message); }
  void record(TraceEntry::Kind kind, uint32_t code, const void* what, uint32_t value = 0);

  sim::SimVars& vars_;
  ModuleShelf modules_;
  std::vector<PlacedGauge> placements_;
  // A window shown: its background bitmap or colour, drawn behind the
  // gauges over the window's size (0 on a side until its gauges give it).
  struct ShownWindow {
    std::string name;
    std::unique_ptr<Bitmap> bitmap;
    bool has_colour = false;
    layout::Rgb colour;
    int width = 0, height = 0;
  };
  std::vector<ShownWindow> windows_;
  std::vector<std::string> background_files_;
  // The gauges of each module that could not be had, by the module's name
  // in lower case: reported once, with their lines.
  struct MissingModule {
    std::vector<std::string> why;
    std::string file;        // the layout's
    std::vector<int> lines;  // one per gauge; 0 for a gauge not from a file
  };
  std::vector<std::pair<std::string, MissingModule>> missing_modules_;
  std::vector<std::string> messages_;
  std::vector<std::string> notes_;
  std::vector<TraceEntry> trace_;
  bool tracing_ = false;
  std::set<uint32_t> failures_;
  std::set<uint32_t> unknown_events_;
  std::bitset<sim::kTokenSlots> tokens_asked_;
  bool step_done_ = false;       // the gauge's routine reached the host
  bool gauges_updated_ = false;  // since the last set-up
  int width_ = 0, height_ = 0;
  int current_ = -1;  // the placement whose routine or callback runs
  // While drawing: where, and each gauge's design pixels on the device.
  const render::Target* drawing_ = nullptr;
  render::Affine drawing_m_;
  const Damage* damage_ = nullptr;
  Lighting lighting_ = Lighting::Day;
};

// The placed gauge under a point of the panel (panel pixels): the last
// placed, so the one drawn on top, among those set up; -1 for none.
int placement_at(const Panel& panel, double x, double y);

// The tokens the placed gauges read, through their elements or by asking
// the host, in token order.
std::vector<uint32_t> tokens_read(const Panel& panel);

}  // namespace host
