#include "host/panel_host.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "frame/record_walk.h"
#include "host/geometry.h"
#include "host/mouse.h"

namespace host {

namespace {

constexpr int kMaxElements = 64;  // per gauge; deeper or longer trees are cut
constexpr int kMaxDepth = 16;
constexpr int kMaxFailureEntries = 32;
constexpr int kMissingGaugeSize = 100;

ElementHeader* root_of(GaugeHeader* gauge) { return gauge->elements ? gauge->elements[0] : nullptr; }

bool file_exists(const std::string& path) { return access(path.c_str(), R_OK) == 0; }

}  // namespace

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

PanelHost::PanelHost(Options options) : options_(std::move(options)) {
  scenario_enabled = options_.scenario;
  model_.write(0.0, vars_);
}

PanelHost::~PanelHost() {
  for (int i = 0; i < static_cast<int>(placements_.size()); ++i)
    if (placements_[i].set_up) run_routine(i, Step::Kill);
  placements_.clear();
  modules_.clear();
}

void PanelHost::note(const std::string& message) { messages_.push_back(message); }

void PanelHost::record(TraceEntry::Kind kind, uint32_t code, const void* what, uint32_t value) {
  if (tracing) trace_.push_back({kind, current_, code, what, value});
}

Module* PanelHost::module(const std::string& name) {
  auto it = modules_.find(name);
  return it == modules_.end() ? nullptr : it->second.get();
}

Module* PanelHost::open_module(const std::string& name, const GaugePlacement& where) {
  if (Module* m = module(name)) return m;
  std::string looked;
  for (const std::string& dir : options_.module_dirs) {
    const std::string path = dir + "/" + name + ".so";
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

void PanelHost::place(const GaugePlacement& where) {
  Placement p;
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
    if (!w.visible) continue;
    panel_w_ = std::max(panel_w_, w.width);
    panel_h_ = std::max(panel_h_, w.height);
    for (const GaugePlacement& g : w.gauges) place(g);
  }
}

void PanelHost::service(int placement, uint32_t code) {
  Placement& p = placements_[placement];
  current_ = placement;
  record(TraceEntry::Service, code, p.gauge);
  if (p.gauge->callback) p.gauge->callback(p.gauge, code, 0);
  current_ = -1;
}

// Calls the gauge's own element-list routine, which asks the host to perform
// the step. A gauge without the routine gets the step all the same.
void PanelHost::run_routine(int placement, Step step) {
  Placement& p = placements_[placement];
  GaugeHeader* g = p.gauge;
  current_ = placement;
  record(TraceEntry::Routine, static_cast<uint32_t>(step), g);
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
  if (!step_done_) element_step(p.module->slot(), step, root_of(g), 0);
  current_ = -1;
}

void PanelHost::element_step(int module_slot, Step step, ElementHeader* root, uint32_t) {
  if (current_ < 0) {
    note("a module asked for an element step outside any gauge routine; ignored");
    return;
  }
  Placement& p = placements_[current_];
  record(TraceEntry::Step, static_cast<uint32_t>(step), root);
  if (p.module->slot() != module_slot) return;
  step_done_ = true;
  switch (step) {
    case Step::Query:
      build_elements(p);
      break;
    case Step::Install:
      install_bitmaps(p);
      break;
    case Step::Initialize:
      initialize_elements(p);
      break;
    case Step::Update:
      update_elements(current_);
      break;
    case Step::Generate:
      break;
    case Step::Draw:
      if (drawing_) draw_placement(drawing_, p);
      break;
    case Step::Kill:
      p.elements.clear();
      break;
  }
}

void PanelHost::build_elements(Placement& p) {
  p.elements.clear();
  p.elements.reserve(kMaxElements);
  // Depth first, children in stored order; a tree beyond the limits is cut.
  auto add = [&](auto&& self, ElementHeader* e, int depth) -> int {
    if (e == nullptr || depth > kMaxDepth || static_cast<int>(p.elements.size()) >= kMaxElements) return -1;
    const int index = static_cast<int>(p.elements.size());
    p.elements.push_back(ElementSlot{.element = e});
    int previous = -1;
    for (int c = 0; e->children && e->children[c] && c < kMaxElements; ++c) {
      const int child = self(self, e->children[c], depth + 1);
      if (child < 0) break;
      if (previous < 0) {
        p.elements[index].first_child = child;
      } else {
        p.elements[previous].next_sibling = child;
      }
      previous = child;
    }
    return index;
  };
  add(add, root_of(p.gauge), 0);
}

void PanelHost::install_bitmaps(Placement& p) {
  Module& m = *p.module;
  for (ElementSlot& s : p.elements) {
    ElementHeader* e = s.element;
    for_each_bitmap(e, [&](uint32_t id, BitmapRole role, uint32_t image) {
      const Bitmap* b = m.bitmap(id);
      if (role == BITMAP_MASK) {
        s.mask = b;
        return;
      }
      if (image == 0) s.bitmap = b;
      if (e->kind == ELEMENT_ICON && image < kMaxIconImages) s.images[image] = b;
    });
  }
  const Bitmap* root = p.elements.empty() ? nullptr : p.elements[0].bitmap;
  // Without its face the gauge's size follows from its elements: a needle
  // pivots at the middle, other elements lie inside.
  int fallback_w = p.where.width > 0 ? p.where.width : kMissingGaugeSize;
  int fallback_h = p.where.height > 0 ? p.where.height : fallback_w;
  if (root == nullptr) {
    int w = 0, h = 0;
    for (const ElementSlot& s : p.elements) {
      const Point32 at = s.element->position;
      const Bitmap* b = s.mask ? s.mask : s.bitmap ? s.bitmap : s.images[0];
      if (s.element->kind == ELEMENT_NEEDLE) {
        w = std::max(w, 2 * at.x);
        h = std::max(h, 2 * at.y);
      } else if (b) {
        w = std::max(w, at.x + b->width());
        h = std::max(h, at.y + b->height());
      }
    }
    // Mouse areas lie on the gauge too.
    for_each_mouse_rect(p.gauge->mouse, [&](const PlacedMouseRect& r) {
      w = std::max(w, r.x + r.rect->width);
      h = std::max(h, r.y + r.rect->height);
    });
    if (w > 0 && h > 0) {
      fallback_w = w;
      fallback_h = h;
    }
  }
  p.design_w = root ? root->width() : fallback_w;
  p.design_h = root ? root->height() : fallback_h;
  p.width = p.where.width > 0 ? p.where.width : p.design_w;
  p.height = p.where.height > 0  ? p.where.height
             : p.where.width > 0 ? std::round(p.where.width * static_cast<double>(p.design_h) / p.design_w)
                                 : p.design_h;
  p.drawn_image.height_px = static_cast<int32_t>(std::lround(p.height));
  if (!p.elements.empty() && p.elements[0].element->kind == ELEMENT_STATIC_IMAGE)
    reinterpret_cast<StaticImageElement*>(p.elements[0].element)->image = &p.drawn_image;
}

void PanelHost::initialize_elements(Placement& p) {
  for (ElementSlot& s : p.elements) {
    s.shown_once = false;
    s.failure_action = -1;
  }
}

void PanelHost::set_up() {
  for (int i = 0; i < static_cast<int>(placements_.size()); ++i) {
    Placement& p = placements_[i];
    if (p.gauge == nullptr || p.set_up) continue;
    service(i, SERVICE_PRE_INSTALL);
    run_routine(i, Step::Query);
    run_routine(i, Step::Install);
    service(i, SERVICE_PRE_INITIALIZE);
    run_routine(i, Step::Initialize);
    p.set_up = true;
  }
  for (Placement& p : placements_) {
    if (p.gauge == nullptr) {
      p.design_w = p.where.width > 0 ? p.where.width : kMissingGaugeSize;
      p.design_h = p.where.height > 0 ? p.where.height : p.design_w;
      p.width = p.design_w;
      p.height = p.design_h;
    }
    panel_w_ = std::max(panel_w_, static_cast<int>(std::ceil(p.x + p.width)));
    panel_h_ = std::max(panel_h_, static_cast<int>(std::ceil(p.y + p.height)));
  }
}

void PanelHost::update_gauges() {
  for (int i = 0; i < static_cast<int>(placements_.size()); ++i) {
    if (!placements_[i].set_up) continue;
    service(i, SERVICE_PRE_UPDATE);
    run_routine(i, Step::Update);
  }
}

int PanelHost::failure_action(const ElementHeader* e) const {
  if (failures_.empty() || e->failures == nullptr) return -1;
  for (int i = 0; i < kMaxFailureEntries && e->failures[i].key != FAILURE_END; ++i)
    if (failures_.count(e->failures[i].key)) return static_cast<int>(e->failures[i].action);
  return -1;
}

void PanelHost::update_elements(int placement) {
  for (ElementSlot& s : placements_[placement].elements) update_element(placement, s);
}

// Refreshes the element's variables, calls each of its callbacks once and
// keeps what it is to show. Failure actions: 0 freezes what is shown, 1 reads
// every variable as 0 (needles fall to their rest, lamps go dark), 2 leaves
// the element blank.
void PanelHost::update_element(int, ElementSlot& s) {
  ElementHeader* e = s.element;
  const int action = failure_action(e);
  s.failure_action = action;
  for_each_var(e, [&](HostVar& v) { v.value = v.token == TOKEN_NONE || action == 1 ? 0.0 : vars_.get(v.token); });
  record(TraceEntry::Refresh, e->kind, e);
  auto call = [&](auto* element, auto callback, double fallback) {
    if (callback == nullptr) return fallback;
    record(TraceEntry::Callback, e->kind, e);
    return callback(element);
  };
  const bool take = action != 0 || !s.shown_once;
  switch (e->kind) {
    case ELEMENT_NEEDLE: {
      auto* n = reinterpret_cast<NeedleElement*>(e);
      const double value = call(n, n->callback, n->var.value);
      const double target = n->calibration && n->calibration_count ? calibrated_angle_deg(*n, value) : value;
      if (take) s.angle_deg = s.shown_once ? limited_turn_deg(s.angle_deg, target, n->max_deg_per_tick) : target;
      break;
    }
    case ELEMENT_SLIDER: {
      auto* sl = reinterpret_cast<SliderElement*>(e);
      if (take) {
        s.x = sl->x_var.value;
        s.y = sl->y_var.value;
      }
      break;
    }
    case ELEMENT_ICON: {
      auto* icon = reinterpret_cast<IconElement*>(e);
      const double value = call(icon, icon->callback, icon->var.value);
      if (take) s.image = icon_image_index(value, std::min(icon->image_count, kMaxIconImages));
      break;
    }
    case ELEMENT_MOVING_IMAGE: {
      auto* mi = reinterpret_cast<MovingImageElement*>(e);
      const double x = call(mi, mi->x_callback, mi->x_var.value);
      const double y = call(mi, mi->y_callback, mi->y_var.value);
      if (take) {
        s.x = x;
        s.y = y;
      }
      break;
    }
    case ELEMENT_SPRITE: {
      auto* sp = reinterpret_cast<SpriteElement*>(e);
      const double x = call(sp, sp->x_callback, sp->x_var.value);
      const double y = call(sp, sp->y_callback, sp->y_var.value);
      const double r = call(sp, sp->rotation_callback, sp->rotation_var.value);
      if (take) {
        s.x = x;
        s.y = y;
        s.rotation = r;
      }
      break;
    }
    default:
      break;
  }
  s.shown_once = true;
}

void PanelHost::send_event(int, uint32_t event, uint32_t value) {
  record(TraceEntry::SendEvent, event, nullptr, value);
  if (!vars_.apply_event(event, value)) {
    if (unknown_events_.insert(event).second) note("unknown key event " + std::to_string(event) + " ignored");
  }
}

void PanelHost::init_var(int, HostVar* var) {
  record(TraceEntry::InitVar, var->token, var);
  var->host_4[0] = 1;  // bound
  var->value = vars_.get(var->token);
}

void PanelHost::read_var(int, HostVar* var) {
  record(TraceEntry::ReadVar, var->token, var);
  var->value = vars_.get(var->token);
}

void PanelHost::set_failure(uint32_t key, bool on) {
  if (on) {
    failures_.insert(key);
  } else {
    failures_.erase(key);
  }
}

Placement* PanelHost::find_placement(const std::string& label) {
  for (Placement& p : placements_)
    if (p.label == label && p.gauge) return &p;
  return nullptr;
}

// --- Time

void PanelHost::run_scenario(bool perform) {
  const auto& actions = default_scenario();
  while (next_action_ < actions.size() && actions[next_action_].at_s <= time_s_ + 1e-9) {
    const ScenarioAction& a = actions[next_action_++];
    if (!perform) continue;
    switch (a.kind) {
      case ScenarioAction::Event:
        send_event(-1, a.event, a.value);
        break;
      case ScenarioAction::Click:
        if (!click_gauge(a.gauge, a.x, a.y) && a.event != EVENT_NONE) send_event(-1, a.event, a.value);
        break;
      case ScenarioAction::Pilot:
        a.pilot(model_.pilot);
        break;
    }
  }
}

void PanelHost::advance(double dt) {
  time_s_ += dt;
  run_scenario(scenario_enabled);
  model_.step(dt, vars_);
  model_.write(time_s_, vars_);
  if (held_.area && (held_.area->flags & MOUSE_REPEAT)) {
    held_.repeat_in_s -= dt;
    while (held_.repeat_in_s <= 1e-9) {
      press_area(held_.placement, held_.area, held_.area_x, held_.area_y, held_.x, held_.y, held_.area->flags);
      held_.repeat_in_s += kRepeatS;
    }
  }
  update_gauges();
}

void PanelHost::run_to(double time_s) {
  // Whole panel frames only, so that a moment is reached the same way
  // however the run is split.
  const double dt = 1.0 / kFrameRateHz;
  while (time_s_ + dt <= time_s + 1e-9) advance(dt);
}

// --- Mouse

int PanelHost::placement_at(double x, double y) const {
  for (int i = static_cast<int>(placements_.size()) - 1; i >= 0; --i) {
    const Placement& p = placements_[i];
    if (p.set_up && x >= p.x && y >= p.y && x < p.x + p.width && y < p.y + p.height) return i;
  }
  return -1;
}

// The area under a panel point of one gauge: the point is taken to the
// gauge's design size for the hit test.
PanelHost::AreaHit PanelHost::area_at(int placement, double x, double y) const {
  AreaHit hit;
  const Placement& p = placements_[placement];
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
  Placement& p = placements_[placement];
  current_ = placement;
  if (area->event != EVENT_NONE) {
    send_event(p.module->slot(), area->event, 0);
  } else if (area->handler) {
    if (p.elements.size() && p.elements[0].element->kind == ELEMENT_STATIC_IMAGE)
      reinterpret_cast<StaticImageElement*>(p.elements[0].element)->image = &p.drawn_image;
    MousePosition position{static_cast<int32_t>(std::floor(x - area_x)), static_cast<int32_t>(std::floor(y - area_y))};
    area->handler(&position, flags);
  }
  current_ = -1;
}

void PanelHost::mouse_down_on(int placement, double x, double y) {
  held_ = {};
  const AreaHit hit = area_at(placement, x, y);
  if (hit.area == nullptr) return;
  const uint32_t flags = hit.area->flags;
  held_ = {placement, hit.area, hit.area_x, hit.area_y, x, y, kRepeatS};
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
  held_.x = x;
  held_.y = y;
  if (held_.area->flags & MOUSE_LEFT_DRAG)
    press_area(held_.placement, held_.area, held_.area_x, held_.area_y, x, y, MOUSE_LEFT_DRAG);
}

void PanelHost::mouse_up() { held_ = {}; }

bool PanelHost::click_gauge(const std::string& label, int design_x, int design_y) {
  for (int i = 0; i < static_cast<int>(placements_.size()); ++i) {
    const Placement& p = placements_[i];
    if (p.label != label || !p.set_up) continue;
    mouse_down_on(i, p.x + (design_x + 0.5) * p.width / p.design_w, p.y + (design_y + 0.5) * p.height / p.design_h);
    mouse_up();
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
  if (info.help.empty() && hit.help_id != 0) info.help = "Help " + std::to_string(hit.help_id);
  return info;
}

}  // namespace host
