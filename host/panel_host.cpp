/*
 * Turns a panel layout into running gauges and carries time, drawing and mouse input to them. load
 * fills placements_, set_up prepares those whose gauge was found, and after that time steps,
 * drawing and clicks reach only the prepared ones. Each step goes out through run_routine into the
 * gauge's code, which normally calls back into element_step; current_ tells that call which
 * placement it serves. Placements are addressed by index and modules_ owns the loaded modules, so
 * placements must be gone before the modules are.
 */
#include "host/panel_host.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "frame/record_walk.h"
#include "host/geometry.h"
#include "host/mouse.h"
#include "host/placeholders.h"

namespace host {

namespace {

ElementHeader* root_of(GaugeHeader* gauge) { return gauge->elements ? gauge->elements[0] : nullptr; }

// Tests for read permission, so an unreadable file counts as absent and the search goes on to the
// next folder.
bool file_exists(const std::string& path) { return access(path.c_str(), R_OK) == 0; }

}  // namespace

// An unknown id gives an empty string, not null, so the result can go straight into a std::string;
// pointer_info then builds a numbered text instead.
const char* help_text(uint32_t help_id) {
  switch (help_id) {
    case HELP_ALTIMETER:
      return "Altimeter";
    case HELP_ALTIMETER_KNOB:
      return "Altimeter setting knob (millibars)";
    case HELP_AIRSPEED:
      return "Airspeed indicator (knots)";
    case HELP_ATTITUDE:
      return "Artificial horizon";
    case HELP_COMPASS:
      return "Heading indicator";
    case HELP_TAIL_GEAR:
      return "Tail wheel position lamp";
    case HELP_CLOCK:
      return "Clock";
    case HELP_TURN:
      return "Turn and slip indicator";
    case HELP_VSI:
      return "Vertical speed (feet per minute)";
    case HELP_TACHOMETER:
      return "Engine speed (rpm)";
    case HELP_BOOST:
      return "Boost (lb/sq in)";
    case HELP_OIL_TEMPERATURE:
      return "Oil temperature (\u00b0C)";
    case HELP_OIL_PRESSURE:
      return "Oil pressure (lb/sq in)";
    case HELP_AMMETER:
      return "Ammeter";
    case HELP_RADIATOR_TEMPERATURE:
      return "Radiator temperature (\u00b0C)";
    case HELP_FUEL_LEVEL:
      return "Fuel contents (US gallons)";
    default:
      return "";
  }
}

// The setting is read from options_ because the parameter has been moved from.
PanelHost::PanelHost(Options options) : options_(std::move(options)) { scenario_enabled = options_.scenario; }

// Kill runs while the modules are still loaded, since it calls into their code. Placements hold
// plain pointers to modules and gauges, so they are cleared first.
PanelHost::~PanelHost() {
  for (int i = 0; i < static_cast<int>(placements_.size()); ++i)
    if (placements_[i].set_up) run_routine(i, Step::Kill);
  placements_.clear();
  modules_.clear();
}

void PanelHost::note(const std::string& message) { messages_.push_back(message); }

// Stamps the entry with current_, so callers set current_ before recording.
void PanelHost::record(TraceEntry::Kind kind, uint32_t code, const void* what, uint32_t value) {
  if (tracing) trace_.push_back({kind, current_, code, what, value});
}

// Looks among loaded modules only and never loads one.
Module* PanelHost::module(const std::string& name) {
  auto it = modules_.find(name);
  return it == modules_.end() ? nullptr : it->second.get();
}

// The first readable file in folder order decides: if it fails to load, later folders are not
// tried. Either failure enters the name in missing_modules_, so place does not search again for
// the next gauge. The returned pointer stays good while modules_ keeps its entry.
Module* PanelHost::open_module(const std::string& name, const GaugePlacement& where) {
  if (Module* m = module(name)) return m;
  std::string looked;
  for (const std::string& dir : options_.module_dirs) {
    const std::string path = dir + "/" + name + ".so";
    // Collects the paths tried for the message: folders a and b and the name Valdane give
    // "a/Valdane.so, b/Valdane.so".
    looked += (looked.empty() ? "" : ", ") + path;
    if (!file_exists(path)) continue;
    std::string error;
    auto loaded = Module::open(path, name, this, &error);
    if (!loaded) {
      note(where.where() + ": module " + name + " at " + path + " cannot be loaded: " + error);
      missing_modules_.insert(name);
      return nullptr;
    }
    Module* m = loaded.get();
    modules_[name] = std::move(loaded);
    return m;
  }
  note(where.where() + ": module " + name + " not found (looked for " + (looked.empty() ? name + ".so" : looked) + ")");
  missing_modules_.insert(name);
  return nullptr;
}

// The placement is kept even when its module or gauge is not found, with a null gauge. set_up
// passes over it and draw shows its label in a box.
void PanelHost::place(const GaugePlacement& where) {
  PlacedGauge p;
  p.where = where;
  p.label = where.module + "!" + where.gauge;
  if (!missing_modules_.count(where.module)) {
    p.module = open_module(where.module, where);
  } else {
    note(where.where() + ": module " + where.module + " not found");
  }
  if (p.module) {
    p.gauge = p.module->find_gauge(where.gauge);
    if (p.gauge == nullptr) note(where.where() + ": module " + where.module + " has no gauge named " + where.gauge);
  }
  p.x = where.x;
  p.y = where.y;
  placements_.push_back(std::move(p));
}

void PanelHost::load(const PanelConfig& config) {
  for (const std::string& e : config.errors) note(e);
  for (const PanelWindow& w : config.windows) {
    // Visible windows share one panel, which takes the largest width and the largest height: 1024
    // by 768 and 800 by 900 give 1024 by 900.
    if (!w.visible) continue;
    panel_w_ = std::max(panel_w_, w.width);
    panel_h_ = std::max(panel_h_, w.height);
    for (const GaugePlacement& g : w.gauges) place(g);
  }
}

// current_ returns to -1 rather than to its earlier value, so services, routines and presses must
// not be nested.
void PanelHost::service(int placement, uint32_t code) {
  PlacedGauge& p = placements_[placement];
  current_ = placement;
  record(TraceEntry::Service, code, p.gauge);
  if (p.gauge->callback) p.gauge->callback(p.gauge, code, 0);
  current_ = -1;
}

// Calls the gauge's own element-list routine, which asks the host to perform
// the step. A gauge without the routine gets the step all the same.
void PanelHost::run_routine(int placement, Step step) {
  PlacedGauge& p = placements_[placement];
  GaugeHeader* g = p.gauge;
  current_ = placement;
  record(TraceEntry::Routine, static_cast<uint32_t>(step), g);
  // Cleared before each routine; otherwise a flag left from the previous step would suppress the
  // fallback below.
  step_done_ = false;
  switch (step) {
    case Step::Query:
      if (g->query) g->query();
      break;
    case Step::Install:
      if (g->install) g->install(static_cast<uint32_t>(placement));
      break;
    case Step::Initialize:
      if (g->initialize) g->initialize();
      break;
    case Step::Update:
      if (g->update) g->update();
      break;
    case Step::Generate:
      if (g->generate) g->generate(0);
      break;
    case Step::Draw:
      if (g->draw) g->draw();
      break;
    case Step::Kill:
      if (g->kill) g->kill();
      break;
  }
  // Also covers a routine that returns without reaching the host. Passing the module's own slot
  // gets the call past the slot check in element_step.
  if (!step_done_) element_step(p.module->slot(), step, root_of(g), 0);
  current_ = -1;
}

void PanelHost::element_step(int module_slot, Step step, ElementHeader* root, uint32_t) {
  if (current_ < 0) {
    note("a module asked for an element step outside any gauge routine; ignored");
    return;
  }
  PlacedGauge& p = placements_[current_];
  record(TraceEntry::Step, static_cast<uint32_t>(step), root);
  // A call from another module's slot leaves step_done_ unset, so run_routine still performs the
  // step itself.
  if (p.module->slot() != module_slot) return;
  step_done_ = true;
  switch (step) {
    case Step::Query:
      p.build_elements();
      break;
    case Step::Install:
      p.install_bitmaps(*p.module);
      break;
    case Step::Initialize:
      p.initialize_elements();
      break;
    case Step::Update:
      update_elements(current_);
      break;
    case Step::Generate:
      break;
    case Step::Draw:
      // Without a draw in progress there is no context, and the step does nothing.
      if (drawing_) p.draw(drawing_, damage_);
      break;
    case Step::Kill:
      p.elements.clear();
      break;
  }
}

// Gauges already set up are skipped, so it can run again after a further load. Clearing
// gauges_updated_ makes run_to update the gauges before they are first shown.
void PanelHost::set_up() {
  gauges_updated_ = false;
  for (int i = 0; i < static_cast<int>(placements_.size()); ++i) {
    PlacedGauge& p = placements_[i];
    if (p.gauge == nullptr || p.set_up) continue;
    service(i, SERVICE_PRE_INSTALL);
    run_routine(i, Step::Query);
    run_routine(i, Step::Install);
    service(i, SERVICE_PRE_INITIALIZE);
    run_routine(i, Step::Initialize);
    // Set only after the last step, because updating, drawing and hit testing all rely on this
    // flag.
    p.set_up = true;
  }
  for (PlacedGauge& p : placements_) {
    // A missing gauge needs its size before the panel is extended to hold it. Rounding up keeps a
    // part pixel inside: x 10 and width 139.5 give 150.
    if (p.gauge == nullptr) p.size_missing();
    panel_w_ = std::max(panel_w_, static_cast<int>(std::ceil(p.x + p.width)));
    panel_h_ = std::max(panel_h_, static_cast<int>(std::ceil(p.y + p.height)));
  }
}

// The context and the damage are borrowed for this call only and forgotten at its end. Placements
// not set up are drawn in panel pixels, before any scaling, and their routines are not called.
void PanelHost::draw(cairo_t* cr, const Damage* damage) {
  drawing_ = cr;
  damage_ = damage;
  for (int i = 0; i < static_cast<int>(placements_.size()); ++i) {
    const PlacedGauge& p = placements_[i];
    if (!p.set_up) {
      draw_missing_gauge(cr, p.x, p.y, p.width, p.height, p.label);
      continue;
    }
    cairo_save(cr);
    cairo_translate(cr, p.x, p.y);
    cairo_scale(cr, p.width / p.design_w, p.height / p.design_h);
    run_routine(i, Step::Generate);
    run_routine(i, Step::Draw);
    cairo_restore(cr);
  }
  drawing_ = nullptr;
  damage_ = nullptr;
}

void PanelHost::update_gauges() {
  gauges_updated_ = true;
  for (int i = 0; i < static_cast<int>(placements_.size()); ++i) {
    if (!placements_[i].set_up) continue;
    service(i, SERVICE_PRE_UPDATE);
    run_routine(i, Step::Update);
  }
}

// The trace pointer is null when tracing is off.
void PanelHost::update_elements(int placement) {
  placements_[placement].update(vars_, failures_, UpdateTrace{tracing ? &trace_ : nullptr, placement});
}

void PanelHost::send_event(int, uint32_t event, uint32_t value) {
  record(TraceEntry::SendEvent, event, nullptr, value);
  // An event the variables do not accept is reported once per event number, so a repeating one
  // cannot flood the messages.
  if (!vars_.apply_event(event, value)) {
    if (unknown_events_.insert(event).second) note("unknown key event " + std::to_string(event) + " ignored");
  }
}

void PanelHost::init_var(int, HostVar* var) {
  record(TraceEntry::InitVar, var->token, var);
  var->host_4[0] = 1;  // bound
  var->value = vars_.get(var->token);
}

// Stores the value as it stands now; the module asks again to get a later one.
void PanelHost::read_var(int, HostVar* var) {
  record(TraceEntry::ReadVar, var->token, var);
  var->value = vars_.get(var->token);
}

// Gauges see the change at their next update, when the set is passed to their elements.
void PanelHost::set_failure(uint32_t key, bool on) {
  if (on) {
    failures_.insert(key);
  } else {
    failures_.erase(key);
  }
}

// Gives the first match whose gauge was found. The pointer leads into placements_, so a later load
// that adds gauges can invalidate it.
const PlacedGauge* PanelHost::find_placement(const std::string& label) const {
  for (const PlacedGauge& p : placements_)
    if (p.label == label && p.gauge) return &p;
  return nullptr;
}

// --- Time

void PanelHost::advance(double dt) {
  // The aircraft moves first, then held buttons act, and the gauges update last, so that they show
  // the results of this same step.
  aircraft_.advance(dt, scenario_enabled, *this);
  if (held_.area && (held_.area->flags & MOUSE_REPEAT)) {
    held_.repeat_in_s -= dt;
    // The remainder is carried over to keep the average rate. With steps of 1/18 s the wait of 0.1
    // falls to 0.044, then to -0.011, which fires and leaves 0.089. A long step of 0.25 fires
    // twice. The small tolerance absorbs rounding in the repeated subtraction.
    while (held_.repeat_in_s <= 1e-9) {
      press_area(held_.placement, held_.area, held_.area_x, held_.area_y, held_.x, held_.y, held_.area->flags);
      held_.repeat_in_s += kRepeatS;
    }
  }
  update_gauges();
}

void PanelHost::run_to(double time_s) {
  // Whole panel frames only, so that a moment is reached the same way
  // however the run is split. The clock is a sum of frame steps, so a
  // moment on a frame boundary is reached within a millionth of a frame
  // rather than a fixed epsilon that the sum outgrows.
  const double dt = 1.0 / kFrameRateHz;
  while (aircraft_.time_s() + dt <= time_s + dt * 1e-6) advance(dt);
  // A panel is never drawn before its gauges' first update, even at the
  // moment it was set up.
  if (!gauges_updated_) update_gauges();
}

// --- Mouse

int PanelHost::placement_at(double x, double y) const {
  // Searches backwards because later placements are drawn on top. Right and bottom edges are
  // excluded, so gauges that touch never both claim a point.
  for (int i = static_cast<int>(placements_.size()) - 1; i >= 0; --i) {
    const PlacedGauge& p = placements_[i];
    if (p.set_up && x >= p.x && y >= p.y && x < p.x + p.width && y < p.y + p.height) return i;
  }
  return -1;
}

// The area under a panel point of one gauge: the point is taken to the
// gauge's design size for the hit test.
PanelHost::AreaHit PanelHost::area_at(int placement, double x, double y) const {
  AreaHit hit;
  const PlacedGauge& p = placements_[placement];
  // Design pixels per panel pixel: a gauge designed 200 wide and drawn 100 wide gives 2, so a
  // pointer 30 pixels in is tested at 60. Dividing by the same factor brings the area's corner
  // back to panel pixels.
  const double sx = p.design_w / p.width;
  const double sy = p.design_h / p.height;
  const MouseHit h = hit_test(p.gauge->mouse, p.design_w, p.design_h, static_cast<int32_t>(std::floor((x - p.x) * sx)),
                              static_cast<int32_t>(std::floor((y - p.y) * sy)));
  hit.area = h.area;
  hit.help_id = h.help_id;
  hit.area_x = p.x + h.area_x / sx;
  hit.area_y = p.y + h.area_y / sy;
  return hit;
}

// An area with an event makes the host send it; an area with a handler gets
// the pointer in drawn pixels from the area's corner, the scale at which the
// gauge reads the drawn height of its image.
void PanelHost::press_area(int placement, const MouseRect* area, double area_x, double area_y, double x, double y,
                           uint32_t flags) {
  PlacedGauge& p = placements_[placement];
  current_ = placement;
  // The event takes precedence: an area that has both does not get its handler called.
  if (area->event != EVENT_NONE) {
    send_event(p.module->slot(), area->event, 0);
  } else if (area->handler) {
    p.attach_drawn_image();
    // Rounds down rather than towards zero, so half a pixel left of the corner gives -1, not 0. A
    // drag can leave the area, so negative values do reach handlers.
    MousePosition position{static_cast<int32_t>(std::floor(x - area_x)), static_cast<int32_t>(std::floor(y - area_y))};
    area->handler(&position, flags);
  }
  current_ = -1;
}

void PanelHost::mouse_down_on(int placement, double x, double y) {
  // Any earlier hold ends here, even when the press hits no area.
  held_ = {};
  const AreaHit hit = area_at(placement, x, y);
  if (hit.area == nullptr) return;
  const uint32_t flags = hit.area->flags;
  // Held whatever its flags, since a repeat needs no click flag; the first repeat comes one full
  // interval after the press.
  held_ = {placement, hit.area, hit.area_x, hit.area_y, x, y, kRepeatS};
  // An area with both flags gets only the click now; its drag calls come from mouse_move.
  if (flags & MOUSE_LEFT_CLICK) {
    press_area(placement, hit.area, hit.area_x, hit.area_y, x, y, MOUSE_LEFT_CLICK);
  } else if (flags & MOUSE_LEFT_DRAG) {
    press_area(placement, hit.area, hit.area_x, hit.area_y, x, y, MOUSE_LEFT_DRAG);
  }
}

void PanelHost::mouse_down(double x, double y) {
  const int i = placement_at(x, y);
  if (i >= 0) mouse_down_on(i, x, y);
}

void PanelHost::mouse_move(double x, double y) {
  if (held_.area == nullptr) return;
  // The position is stored even for areas without drag, because repeats are sent with it. The area
  // stays the one first pressed, wherever the pointer goes.
  held_.x = x;
  held_.y = y;
  if (held_.area->flags & MOUSE_LEFT_DRAG)
    press_area(held_.placement, held_.area, held_.area_x, held_.area_y, x, y, MOUSE_LEFT_DRAG);
}

// The gauge is not told of the release; clearing the hold just stops drags and repeats.
void PanelHost::mouse_up() { held_ = {}; }

bool PanelHost::click_gauge(const std::string& label, int design_x, int design_y) {
  for (int i = 0; i < static_cast<int>(placements_.size()); ++i) {
    const PlacedGauge& p = placements_[i];
    if (p.label != label || !p.set_up) continue;
    // The half aims at the middle of the design pixel, so rounding down in area_at finds the same
    // one: 61 in a gauge drawn at half size becomes 30.75, then 61.5, then 61. Going straight to
    // the placement reaches a gauge even where another covers it.
    mouse_down_on(i, p.x + (design_x + 0.5) * p.width / p.design_w, p.y + (design_y + 0.5) * p.height / p.design_h);
    mouse_up();
    // True means the gauge was found and set up, not that the point hit an area.
    return true;
  }
  return false;
}

PointerInfo PanelHost::pointer_info(double x, double y) const {
  PointerInfo info;
  info.placement = placement_at(x, y);
  if (info.placement < 0) return info;
  const AreaHit hit = area_at(info.placement, x, y);
  info.cursor = hit.area ? hit.area->cursor : CURSOR_NONE;
  info.help_id = hit.help_id;
  info.help = help_text(hit.help_id);
  // An id without a text still shows as a number, such as "Help 123"; id 0 leaves the text empty.
  if (info.help.empty() && hit.help_id != 0) info.help = "Help " + std::to_string(hit.help_id);
  return info;
}

}  // namespace host
