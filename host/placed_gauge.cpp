/*
 * Builds the host's slots for a gauge's element tree, finds their bitmaps, works out the design
 * and drawn sizes, and on each update turns variables into the values to be shown. build_elements
 * has to run before install_bitmaps, which fills the slots and measures them. An update passes
 * through each slot in turn: failure, variables, channels, then show_values, which leaves the
 * result in the slot.
 */
#include "host/placed_gauge.h"

#include <algorithm>
#include <cmath>

#include "frame/record_walk.h"
#include "host/geometry.h"

namespace host {

namespace {

constexpr int kMaxElements = 64;  // per gauge; deeper or longer trees are cut
constexpr int kMaxDepth = 16;
constexpr int kMissingGaugeSize = 100;

}  // namespace

void PlacedGauge::build_elements() {
  elements.clear();
  reduced.clear();
  elements.reserve(kMaxElements);
  auto add = [&](auto&& self, ElementHeader* e, int depth) -> int {
    // The root is at depth 0, so an element at depth 16 is still taken. A refused element gives
    // -1, which also ends its parent's list of children.
    if (e == nullptr || depth > kMaxDepth || static_cast<int>(elements.size()) >= kMaxElements) return -1;
    const int index = static_cast<int>(elements.size());
    elements.push_back(ElementSlot{.element = e});
    int previous = -1;
    // The children end at a null pointer; the bound on c stops the walk in a list that has none.
    for (int c = 0; e->children && e->children[c] && c < kMaxElements; ++c) {
      const int child = self(self, e->children[c], depth + 1);
      if (child < 0) break;
      // The first child hangs from its parent, each later one from the sibling before it. Links
      // are indexes into elements, so they hold wherever the vector keeps its storage.
      if (previous < 0) {
        elements[index].first_child = child;
      } else {
        elements[previous].next_sibling = child;
      }
      previous = child;
    }
    return index;
  };
  add(add, root_element(gauge), 0);
  // Counts only the unbroken run at the front: static, static, needle, static gives 2. The last
  // one has to be drawn over the needle, so it can't go into the layer.
  static_count = 0;
  // At most 63: a layer's key holds a bit for each and one for the lighting.
  while (static_count < std::min<int>(elements.size(), 63) &&
         elements[static_count].element->kind == ELEMENT_STATIC_IMAGE)
    ++static_count;
  layer.drop();
}

void PlacedGauge::install_bitmaps(Module& m, std::vector<std::string>* problems) {
  for (ElementSlot& s : elements) {
    ElementHeader* e = s.element;
    for_each_bitmap(e, [&](uint32_t id, BitmapRole role, uint32_t image) {
      std::string why;
      const Bitmap* b = m.bitmap(id, &why);
      // Several elements may use the same bitmap, so a reason already listed is not added again.
      if (!why.empty() && std::find(problems->begin(), problems->end(), why) == problems->end())
        problems->push_back(why);
      if (role == BITMAP_MASK) {
        s.mask = b;
        return;
      }
      // An icon's first picture goes into both bitmap and images[0]. Pictures past kMaxIconImages
      // are left out, and show_values limits the index to match.
      if (image == 0) s.bitmap = b;
      if (e->kind == ELEMENT_ICON && image < kMaxIconImages) s.images[image] = b;
    });
  }
  const Bitmap* root = elements.empty() ? nullptr : elements[0].bitmap;
  // Without its face the gauge's size follows from its elements: a needle
  // pivots at the middle, other elements lie inside.
  int fallback_w = where.width > 0 ? where.width : kMissingGaugeSize;
  int fallback_h = where.height > 0 ? where.height : fallback_w;
  // A needle at (50, 60) asks for 100 by 120, and a 30 pixel wide bitmap at x 80 for a width of
  // 110; the largest wins. If either side stays 0, the placement's size or kMissingGaugeSize is
  // used instead.
  if (root == nullptr) {
    int w = 0, h = 0;
    for (const ElementSlot& s : elements) {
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
    for_each_mouse_rect(gauge->mouse, [&](const PlacedMouseRect& r) {
      w = std::max(w, r.x + r.rect->width);
      h = std::max(h, r.y + r.rect->height);
    });
    if (w > 0 && h > 0) {
      fallback_w = w;
      fallback_h = h;
    }
  }
  design_w = root ? root->width() : fallback_w;
  design_h = root ? root->height() : fallback_h;
  size_as_placed();
}

// A width alone keeps the proportions: a 200 by 100 design placed 300 wide is drawn 150 high. A
// height alone does not scale the width, which stays the design's.
void PlacedGauge::size_as_placed() {
  width = where.width > 0 ? where.width : design_w;
  height = where.height > 0  ? where.height
           : where.width > 0 ? std::round(where.width * static_cast<double>(design_h) / design_w)
                             : design_h;
  // The gauge reads its drawn height from this record, so it has to follow each change of size.
  drawn_image.height_px = static_cast<int32_t>(std::lround(height));
  attach_drawn_image();
}

void PlacedGauge::place_at(int new_x, int new_y, int new_width, int new_height) {
  where.x = new_x;
  where.y = new_y;
  where.width = new_width;
  where.height = new_height;
  x = new_x;
  y = new_y;
  if (gauge == nullptr) {
    size_missing();
  } else {
    size_as_placed();
  }
}

// Design and drawn size are made equal, so the scale is 1. Without a height the box is a square of
// its width.
void PlacedGauge::size_missing() {
  design_w = where.width > 0 ? where.width : kMissingGaugeSize;
  design_h = where.height > 0 ? where.height : design_w;
  width = design_w;
  height = design_h;
}

void PlacedGauge::attach_drawn_image() {
  // The kind has to be tested before the cast, as only a static image has this field. The gauge
  // keeps the address of a member of this object, so after a PlacedGauge is moved or copied this
  // has to be called again on the new one.
  if (!elements.empty() && elements[0].element->kind == ELEMENT_STATIC_IMAGE)
    reinterpret_cast<StaticImageElement*>(elements[0].element)->image = &drawn_image;
}

// Clearing shown_once makes the next update set a needle straight to its target, and lets a frozen
// element take one value.
void PlacedGauge::initialize_elements() {
  for (ElementSlot& s : elements) {
    s.shown_once = false;
    s.failure = FailureEffect::None;
  }
}

namespace {

// Keeps the values an element is to show: a frozen element keeps what it
// showed once it has shown anything.
void show_values(ElementSlot& s, const double (&value)[VALUE_COUNT]) {
  ElementHeader* e = s.element;
  const bool take = s.failure != FailureEffect::Freeze || !s.shown_once;
  switch (e->kind) {
    case ELEMENT_NEEDLE: {
      auto* n = reinterpret_cast<NeedleElement*>(e);
      // Without a calibration table the channel's value is itself the angle in degrees.
      const double target =
          n->calibration && n->calibration_count ? calibrated_angle_deg(*n, value[VALUE_X]) : value[VALUE_X];
      if (take) s.angle_deg = s.shown_once ? limited_turn_deg(s.angle_deg, target, n->max_deg_per_tick) : target;
      break;
    }
    case ELEMENT_ICON: {
      auto* icon = reinterpret_cast<IconElement*>(e);
      if (take) s.image = icon_image_index(value[VALUE_X], std::min(icon->image_count, kMaxIconImages));
      break;
    }
    default:
      if (take) {
        s.x = value[VALUE_X];
        s.y = value[VALUE_Y];
        s.rotation = value[VALUE_ROTATION];
      }
      break;
  }
}

}  // namespace

void PlacedGauge::update(const sim::SimVars& vars, const std::set<uint32_t>& failures, const UpdateTrace& trace) {
  for (ElementSlot& s : elements) {
    ElementHeader* e = s.element;
    s.failure = failure_effect(e, failures);
    const bool unpowered = s.failure == FailureEffect::Unpowered;
    // The failure has to be known before this, as an unpowered element reads 0 for its variables.
    // They are all refreshed before the first callback, which is handed the whole element and may
    // read more than one.
    for_each_var(e, [&](HostVar& v) { v.value = v.token == TOKEN_NONE || unpowered ? 0.0 : vars.get(v.token); });
    trace.add(TraceEntry::Refresh, e);
    // A channel the element doesn't have stays 0.
    double value[VALUE_COUNT] = {};
    for_each_channel(e, [&](const ElementChannel& c) {
      if (c.callback == nullptr) {
        value[c.which] = c.var->value;
        return;
      }
      trace.add(TraceEntry::Callback, e);
      value[c.which] = c.callback(e);
    });
    show_values(s, value);
    // Set only after show_values, which needs to know whether an earlier update has shown
    // anything.
    s.shown_once = true;
  }
}

}  // namespace host
