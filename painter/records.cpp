// Record access for the painter, through the module's own gauge table.
#include "painter/records.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frame/frame.h"
#include "frame/record_walk.h"

namespace painter {
namespace {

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
  ElementHeader* e = chain_child(gauge_root(gauge(gauge_name)), depth, sibling);
  if (e == nullptr) missing("element below", gauge_name);
  return e;
}

double Dial::angle_deg(double reading) const {
  if (needle->calibration != nullptr) return calibrated_angle_deg(*needle, reading);
  needle->var.value = reading;
  return needle->callback(needle);
}

Dial dial(const char* gauge_name, uint32_t depth, uint32_t sibling) {
  NeedleElement* n = element_as<NeedleElement>(gauge_name, depth, sibling);
  if (n->header.kind != ELEMENT_NEEDLE) missing("needle in", gauge_name);
  return Dial{n, position_of(&n->header)};
}

Box mouse_region_box(const char* gauge_name, int n) {
  int seen = -1;
  Box box{};
  bool found = false;
  for_each_mouse_rect(gauge(gauge_name)->mouse, [&](const PlacedMouseRect& r) {
    if (found || r.rect->kind != MR_REGION || r.depth < 1 || ++seen != n) return;
    box = Box{double(r.x), double(r.y), double(r.rect->width), double(r.rect->height)};
    found = true;
  });
  if (!found) missing("mouse region in", gauge_name);
  return box;
}

}  // namespace painter
