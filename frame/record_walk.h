// How a host reads the records: what each element kind holds, the mouse list
// as nested regions, elements down the first-child chain, and where a needle
// points for a value through its calibration table. The panel host, the
// painter, the fuzzers, the benchmarks and the tests all read the records
// through these, so that no two of them can read a record differently. Every
// function is inline: a module compiles in only what it calls.
#pragma once

#include <cmath>
#include <cstdint>

#include "frame/records.h"

// ---------------------------------------------------------------------------
// Element values: each value an element shows comes from one host variable,
// passed through the element's callback for it when it has one.

// Which value of its element a channel serves.
enum ElementValue : uint32_t {
  VALUE_X = 0,  // also the one value of a needle or an icon
  VALUE_Y = 1,
  VALUE_ROTATION = 2,
  VALUE_COUNT = 3,
};

// Calls one callback field of an element with the element's own type.
using ElementCallbackThunk = double (*)(ElementHeader*);

struct ElementChannel {
  ElementValue which;
  HostVar* var;
  ElementCallbackThunk callback;  // null: the value is the variable's
};

namespace record_walk_detail {

template <typename Field>
struct FieldOf;
template <typename Element, typename Callback>
struct FieldOf<Callback Element::*> {
  using element = Element;
};

template <auto Field>
double call_field(ElementHeader* e) {
  auto* element = reinterpret_cast<typename FieldOf<decltype(Field)>::element*>(e);
  return (element->*Field)(element);
}

template <auto Field, typename Element>
ElementCallbackThunk thunk_of(const Element* element) {
  return element->*Field ? call_field<Field> : nullptr;
}

}  // namespace record_walk_detail

// Visits the element's values in the order the host refreshes and computes
// them: f(const ElementChannel&). Static images have none.
template <typename F>
void for_each_channel(ElementHeader* e, F&& f) {
  using record_walk_detail::thunk_of;
  switch (e->kind) {
    case ELEMENT_NEEDLE: {
      auto* n = reinterpret_cast<NeedleElement*>(e);
      f(ElementChannel{VALUE_X, &n->var, thunk_of<&NeedleElement::callback>(n)});
      break;
    }
    case ELEMENT_SLIDER: {
      auto* s = reinterpret_cast<SliderElement*>(e);
      f(ElementChannel{VALUE_X, &s->x_var, nullptr});
      f(ElementChannel{VALUE_Y, &s->y_var, nullptr});
      break;
    }
    case ELEMENT_ICON: {
      auto* i = reinterpret_cast<IconElement*>(e);
      f(ElementChannel{VALUE_X, &i->var, thunk_of<&IconElement::callback>(i)});
      break;
    }
    case ELEMENT_MOVING_IMAGE: {
      auto* m = reinterpret_cast<MovingImageElement*>(e);
      f(ElementChannel{VALUE_X, &m->x_var, thunk_of<&MovingImageElement::x_callback>(m)});
      f(ElementChannel{VALUE_Y, &m->y_var, thunk_of<&MovingImageElement::y_callback>(m)});
      break;
    }
    case ELEMENT_SPRITE: {
      auto* s = reinterpret_cast<SpriteElement*>(e);
      f(ElementChannel{VALUE_X, &s->x_var, thunk_of<&SpriteElement::x_callback>(s)});
      f(ElementChannel{VALUE_Y, &s->y_var, thunk_of<&SpriteElement::y_callback>(s)});
      f(ElementChannel{VALUE_ROTATION, &s->rotation_var, thunk_of<&SpriteElement::rotation_callback>(s)});
      break;
    }
    default:
      break;
  }
}

// f(HostVar&) for each variable of the element, bound to a token or not.
template <typename F>
void for_each_var(ElementHeader* e, F&& f) {
  for_each_channel(e, [&](const ElementChannel& c) { f(*c.var); });
}

// f(ElementCallbackThunk, ElementValue) for each callback the element has.
template <typename F>
void for_each_callback(ElementHeader* e, F&& f) {
  for_each_channel(e, [&](const ElementChannel& c) {
    if (c.callback) f(c.callback, c.which);
  });
}

// The bitmaps an element names beside its own id: a moving image's or
// sprite's mask at id + 1, an icon's further images at id + 1 to id + n - 1.
enum BitmapRole : uint32_t { BITMAP_IMAGE, BITMAP_MASK };

// f(uint32_t bitmap_id, BitmapRole role, uint32_t image) for each bitmap the
// element names, its own first; `image` counts an icon's images from 0.
template <typename F>
void for_each_bitmap(const ElementHeader* e, F&& f) {
  uint32_t images = 1;
  if (e->kind == ELEMENT_ICON) {
    const uint32_t count = reinterpret_cast<const IconElement*>(e)->image_count;
    images = count > 1 ? count : 1;
  }
  for (uint32_t i = 0; i < images; ++i) f(e->bitmap_id + i, BITMAP_IMAGE, i);
  if (e->kind == ELEMENT_MOVING_IMAGE || e->kind == ELEMENT_SPRITE) f(e->bitmap_id + 1, BITMAP_MASK, 0u);
}

// The element and all below it, each before its children, children in their
// stored order: the order in which the host updates and draws them.
template <typename F>
void for_each_element(ElementHeader* e, F&& f) {
  f(e);
  if (e->children)
    for (ElementHeader* const* c = e->children; *c; ++c) for_each_element(*c, f);
}

// ---------------------------------------------------------------------------
// The first-child chain

// A gauge's root element as a host reads a module it did not build: null for
// a gauge without an element list.
inline ElementHeader* root_element(GaugeHeader* gauge) { return gauge->elements ? gauge_root(gauge) : nullptr; }

// The element `depth` first-child steps below `e`, and at the last step entry
// `sibling` of the child list; null where the chain is shorter.
inline ElementHeader* chain_child(ElementHeader* e, uint32_t depth, uint32_t sibling = 0) {
  for (uint32_t step = 0; e != nullptr && step < depth; ++step) {
    ElementHeader* const* list = e->children;
    if (list == nullptr) return nullptr;
    const uint32_t index = step + 1 == depth ? sibling : 0;
    for (uint32_t i = 0; i < index; ++i)
      if (list[i] == nullptr) return nullptr;
    e = list[index];
  }
  return e;
}

// ---------------------------------------------------------------------------
// The mouse list

inline constexpr uint32_t kMaxMouseDepth = 16;
inline constexpr uint32_t kMaxMouseEntries = 1024;  // a list without its end entry stops here

// A region or area of the mouse list with its box taken to gauge pixels.
struct PlacedMouseRect {
  const MouseRect* rect;
  int32_t x, y;      // top-left corner in gauge pixels
  uint32_t depth;    // regions around it: 0 for the outer region
  bool whole_gauge;  // the outer region's (0, 0, 0, 0) box: the whole gauge
};

// Visits every region and area in stored order, f(const PlacedMouseRect&).
// Every box is relative to the region around it; the walk stops at the end
// entry, at an unknown kind or where regions nest deeper than kMaxMouseDepth.
template <typename F>
void for_each_mouse_rect(const MouseRect* list, F&& f) {
  if (list == nullptr) return;
  int32_t origin_x[kMaxMouseDepth + 1] = {}, origin_y[kMaxMouseDepth + 1] = {};
  uint32_t depth = 0;
  for (uint32_t i = 0; i < kMaxMouseEntries; ++i) {
    const MouseRect& r = list[i];
    if (r.kind == MR_END_REGION) {
      if (depth > 0) --depth;
      continue;
    }
    if (r.kind != MR_REGION && r.kind != MR_AREA) return;
    const int32_t x = origin_x[depth] + r.x, y = origin_y[depth] + r.y;
    const bool whole = r.kind == MR_REGION && depth == 0 && r.width == 0 && r.height == 0;
    if (r.kind == MR_REGION && depth == kMaxMouseDepth) return;
    f(PlacedMouseRect{&r, x, y, depth, whole});
    if (r.kind == MR_REGION) {
      ++depth;
      origin_x[depth] = x;
      origin_y[depth] = y;
    }
  }
}

// ---------------------------------------------------------------------------
// Needle calibration

// Degrees clockwise from pointing right (y grows downward).
inline double direction_deg(Point32 from, Point32 to) {
  return std::atan2(double(to.y) - from.y, double(to.x) - from.x) * (180.0 / 3.14159265358979323846);
}

// The signed turn from `from_deg` to `to_deg` the shorter way round, in
// (-180, 180].
inline double shortest_turn_deg(double from_deg, double to_deg) {
  double d = std::fmod(to_deg - from_deg, 360.0);
  if (d > 180.0) d -= 360.0;
  if (d <= -180.0) d += 360.0;
  return d;
}

// Where a needle pivoting at `pivot` points for `value` through its table:
// each point's direction seen from the pivot, linear in the value between
// neighbouring points the shorter way round, held at the table's ends. A
// value that is not a number shows the table's lowest value, as the gauges'
// clamps do. Angles are unwrapped along the table from the first point's
// direction, so a table sweeping more than half a turn keeps its sweep and a
// turn limit counts along it.
inline double calibrated_angle_deg(const NonlinearityPoint* points, uint32_t count, Point32 pivot, double value) {
  if (points == nullptr || count == 0) return 0.0;
  const double first_value = points[0].value, last_value = points[count - 1].value;
  uint32_t held = 0;  // the end the needle holds at when no segment holds the value
  if (!(value == value)) {
    held = last_value < first_value ? count - 1 : 0;
  } else {
    double angle = direction_deg(pivot, {points[0].x, points[0].y});
    for (uint32_t i = 0; i + 1 < count; ++i) {
      const double v0 = points[i].value, v1 = points[i + 1].value;
      const double turn = shortest_turn_deg(angle, direction_deg(pivot, {points[i + 1].x, points[i + 1].y}));
      if ((v0 <= value && value <= v1) || (v1 <= value && value <= v0))
        return v0 == v1 ? angle : angle + turn * (value - v0) / (v1 - v0);
      angle += turn;
    }
    const bool rising = last_value >= first_value;
    held = (rising ? value < first_value : value > first_value) ? 0 : count - 1;
  }
  double angle = direction_deg(pivot, {points[0].x, points[0].y});
  for (uint32_t i = 0; i < held; ++i)
    angle += shortest_turn_deg(angle, direction_deg(pivot, {points[i + 1].x, points[i + 1].y}));
  return angle;
}

inline double calibrated_angle_deg(const NeedleElement& needle, double value) {
  return calibrated_angle_deg(needle.calibration, needle.calibration_count, needle.header.position, value);
}
