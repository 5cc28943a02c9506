#include "host/panel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include "frame/record_walk.h"
#include "host/input_file.h"
#include "host/nearest_name.h"
#include "host/placeholders.h"
#include "render/blit.h"

namespace host {

Panel::Panel(std::vector<std::string> module_dirs, sim::SimVars& vars)
    : vars_(vars), modules_(std::move(module_dirs), this) {}

Panel::~Panel() { clear(); }

void Panel::clear() {
  for (int i = 0; i < static_cast<int>(placements_.size()); ++i)
    if (placements_[i].set_up) run_routine(i, Step::Kill);
  placements_.clear();
  modules_.clear();
  backgrounds_.clear();
  background_files_.clear();
  messages_.clear();
  unknown_events_.clear();
  tokens_asked_.reset();
  gauges_updated_ = false;
  width_ = height_ = 0;
}

void Panel::record(TraceEntry::Kind kind, uint32_t code, const void* what, uint32_t value) {
  if (tracing_) trace_.push_back({kind, current_, code, what, value});
}

void Panel::place(const layout::GaugePlacement& where, int window_w, int window_h) {
  PlacedGauge p;
  p.where = where;
  p.label = where.module + "!" + where.gauge;
  std::vector<std::string> problems;
  p.module = modules_.open(where.module, &problems);
  for (const std::string& problem : problems) note(where.where() + ": " + problem);
  if (p.module) {
    p.gauge = p.module->find_gauge(where.gauge);
    if (p.gauge == nullptr) {
      std::vector<std::string> names;
      for (GaugeHeader* const* g = p.module->gauges(); *g != nullptr; ++g)
        if ((*g)->name) names.emplace_back((*g)->name);
      const std::string near = nearest_name(where.gauge, names);
      note(where.where() + ": module " + where.module + " has no gauge named " + where.gauge +
           (near.empty() ? "" : "; did you mean " + near + "?"));
    }
  }
  p.x = where.x;
  p.y = where.y;
  p.window_w = window_w;
  p.window_h = window_h;
  placements_.push_back(std::move(p));
}

void Panel::load_background(const layout::PanelConfig& config, const layout::PanelWindow& w) {
  if (w.background.empty()) return;
  const std::string path = find_any_case(config.folder, w.background);
  background_files_.push_back(path.empty() ? text_of(path_of(config.folder) / path_of(w.background)) : path);
  if (path.empty()) {
    note(w.name + ": background " + w.background + " not found beside the layout");
    return;
  }
  std::string error;
  std::unique_ptr<Bitmap> bitmap = Bitmap::load_file(path, &error);
  if (!bitmap) {
    note(w.name + ": background " + error);
    return;
  }
  // The simulator stretches the bitmap over the window's size; a window
  // without one takes the bitmap's.
  const int width = w.width > 0 ? w.width : bitmap->width();
  const int height = w.height > 0  ? w.height
                     : w.width > 0 ? w.width * bitmap->height() / bitmap->width()
                                   : bitmap->height();
  width_ = std::max(width_, width);
  height_ = std::max(height_, height);
  backgrounds_.push_back({std::move(bitmap), width, height});
}

namespace {

// The window's size as the simulator shows it: size_mm, else its
// background's; 0 on a side that neither gives (the gauges then set it).
std::pair<int, int> window_size(const layout::PanelWindow& w, int background_w, int background_h) {
  if (w.width > 0 && w.height > 0) return {w.width, w.height};
  if (w.width > 0) return {w.width, background_w > 0 ? w.width * background_h / background_w : 0};
  return {background_w, background_h};
}

// Far outside any frame: kept within int range.
constexpr double kWindowLimit = 1 << 28;

// The device pixels of a window of w x h panel pixels under `m`: those
// whose centres lie inside it.
render::PixelBox window_clip(const render::Affine& m, int w, int h) {
  const render::Point a = m.apply(0, 0), b = m.apply(w, h);
  auto edge = [](double v) {
    return static_cast<int>(std::lround(std::fmax(-kWindowLimit, std::fmin(kWindowLimit, v))));
  };
  return {edge(std::fmin(a.x, b.x)), edge(std::fmin(a.y, b.y)), edge(std::fmax(a.x, b.x)), edge(std::fmax(a.y, b.y))};
}

}  // namespace

void Panel::load(const layout::PanelConfig& config, const std::string& window) {
  for (const std::string& e : config.errors) note(e);
  auto load_window = [&](const layout::PanelWindow& w) {
    width_ = std::max(width_, w.width);
    height_ = std::max(height_, w.height);
    const size_t backgrounds = backgrounds_.size();
    load_background(config, w);
    const bool has_background = backgrounds_.size() > backgrounds;
    const auto [window_w, window_h] = window_size(w, has_background ? backgrounds_.back().bitmap->width() : 0,
                                                  has_background ? backgrounds_.back().bitmap->height() : 0);
    for (const layout::GaugePlacement& g : w.gauges) place(g, window_w, window_h);
  };
  if (window.empty()) {
    for (const layout::PanelWindow& w : config.windows)
      if (w.visible) load_window(w);
    return;
  }
  if (const layout::PanelWindow* w = layout::find_window(config, window)) {
    load_window(*w);
    return;
  }
  std::string known;
  for (const layout::PanelWindow& w : config.windows)
    known += (known.empty() ? "" : ", ") + w.name + (w.ident.empty() ? "" : " (" + w.ident + ")");
  note("no window \"" + window + "\" in the layout; it has " + (known.empty() ? "none" : known));
}

void Panel::service(int placement, uint32_t code) {
  PlacedGauge& p = placements_[placement];
  current_ = placement;
  record(TraceEntry::Service, code, p.gauge);
  if (p.gauge->callback) p.gauge->callback(p.gauge, code, 0);
  current_ = -1;
}

// Calls the gauge's own element-list routine, which asks the host to perform
// the step. A gauge without the routine gets the step all the same.
void Panel::run_routine(int placement, Step step) {
  PlacedGauge& p = placements_[placement];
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
  if (!step_done_) element_step(p.module->slot(), step, root_element(g), 0);
  current_ = -1;
}

void Panel::element_step(int module_slot, Step step, ElementHeader* root, uint32_t) {
  if (current_ < 0) {
    note("a module asked for an element step outside any gauge routine; ignored");
    return;
  }
  PlacedGauge& p = placements_[current_];
  record(TraceEntry::Step, static_cast<uint32_t>(step), root);
  if (p.module->slot() != module_slot) return;
  step_done_ = true;
  switch (step) {
    case Step::Query:
      p.build_elements();
      break;
    case Step::Install: {
      std::vector<std::string> problems;
      p.install_bitmaps(*p.module, &problems);
      for (const std::string& problem : problems) note(p.where.where() + ": " + p.label + ": " + problem);
      break;
    }
    case Step::Initialize:
      p.initialize_elements();
      break;
    case Step::Update:
      p.update(vars_, failures_, UpdateTrace{tracing_ ? &trace_ : nullptr, current_});
      break;
    case Step::Generate:
      break;
    case Step::Draw:
      if (drawing_) p.draw(*drawing_, drawing_m_, damage_, lighting_);
      break;
    case Step::Kill:
      p.elements.clear();
      break;
  }
}

void Panel::set_up() {
  gauges_updated_ = false;
  for (int i = 0; i < static_cast<int>(placements_.size()); ++i) {
    PlacedGauge& p = placements_[i];
    if (p.gauge == nullptr || p.set_up) continue;
    service(i, SERVICE_PRE_INSTALL);
    run_routine(i, Step::Query);
    run_routine(i, Step::Install);
    service(i, SERVICE_PRE_INITIALIZE);
    run_routine(i, Step::Initialize);
    p.set_up = true;
  }
  for (PlacedGauge& p : placements_) {
    if (p.gauge == nullptr) p.size_missing();
    // A window with a size cuts its gauges at its edges, as the simulator
    // does; one without grows to hold them.
    const int right = static_cast<int>(std::ceil(p.x + p.width));
    const int bottom = static_cast<int>(std::ceil(p.y + p.height));
    if ((p.window_w > 0 && (p.x < 0 || right > p.window_w)) || (p.window_h > 0 && (p.y < 0 || bottom > p.window_h)))
      note(p.where.where() + ": " + p.label + " at " + std::to_string(static_cast<int>(p.x)) + ", " +
           std::to_string(static_cast<int>(p.y)) + " (" + std::to_string(static_cast<int>(p.width)) + " x " +
           std::to_string(static_cast<int>(p.height)) + ") reaches outside its window's " + std::to_string(p.window_w) +
           " x " + (p.window_h > 0 ? std::to_string(p.window_h) : std::string("?")) + "; cut at the window's edge");
    width_ = std::max(width_, p.window_w > 0 ? std::min(right, p.window_w) : right);
    height_ = std::max(height_, p.window_h > 0 ? std::min(bottom, p.window_h) : bottom);
  }
}

void Panel::draw(const render::Target& t, const render::Affine& m, const Damage* damage) {
  for (const Background& b : backgrounds_) {
    const render::Affine stretched =
        m.scaled(static_cast<double>(b.width) / b.bitmap->width(), static_cast<double>(b.height) / b.bitmap->height());
    const render::PixelBox reach = device_box(stretched, 0, 0, b.bitmap->width(), b.bitmap->height());
    // Padded, so the stretched edges keep the bitmap's own colour; at night
    // lit only by what spills from the lights.
    const render::Tint light = lighting_ == Lighting::Night
                                   ? render::Tint::of(kNightSpill[0], kNightSpill[1], kNightSpill[2])
                                   : render::Tint{};
    for_each_damaged(t.tinted(light), damage, reach,
                     [&](const render::Target& part) { render::blit_padded(part, b.bitmap->image(), stretched); });
  }
  damage_ = damage;
  for (int i = 0; i < static_cast<int>(placements_.size()); ++i) {
    const PlacedGauge& p = placements_[i];
    // Cut at the edges of a window with a size.
    const render::Target cut =
        p.window_w > 0 || p.window_h > 0
            ? t.clipped(window_clip(m, p.window_w > 0 ? p.window_w : width_, p.window_h > 0 ? p.window_h : height_))
            : t;
    if (!p.set_up) {
      const Rect r = missing_gauge_rect(p.x, p.y, p.width, p.height, p.label);
      for_each_damaged(cut, damage, device_box(m, r.x, r.y, r.w, r.h), [&](const render::Target& part) {
        draw_missing_gauge(part, m, p.x, p.y, p.width, p.height, p.label);
      });
      continue;
    }
    drawing_ = &cut;
    drawing_m_ = m.after(p.to_panel());
    run_routine(i, Step::Generate);
    run_routine(i, Step::Draw);
  }
  drawing_ = nullptr;
  damage_ = nullptr;
}

void Panel::update_gauges() {
  gauges_updated_ = true;
  for (int i = 0; i < static_cast<int>(placements_.size()); ++i) {
    if (!placements_[i].set_up) continue;
    service(i, SERVICE_PRE_UPDATE);
    run_routine(i, Step::Update);
  }
}

void Panel::send_event(int, uint32_t event, uint32_t value) {
  record(TraceEntry::SendEvent, event, nullptr, value);
  if (!vars_.apply_event(event, value)) {
    if (unknown_events_.insert(event).second) note("unknown key event " + std::to_string(event) + " ignored");
  }
}

void Panel::init_var(int, HostVar* var) {
  record(TraceEntry::InitVar, var->token, var);
  if (var->token < sim::kTokenSlots) tokens_asked_.set(var->token);
  var->host_4[0] = 1;  // bound
  var->value = vars_.get(var->token);
}

void Panel::read_var(int, HostVar* var) {
  record(TraceEntry::ReadVar, var->token, var);
  if (var->token < sim::kTokenSlots) tokens_asked_.set(var->token);
  var->value = vars_.get(var->token);
}

void Panel::press(int placement, const MouseRect& area, MousePosition position, uint32_t flags) {
  PlacedGauge& p = placements_[placement];
  current_ = placement;
  if (area.event != EVENT_NONE) {
    send_event(p.module->slot(), area.event, 0);
  } else if (area.handler) {
    p.attach_drawn_image();
    area.handler(&position, flags);
  }
  current_ = -1;
}

void Panel::set_failure(uint32_t key, bool on) {
  if (on) {
    failures_.insert(key);
  } else {
    failures_.erase(key);
  }
}

std::vector<std::string> Panel::files() const {
  std::vector<std::string> out = modules_.files();
  out.insert(out.end(), background_files_.begin(), background_files_.end());
  return out;
}

int placement_at(const Panel& panel, double x, double y) {
  const std::vector<PlacedGauge>& placements = panel.placements();
  for (int i = static_cast<int>(placements.size()) - 1; i >= 0; --i) {
    const PlacedGauge& p = placements[i];
    if (p.set_up && x >= p.x && y >= p.y && x < p.x + p.width && y < p.y + p.height) return i;
  }
  return -1;
}

std::vector<uint32_t> tokens_read(const Panel& panel) {
  std::set<uint32_t> tokens;
  for (uint32_t t = 0; t < sim::kTokenSlots; ++t)
    if (t != TOKEN_NONE && panel.tokens_asked().test(t)) tokens.insert(t);
  for (const PlacedGauge& p : panel.placements())
    for (const ElementSlot& s : p.elements)
      for_each_var(s.element, [&](const HostVar& v) {
        if (v.token != TOKEN_NONE) tokens.insert(v.token);
      });
  return {tokens.begin(), tokens.end()};
}

const PlacedGauge* Panel::find_placement(const std::string& label) const {
  for (const PlacedGauge& p : placements_)
    if (p.label == label && p.gauge) return &p;
  return nullptr;
}

}  // namespace host
