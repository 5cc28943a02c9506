// Record access for the painter, through the module's own gauge table.
#include "painter/records.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frame/frame.h"
#include "frame/record_walk.h"
#include "painter/controls.h"

namespace painter {
namespace {

// Finds gauges and elements by name in the linked module and derives needle directions, mouse
// boxes and sign positions from them. The lookups build on one another: gauge() scans the table,
// element() walks down from its root, and dial() and the box functions read what they find. A
// failed lookup ends the program through missing(), so callers need no null checks.
// install_quiet_host has to run before a needle callback that reads host variables.
void quiet_read(HostVar* var) { var->value = 0.0; }
void quiet_send(uint32_t, uint32_t) {}

// Being noreturn lets gauge() end on this call without a return value.
[[noreturn]] void missing(const char* what, const char* name) {
  std::fprintf(stderr, "painter: %s %s not found in the module's records\n", what, name);
  std::exit(1);
}

}  // namespace

void install_quiet_host() {
  // Static because ImportTable keeps the pointer after this function returns.
  static HostPanels panels{};
  panels.host_init_var = quiet_read;
  panels.host_read_var = quiet_read;
  panels.host_send_event = quiet_send;
  ImportTable.panels_entry.panels = &panels;
}

GaugeHeader* gauge(const char* name) {
  // The table has no count; the walk relies on its closing null entry.
  for (GaugeHeader* const* g = module_gauge_table; *g != nullptr; ++g)
    if (std::strcmp((*g)->name, name) == 0) return *g;
  missing("gauge", name);
}

ElementHeader* element(const char* gauge_name, uint32_t depth, uint32_t sibling) {
  ElementHeader* e = chain_child(gauge_root(gauge(gauge_name)), depth, sibling);
  if (e == nullptr) missing("element below", gauge_name);
  return e;
}

double Dial::angle_deg(double reading) const {
  if (needle->calibration != nullptr) return calibrated_angle_deg(*needle, reading);
  // The callback receives only the element, so the reading has to be stored in its variable first.
  // It stays there after the call.
  needle->var.value = reading;
  return needle->callback(needle);
}

Dial dial(const char* gauge_name, uint32_t depth, uint32_t sibling) {
  NeedleElement* n = element_as<NeedleElement>(gauge_name, depth, sibling);
  // The cast in element_as is unchecked, so the kind is tested before needle fields are used.
  if (n->header.kind != ELEMENT_NEEDLE) missing("needle in", gauge_name);
  return Dial{n, position_of(&n->header)};
}

Box mouse_region_box(const char* gauge_name, int n) {
  int seen = -1;
  Box box{};
  bool found = false;
  for_each_mouse_rect(gauge(gauge_name)->mouse, [&](const PlacedMouseRect& r) {
    // The order of the tests matters: ++seen runs only for regions below the outer one, so n = 0
    // takes the first of them. Regions at any deeper level count too.
    if (found || r.rect->kind != MR_REGION || r.depth < 1 || ++seen != n) return;
    box = Box{double(r.x), double(r.y), double(r.rect->width), double(r.rect->height)};
    found = true;
  });
  if (!found) missing("mouse region in", gauge_name);
  return box;
}

Box mouse_area_box(const char* gauge_name, int n, int m) {
  // The m-th area directly inside the n-th region below the outer one.
  int seen_region = -1, seen_area = -1;
  bool inside = false, found = false;
  uint32_t region_depth = 0;
  Box box{};
  for_each_mouse_rect(gauge(gauge_name)->mouse, [&](const PlacedMouseRect& r) {
    if (found) return;
    if (inside && r.depth <= region_depth) inside = false;  // past the region's end
    // Needs the walk to visit a region before its contents. With the region at depth 1, areas at
    // depth 2 are counted and those at depth 3 are passed over.
    if (r.rect->kind == MR_REGION && r.depth >= 1 && ++seen_region == n) {
      inside = true;
      region_depth = r.depth;
    } else if (inside && r.rect->kind == MR_AREA && r.depth == region_depth + 1 && ++seen_area == m) {
      box = Box{double(r.x), double(r.y), double(r.rect->width), double(r.rect->height)};
      found = true;
    }
  });
  if (!found) missing("mouse area in", gauge_name);
  return box;
}

void print_signs(cairo_t* cr, const char* gauge_name, uint32_t bitmap_id) {
  for (const controls::PrintedSign& sign : controls::kPrintedSigns) {
    if (std::string(sign.gauge) != gauge_name || sign.bitmap != bitmap_id) continue;
    const Box a = mouse_area_box(gauge_name, sign.region, sign.area);
    // fx and fy are fractions of the area: with x 10, width 40 and fx 0.5 the sign goes to x 30.
    text_at(cr, sign.text, {a.x + sign.fx * a.w, a.y + sign.fy * a.h});
  }
}

}  // namespace painter
