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
#include "render/shapes.h"
#include "text/ascii.h"

namespace host {

Panel::Panel(std::vector<std::string> module_dirs, sim::SimVars& vars)
    : vars_(vars), modules_(std::move(module_dirs), this) {}

Panel::~Panel() { clear(); }

// Kill runs first, while the gauges and the modules that own their routines are still there;
// placements then go before modules_, since they point into it. The failures set and the trace are
// kept. load does not call this: it adds to what is already loaded.
void Panel::clear() {
  for (int i = 0; i < static_cast<int>(placements_.size()); ++i)
    if (placements_[i].set_up) run_routine(i, Step::Kill);
  placements_.clear();
  modules_.clear();
  windows_.clear();
  background_files_.clear();
  missing_modules_.clear();
  messages_.clear();
  notes_.clear();
  unknown_events_.clear();
  tokens_asked_.reset();
  gauges_updated_ = false;
  width_ = height_ = 0;
}

void Panel::record(TraceEntry::Kind kind, uint32_t code, const void* what, uint32_t value) {
  if (tracing_) trace_.push_back({kind, current_, code, what, value});
}

// Adds a placement in every case, so that a missing gauge still has a box and a reason in
// p.missing. A module can also open with problems; its entry in missing_modules_ then gets no
// line, and report_missing_modules tells the two cases apart by that.
void Panel::place(const layout::GaugePlacement& where, int window, int window_w, int window_h) {
  PlacedGauge p;
  p.where = where;
  p.label = where.module + "!" + where.gauge;
  std::vector<std::string> problems;
  p.module = modules_.open(where.module, &problems);
  if (!p.module || !problems.empty()) {
    // Reported once per module, with the lines of all its gauges.
    const std::string key = text::ascii_lower(where.module);
    auto it =
        std::find_if(missing_modules_.begin(), missing_modules_.end(), [&](const auto& m) { return m.first == key; });
    if (it == missing_modules_.end()) {
      missing_modules_.push_back({key, {.why = problems, .file = where.file}});
      it = missing_modules_.end() - 1;
    }
    if (!p.module) it->second.lines.push_back(where.line);
    // Judged by the last problem listed: if that one is not a "not found", a file was there but
    // did not load.
    const bool absent = problems.empty() || problems.back().find(" not found") != std::string::npos;
    if (!p.module) p.missing = absent ? "module not found" : "module cannot be loaded";
  }
  if (p.module) {
    p.gauge = p.module->find_gauge(where.gauge);
    if (p.gauge == nullptr) {
      std::vector<std::string> names;
      // The module's gauge table ends with a null pointer, and an entry may have no name.
      for (GaugeHeader* const* g = p.module->gauges(); *g != nullptr; ++g)
        if ((*g)->name) names.emplace_back((*g)->name);
      const std::string near = nearest_name(where.gauge, names);
      note(where.where() + ": module " + where.module + " has no gauge named " + where.gauge +
           (near.empty() ? "" : "; did you mean " + near + "?"));
      p.missing = "no such gauge in " + where.module;
    }
  }
  p.x = where.x;
  p.y = where.y;
  p.window = window;
  p.window_w = window_w;
  p.window_h = window_h;
  placements_.push_back(std::move(p));
}

namespace {

// "37-48, 52": line numbers as runs.
std::string line_runs(std::vector<int> lines) {
  std::sort(lines.begin(), lines.end());
  std::string out;
  // Each turn takes one run, from i to j. A line equal to the last one also extends the run, so
  // two gauges on one line do not split it: 52, 38, 37, 38 sorts to 37, 38, 38, 52 and gives
  // "37-38, 52".
  for (size_t i = 0; i < lines.size();) {
    size_t j = i;
    while (j + 1 < lines.size() && lines[j + 1] <= lines[j] + 1) ++j;
    out += (out.empty() ? "" : ", ") + std::to_string(lines[i]) +
           (lines[j] != lines[i] ? "-" + std::to_string(lines[j]) : "");
    i = j + 1;
  }
  return out;
}

}  // namespace

void Panel::report_missing_modules() {
  for (const auto& [key, m] : missing_modules_) {
    std::vector<int> lines;
    for (int line : m.lines)
      if (line > 0) lines.push_back(line);
    const std::string at =
        lines.empty() ? m.file : m.file + ":" + std::to_string(*std::min_element(lines.begin(), lines.end()));
    std::string why;
    for (const std::string& w : m.why) why += (why.empty() ? "" : "; ") + w;
    if (m.lines.empty()) {
      // Loaded from a later folder: what went wrong on the way.
      note(at + ": " + why);
      continue;
    }
    const size_t n = m.lines.size();
    note(at + ": " + why + ": " + std::to_string(n) + (n == 1 ? " gauge" : " gauges") +
         (lines.empty() ? "" : (lines.size() == 1 ? ", line " : ", lines ") + line_runs(lines)));
  }
}

// Returns null when the window names no bitmap, the file is not found or it cannot be loaded; the
// window is then drawn with its plain colour, if it has one. The path wanted goes into
// background_files_ even when nothing is there, so files() lists missing backgrounds too.
std::unique_ptr<Bitmap> Panel::load_background(const layout::PanelConfig& config, const layout::PanelWindow& w) {
  // The simulator draws its high-resolution background where it has one.
  std::string name = w.background;
  std::string path;
  if (!w.background_1024.empty()) {
    path = find_any_case(config.folder, w.background_1024);
    if (!path.empty()) {
      name = w.background_1024;
      notes_.push_back(w.name + ": background " + w.background_1024 + " (file_1024, the simulator's high-resolution" +
                       " one)" + (w.background.empty() ? "" : " chosen over " + w.background + " (file)"));
    } else {
      background_files_.push_back(text_of(path_of(config.folder) / path_of(w.background_1024)));
      notes_.push_back(w.name + ": file_1024 " + w.background_1024 + " not found beside the layout" +
                       (w.background.empty() ? "" : "; drawing " + w.background + " (file)"));
    }
  }
  if (name.empty()) return nullptr;
  // The path is already set only when the high-resolution file was found; otherwise `name` is
  // still the ordinary background.
  if (path.empty()) path = find_any_case(config.folder, name);
  background_files_.push_back(path.empty() ? text_of(path_of(config.folder) / path_of(name)) : path);
  if (path.empty()) {
    note(w.name + ": background " + name + " not found beside the layout");
    return nullptr;
  }
  std::string error;
  std::unique_ptr<Bitmap> bitmap = Bitmap::load_file(path, &error);
  if (!bitmap) note(w.name + ": background " + error);
  return bitmap;
}

namespace {

// How far a drawn shape may differ from its picture's before a panel maker
// is warned: the simulator stretches whatever it is given.
constexpr double kShapeTolerance = 0.05;

// Compares width over height, relative to the picture's: 110 x 100 against a square picture is off
// by 0.10 and differs, 104 x 100 by 0.04 and does not. A side of zero or less means no known
// shape, which never counts as different and keeps the division defined.
bool shapes_differ(double w, double h, double picture_w, double picture_h) {
  if (w <= 0 || h <= 0 || picture_w <= 0 || picture_h <= 0) return false;
  return std::fabs((w / h) / (picture_w / picture_h) - 1.0) > kShapeTolerance;
}

std::string size_text(double w, double h) {
  return std::to_string(static_cast<int>(std::lround(w))) + " x " + std::to_string(static_cast<int>(std::lround(h)));
}

// Far outside any frame: kept within int range.
constexpr double kWindowLimit = 1 << 28;

// The device pixels of a window of w x h panel pixels under `m`: those
// whose centres lie inside it.
render::PixelBox window_clip(const render::Affine& m, int w, int h) {
  // Two opposite corners are enough for a transform that scales, moves or flips; the minimum and
  // maximum below put them back in order after a flip. Rounding gives the centre rule: a left edge
  // at 10.4 becomes 10 and keeps pixel 10, whose centre is 10.5, while 10.6 becomes 11. The limit
  // is applied before the cast, so a huge value cannot overflow int.
  const render::Point a = m.apply(0, 0), b = m.apply(w, h);
  auto edge = [](double v) {
    return static_cast<int>(std::lround(std::fmax(-kWindowLimit, std::fmin(kWindowLimit, v))));
  };
  return {edge(std::fmin(a.x, b.x)), edge(std::fmin(a.y, b.y)), edge(std::fmax(a.x, b.x)), edge(std::fmax(a.y, b.y))};
}

// A picture of one colour looks the same at any shape.
bool one_colour(const Bitmap& b) {
  // Needs a bitmap of at least one pixel. load_window asks shapes_differ first, which is false for
  // an empty picture, and so also spares this scan when the shapes agree.
  const uint32_t first = b.image().colour_row(0)[0];
  for (int y = 0; y < b.height(); ++y) {
    const uint32_t* row = b.image().colour_row(y);
    for (int x = 0; x < b.width(); ++x)
      if (row[x] != first) return false;
  }
  return true;
}

}  // namespace

void Panel::load_window(const layout::PanelConfig& config, const layout::PanelWindow& w) {
  ShownWindow shown{.name = w.name, .has_colour = w.has_colour, .colour = w.colour};
  shown.bitmap = load_background(config, w);
  // The window's size as the simulator shows it: size_mm, a width alone
  // taking the height from the bitmap's shape, else the bitmap's; a side
  // that none gives is set by the gauges.
  const Bitmap* b = shown.bitmap.get();
  // With an 800 x 600 bitmap, a width of 400 alone gives a height of 400 * 600 / 800 = 300. A
  // height alone does not scale the width, which is then the bitmap's 800. Without a bitmap a side
  // not given stays 0.
  shown.width = w.width > 0 ? w.width : b ? b->width() : 0;
  shown.height = w.height > 0 ? w.height : b ? (w.width > 0 ? w.width * b->height() / b->width() : b->height()) : 0;
  const std::string at = w.line > 0 ? config.file + ":" + std::to_string(w.line) + ": " : "";
  if (b && w.width > 0 && w.height > 0 && shapes_differ(w.width, w.height, b->width(), b->height()) && !one_colour(*b))
    note(at + "warning: [" + w.name + "] size_mm " + size_text(w.width, w.height) + " is not the shape of its " +
         "background's " + size_text(b->width(), b->height()) + ": the simulator stretches the bitmap");
  if (!b && w.width > 0 && w.height == 0)
    notes_.push_back(at + "[" + w.name + "] size_mm gives only a width and the window has no background bitmap: " +
                     "its height is the gauges' extent");
  width_ = std::max(width_, shown.width);
  height_ = std::max(height_, shown.height);
  const int index = static_cast<int>(windows_.size());
  // Taken before `shown` is moved away. The placements keep these sizes, so a 0 there still means
  // "not given" after set_up has grown the window itself, and such a side never cuts its gauges.
  const int window_w = shown.width, window_h = shown.height;
  windows_.push_back(std::move(shown));
  for (const layout::GaugePlacement& g : w.gauges) place(g, index, window_w, window_h);
}

void Panel::load(const layout::PanelConfig& config, const std::string& window) {
  for (const std::string& e : config.errors) note(e);
  notes_.insert(notes_.end(), config.notes.begin(), config.notes.end());
  if (window.empty()) {
    std::vector<const layout::PanelWindow*> shown;
    for (const layout::PanelWindow& w : config.windows)
      if (w.visible) shown.push_back(&w);
    // From the lowest zorder up; of equal ones in the file's order (the
    // pointers run in it).
    std::sort(shown.begin(), shown.end(), [](const layout::PanelWindow* a, const layout::PanelWindow* b) {
      return std::pair(a->zorder, a) < std::pair(b->zorder, b);
    });
    for (const layout::PanelWindow* w : shown) load_window(config, *w);
  } else if (const layout::PanelWindow* w = layout::find_window(config, window)) {
    load_window(config, *w);
  } else {
    std::string known;
    for (const layout::PanelWindow& w : config.windows) known += (known.empty() ? "" : ", ") + w.described();
    note("no window \"" + window + "\" in the layout; it has " + (known.empty() ? "none" : known));
  }
  report_missing_modules();
}

// The placement must have a gauge. current_ is set for the length of the callback, so that
// whatever the gauge asks of the host meanwhile is traced to this placement.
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
  // element_step sets this when the gauge's routine comes back with its own module's slot. If the
  // routine is null, or never asks, or asks with another slot, it stays false and the step is made
  // directly after the switch.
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

// Reached from a gauge's routine or directly from run_routine. The module says only which slot it
// has, so the gauge is taken from current_; `root` goes no further than the trace, as the work is
// done on the placement's own elements.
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
      // drawing_ is set only while Panel::draw is at work, so a Draw step asked for at another
      // time paints nothing.
      if (drawing_) p.draw(*drawing_, drawing_m_, damage_, lighting_);
      break;
    case Step::Kill:
      p.elements.clear();
      break;
  }
}

// Query builds the elements that Install gives bitmaps to and Initialize then prepares, so the
// order is fixed. set_up turns true only after the last step, and update, draw and the Kill in
// clear all go by it. Sizes are read in a second pass, once every gauge has its elements.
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
    // In a window 400 wide, a gauge at x 350 and 100 wide ends at 450 but reaches only to 400. In
    // a window with no width it reaches 450, and the window and panel grow to that.
    const int reach_w = p.window_w > 0 ? std::min(right, p.window_w) : right;
    const int reach_h = p.window_h > 0 ? std::min(bottom, p.window_h) : bottom;
    width_ = std::max(width_, reach_w);
    height_ = std::max(height_, reach_h);
    // A side that neither size_mm nor a bitmap gives is the gauges' extent.
    if (p.window >= 0) {
      ShownWindow& w = windows_[p.window];
      if (p.window_w <= 0) w.width = std::max(w.width, reach_w);
      if (p.window_h <= 0) w.height = std::max(w.height, reach_h);
    }
  }
  check_placements();
}

// Warnings a panel maker needs before the simulator shows them: a gauge
// stretched out of its design shape, and two gauges of a window that
// overlap (the later one hides part of the earlier).
void Panel::check_placements() {
  // Only a size the file gives in full is checked; with one side or none given there is no stated
  // shape to compare.
  for (const PlacedGauge& p : placements_)
    if (p.set_up && p.where.width > 0 && p.where.height > 0 && shapes_differ(p.width, p.height, p.design_w, p.design_h))
      note(p.where.where() + ": warning: " + p.label + " drawn " + size_text(p.width, p.height) +
           " is out of its design proportions " + size_text(p.design_w, p.design_h) + " by more than 5%");
  // A missing gauge's box is a guess unless the file gives its size.
  auto known_box = [](const PlacedGauge& p) { return p.set_up || (p.where.width > 0 && p.where.height > 0); };
  for (size_t i = 0; i < placements_.size(); ++i)
    for (size_t j = i + 1; j < placements_.size(); ++j) {
      const PlacedGauge &a = placements_[i], &b = placements_[j];
      if (a.window != b.window || !known_box(a) || !known_box(b)) continue;
      // The shared span on each axis: gauges from 0 to 100 and from 90 to 190 share 100 - 90 = 10.
      // Touching edges give 0 and gaps a negative number, and a sliver under one pixel is let
      // pass. As j runs ahead of i, each pair comes once, with b the one drawn later.
      const double w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
      const double h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
      if (w >= 1 && h >= 1)
        note(b.where.where() + ": warning: " + b.label + " overlaps " + a.label +
             (a.where.line > 0 ? " (line " + std::to_string(a.where.line) + ")" : "") + " by " + size_text(w, h));
    }
}

// The same conditions under which draw_window paints something: a bitmap or a colour, and both
// sides above zero. Before set_up a window may still lack a side that its gauges will give.
bool Panel::has_background() const {
  for (const ShownWindow& w : windows_)
    if ((w.bitmap || w.has_colour) && w.width > 0 && w.height > 0) return true;
  return false;
}

void Panel::draw_window(const ShownWindow& w, const render::Target& t, const render::Affine& m, const Damage* damage) {
  if (w.width <= 0 || w.height <= 0) return;
  // At night the backgrounds are lit only by what spills from the lights.
  const render::Tint light =
      lighting_ == Lighting::Night ? render::Tint::of(kNightSpill[0], kNightSpill[1], kNightSpill[2]) : render::Tint{};
  if (!w.bitmap) {
    if (!w.has_colour) return;
    const render::Colour colour{w.colour.r / 255.0, w.colour.g / 255.0, w.colour.b / 255.0};
    for_each_damaged(t.tinted(light), damage, device_box(m, 0, 0, w.width, w.height),
                     [&](const render::Target& part) { render::fill_rect(part, m, 0, 0, w.width, w.height, colour); });
    return;
  }
  const Bitmap& b = *w.bitmap;
  // Lets the bitmap be drawn in its own pixel coordinates: an 800 x 600 bitmap in a 400 x 300
  // window is scaled by 0.5 both ways.
  const render::Affine stretched =
      m.scaled(static_cast<double>(w.width) / b.width(), static_cast<double>(w.height) / b.height());
  const render::PixelBox reach = device_box(stretched, 0, 0, b.width(), b.height());
  // Padded, so the stretched edges keep the bitmap's own colour.
  for_each_damaged(t.tinted(light), damage, reach,
                   [&](const render::Target& part) { render::blit_padded(part, b.image(), stretched); });
}

void Panel::draw_placement(int i, const render::Target& t, const render::Affine& m, const Damage* damage) {
  const PlacedGauge& p = placements_[i];
  // Cut at the edges of a window with a size.
  const render::Target cut =
      p.window_w > 0 || p.window_h > 0
          ? t.clipped(window_clip(m, p.window_w > 0 ? p.window_w : width_, p.window_h > 0 ? p.window_h : height_))
          : t;
  if (!p.set_up) {
    const MissingGauge missing{.x = p.x, .y = p.y, .w = p.width, .h = p.height, .name = p.label, .why = p.missing};
    const Rect r = missing_gauge_rect(missing);
    for_each_damaged(cut, damage, device_box(m, r.x, r.y, r.w, r.h),
                     [&](const render::Target& part) { draw_missing_gauge(part, m, missing); });
    return;
  }
  // Hands the target and the gauge's transform to element_step, which the gauge's routine reaches
  // without being able to pass them on. `cut` is local, so both routines must run before this
  // method returns.
  drawing_ = &cut;
  drawing_m_ = m.after(p.to_panel());
  run_routine(i, Step::Generate);
  run_routine(i, Step::Draw);
}

void Panel::draw(const render::Target& t, const render::Affine& m, const Damage* damage) {
  damage_ = damage;
  // Each window whole, its background then its gauges, from the lowest
  // zorder up: a window above covers the gauges of those below. The
  // placements run window by window, in the order the windows were loaded.
  const int count = static_cast<int>(placements_.size());
  // One cursor over all placements: it works because load_window adds a window's gauges together
  // and in step with the window's index. Placing gauges out of that order would draw them after
  // every window, in the loop that takes the rest.
  int next = 0;
  for (int w = 0; w < static_cast<int>(windows_.size()); ++w) {
    draw_window(windows_[w], t, m, damage);
    for (; next < count && placements_[next].window == w; ++next) draw_placement(next, t, m, damage);
  }
  for (; next < count; ++next) draw_placement(next, t, m, damage);
  drawing_ = nullptr;
  damage_ = nullptr;
}

// The pre-update service call comes before the gauge's Update routine, gauge by gauge, so a later
// gauge sees what an earlier one changed in the simulator variables.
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
    // insert reports whether the code is new, so a gauge that sends the same unknown event at
    // every update leaves one note until clear.
    if (unknown_events_.insert(event).second) note("unknown key event " + std::to_string(event) + " ignored");
  }
}

void Panel::init_var(int, HostVar* var) {
  record(TraceEntry::InitVar, var->token, var);
  // A token past the slots has no bit to set, but its value is still asked for below.
  if (var->token < sim::kTokenSlots) tokens_asked_.set(var->token);
  var->host_4[0] = 1;  // bound
  var->value = vars_.get(var->token);
}

void Panel::read_var(int, HostVar* var) {
  record(TraceEntry::ReadVar, var->token, var);
  if (var->token < sim::kTokenSlots) tokens_asked_.set(var->token);
  var->value = vars_.get(var->token);
}

// An event takes precedence: an area with both an event and a handler sends the event only. The
// handler runs with the drawn image attached and current_ set, so what it asks of the host is
// traced to this gauge.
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

// Seen by the gauges at their next Update step, which is handed the whole set.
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

// Searches from the last placement back, as later ones are drawn on top. Right and bottom edges
// are left out: with gauges from 0 to 100 and 100 to 200, x = 100 belongs to the second alone.
int placement_at(const Panel& panel, double x, double y) {
  const std::vector<PlacedGauge>& placements = panel.placements();
  for (int i = static_cast<int>(placements.size()) - 1; i >= 0; --i) {
    const PlacedGauge& p = placements[i];
    if (p.set_up && x >= p.x && y >= p.y && x < p.x + p.width && y < p.y + p.height) return i;
  }
  return -1;
}

// Joins the tokens that modules asked for by call with those in the gauges' element tables, which
// exist only after the Query step. The set drops repeats and gives ascending order.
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

// The label must match exactly, letter case included. The first match wins when a gauge is placed
// twice, and the pointer holds only until placements_ changes in load or clear.
const PlacedGauge* Panel::find_placement(const std::string& label) const {
  for (const PlacedGauge& p : placements_)
    if (p.label == label && p.gauge) return &p;
  return nullptr;
}

}  // namespace host
