// Record access for the painter, through the module's own gauge table.
#include "painter/records.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frame/frame.h"
#include "painter/controls.h"

namespace painter {
namespace {

constexpr double kPi = 3.14159265358979323846;

void quiet_read(HostVar* var) { var->value = 0.0; }
void quiet_send(uint32_t, uint32_t) {}

[[noreturn]] void missing(const char* what, const char* name) {
  std::fprintf(stderr, "painter: %s %s not found in the module's records\n", what, name);
  std::exit(1);
}

}  // namespace

void install_quiet_host() {
  static HostPanels panels{};
  panels.host_init_var = quiet_read;
  panels.host_read_var = quiet_read;
  panels.host_send_event = quiet_send;
  ImportTable.panels_entry.panels = &panels;
}

GaugeHeader* gauge(const char* name) {
  for (GaugeHeader* const* g = module_gauge_table; *g != nullptr; ++g)
    if (std::strcmp((*g)->name, name) == 0) return *g;
  missing("gauge", name);
}

ElementHeader* element(const char* gauge_name, uint32_t depth, uint32_t sibling) {
  ElementHeader* e = gauge_root(gauge(gauge_name));
  for (uint32_t step = 0; step < depth; ++step) {
    if (e->children == nullptr) missing("element below", gauge_name);
    ElementHeader** list = e->children;
    uint32_t index = step + 1 == depth ? sibling : 0;
    for (uint32_t i = 0; i < index; ++i)
      if (list[i] == nullptr) missing("sibling in", gauge_name);
    if (list[index] == nullptr) missing("sibling in", gauge_name);
    e = list[index];
  }
  return e;
}

double point_angle_deg(const NeedleElement& needle, const NonlinearityPoint& point) {
  const double dx = point.x - needle.header.position.x;
  const double dy = point.y - needle.header.position.y;
  return std::atan2(dy, dx) * 180.0 / kPi;
}

double table_angle_deg(const NeedleElement& needle, double value) {
  const NonlinearityPoint* t = needle.calibration;
  const uint32_t n = needle.calibration_count;
  if (t == nullptr || n == 0) missing("calibration table of", "a needle");
  for (uint32_t i = 0; i + 1 < n; ++i) {
    const double v0 = t[i].value, v1 = t[i + 1].value;
    const bool inside = (v0 <= value && value <= v1) || (v1 <= value && value <= v0);
    if (!inside) continue;
    const double a0 = point_angle_deg(needle, t[i]);
    if (v0 == v1) return a0;
    double turn = point_angle_deg(needle, t[i + 1]) - a0;
    while (turn > 180.0) turn -= 360.0;
    while (turn <= -180.0) turn += 360.0;
    return a0 + turn * (value - v0) / (v1 - v0);
  }
  // Beyond the table: the nearer end.
  const bool rising = t[n - 1].value >= t[0].value;
  const bool below = rising ? value < t[0].value : value > t[0].value;
  return point_angle_deg(needle, below ? t[0] : t[n - 1]);
}

double callback_angle_deg(NeedleElement& needle, double variable_value) {
  needle.var.value = variable_value;
  return needle.callback(&needle);
}

double Dial::angle_deg(double reading) const {
  if (needle->calibration != nullptr) return table_angle_deg(*needle, reading);
  return callback_angle_deg(*needle, reading);
}

Dial dial(const char* gauge_name, uint32_t depth, uint32_t sibling) {
  NeedleElement* n = element_as<NeedleElement>(gauge_name, depth, sibling);
  if (n->header.kind != ELEMENT_NEEDLE) missing("needle in", gauge_name);
  return Dial{n, position_of(&n->header)};
}

Box mouse_region_box(const char* gauge_name, int n) {
  // Boxes nest: each is relative to the region around it.
  const MouseRect* m = gauge(gauge_name)->mouse;
  double origin_x[8] = {}, origin_y[8] = {};
  int depth = 0, seen = -1;
  for (; m->kind != MR_END_OF_LIST; ++m) {
    if (m->kind == MR_REGION) {
      const double x = origin_x[depth] + m->x, y = origin_y[depth] + m->y;
      if (depth >= 1 && ++seen == n) return Box{x, y, double(m->width), double(m->height)};
      if (depth + 1 < 8) {
        ++depth;
        origin_x[depth] = x;
        origin_y[depth] = y;
      }
    } else if (m->kind == MR_END_REGION && depth > 0) {
      --depth;
    }
  }
  missing("mouse region in", gauge_name);
}

Box mouse_area_box(const char* gauge_name, int n, int m) {
  const Box region = mouse_region_box(gauge_name, n);
  // Find the region's entry again, then count the areas at its own level.
  const MouseRect* r = gauge(gauge_name)->mouse;
  int depth = 0, seen = -1;
  for (; r->kind != MR_END_OF_LIST; ++r) {
    if (r->kind == MR_REGION) {
      if (depth >= 1 && ++seen == n) break;
      ++depth;
    } else if (r->kind == MR_END_REGION && depth > 0) {
      --depth;
    }
  }
  int level = 0, count = -1;
  for (++r; r->kind != MR_END_OF_LIST && level >= 0; ++r) {
    if (r->kind == MR_REGION) ++level;
    if (r->kind == MR_END_REGION) --level;
    if (r->kind == MR_AREA && level == 0 && ++count == m)
      return Box{region.x + r->x, region.y + r->y, double(r->width), double(r->height)};
  }
  missing("mouse area in", gauge_name);
}

void print_signs(cairo_t* cr, const char* gauge_name, uint32_t bitmap_id) {
  for (const controls::PrintedSign& sign : controls::kPrintedSigns) {
    if (std::string(sign.gauge) != gauge_name || sign.bitmap != bitmap_id) continue;
    const Box a = mouse_area_box(gauge_name, sign.region, sign.area);
    text_at(cr, sign.text, {a.x + sign.fx * a.w, a.y + sign.fy * a.h});
  }
}

}  // namespace painter
