// The gauges' own records as the painter's single source of geometry:
// gauges are found by name through the module's gauge table, elements down
// their chains, and needle directions come from the calibration tables and
// callbacks that the host itself uses.
#pragma once

#include <cstdint>

#include "frame/records.h"
#include "painter/canvas.h"

namespace painter {

// Sets up a host table that answers every variable read with 0, so that
// callbacks which refresh module-level variables can be called.
void install_quiet_host();

// The gauge of this name in the module linked into the painter; exits with a
// message when the module has no such gauge.
GaugeHeader* gauge(const char* name);

// The element `depth` first-child steps below the gauge's root; at the last
// step, the child list entry `sibling`. Exits with a message where the chain
// is shorter.
ElementHeader* element(const char* gauge_name, uint32_t depth, uint32_t sibling = 0);

template <typename Record>
Record* element_as(const char* gauge_name, uint32_t depth, uint32_t sibling = 0) {
  return reinterpret_cast<Record*>(element(gauge_name, depth, sibling));
}

inline Point position_of(const ElementHeader* e) { return Point{double(e->position.x), double(e->position.y)}; }
inline Point offset_of(const ElementHeader* e) { return Point{double(e->offset.x), double(e->offset.y)}; }

// A needle on its face: the pivot, and the direction for a reading in the
// face's units (through the table when the needle has one, by the rule the
// host draws it with; else through the callback with the variable set to the
// reading).
struct Dial {
  NeedleElement* needle;
  Point pivot;
  double angle_deg(double reading) const;
  Point at(double reading, double radius) const { return polar(pivot, angle_deg(reading), radius); }
};
Dial dial(const char* gauge_name, uint32_t depth, uint32_t sibling = 0);

struct Box {
  double x, y, w, h;
  Point centre() const { return Point{x + w / 2, y + h / 2}; }
};

// The n-th region (0 first) nested in the gauge's outer mouse region, in
// gauge pixels: where a knob or button of the face must be drawn.
Box mouse_region_box(const char* gauge_name, int n);
// The m-th area (0 first) directly inside that region, in gauge pixels.
Box mouse_area_box(const char* gauge_name, int n, int m);

// Prints, in the current ink and font, the signs of the controls table that
// this gauge's bitmap carries, each at its place in its mouse area.
void print_signs(cairo_t* cr, const char* gauge_name, uint32_t bitmap_id);

}  // namespace painter
