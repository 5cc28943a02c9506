// Test helpers that compare a gauge's records with tables of what they must
// hold: its elements in drawing order and its mouse list entry by entry.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/native/recording_host.h"

using FailureList = std::vector<std::pair<uint32_t, uint32_t>>;  // (key, action) before the end entry

// One element as its table gives it. `children` is the number of entries in
// its child list (0: no list). `token` is the needle's or icon's variable, the
// y variable of a slider, 0 for a static image.
struct ExpectedElement {
  ElementKind kind;
  uint32_t bitmap;
  Point32 position;
  Point32 offset;
  uint32_t flags;
  std::optional<FailureList> failures;  // nullopt: no list at all
  uint32_t token;
  uint32_t children;
};

struct ExpectedMouse {
  MouseRectKind kind;
  int32_t x, y, width, height;
  int32_t cursor;
  uint32_t help;
  uint32_t flags;
  uint32_t event;
  bool handler;
};

constexpr ExpectedMouse kMouseEndRegion{MR_END_REGION, 0, 0, 0, 0, -1, 0, 0, 0, false};
constexpr ExpectedMouse kMouseEndList{MR_END_OF_LIST, 0, 0, 0, 0, -1, 0, 0, 0, false};
constexpr ExpectedMouse mouse_region_entry(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t help = 0) {
  return {MR_REGION, x, y, w, h, -1, help, 0, 0, false};
}

inline FailureList failure_pairs(const FailureEntry* list) {
  FailureList out;
  for (; list->key != 0; ++list) {
    out.push_back({list->key, list->action});
    EXPECT_EQ(list->reserved, 0u);
  }
  EXPECT_EQ(list->action, 0u);
  EXPECT_EQ(list->reserved, 0u);
  return out;
}

// The gauge's elements in the order the host draws them: each element, then
// its child list in stored order.
inline void collect_elements(ElementHeader* e, std::vector<ElementHeader*>& out) {
  out.push_back(e);
  if (e->children == nullptr) return;
  for (ElementHeader* const* c = e->children; *c != nullptr; ++c) collect_elements(*c, out);
}

inline std::vector<ElementHeader*> elements_in_draw_order(GaugeHeader* gauge) {
  std::vector<ElementHeader*> out;
  collect_elements(gauge_root(gauge), out);
  return out;
}

inline uint32_t child_count(const ElementHeader* e) {
  uint32_t n = 0;
  if (e->children != nullptr) {
    while (e->children[n] != nullptr) ++n;
  }
  return n;
}

inline uint32_t element_token(const ElementHeader* e) {
  switch (e->kind) {
    case ELEMENT_NEEDLE:
      return reinterpret_cast<const NeedleElement*>(e)->var.token;
    case ELEMENT_ICON:
      return reinterpret_cast<const IconElement*>(e)->var.token;
    case ELEMENT_SLIDER:
      return reinterpret_cast<const SliderElement*>(e)->y_var.token;
    default:
      return 0;
  }
}

inline void expect_elements(GaugeHeader* gauge, const std::vector<ExpectedElement>& expected) {
  SCOPED_TRACE(gauge->name);
  const std::vector<ElementHeader*> elements = elements_in_draw_order(gauge);
  ASSERT_EQ(elements.size(), expected.size());
  for (size_t i = 0; i < elements.size(); ++i) {
    SCOPED_TRACE("element " + std::to_string(i));
    const ElementHeader* e = elements[i];
    const ExpectedElement& x = expected[i];
    EXPECT_EQ(e->kind, x.kind);
    EXPECT_EQ(e->bitmap_id, x.bitmap);
    EXPECT_EQ(e->position.x, x.position.x);
    EXPECT_EQ(e->position.y, x.position.y);
    EXPECT_EQ(e->offset.x, x.offset.x);
    EXPECT_EQ(e->offset.y, x.offset.y);
    EXPECT_EQ(e->gauge, gauge);
    EXPECT_EQ(e->host_36, nullptr);
    EXPECT_EQ(e->image_flags, x.flags);
    EXPECT_EQ(e->host_16[0] | e->host_16[1] | e->host_52 | e->reserved, 0u);
    EXPECT_EQ(e->failures == nullptr, !x.failures.has_value());
    if (e->failures != nullptr && x.failures) {
      EXPECT_EQ(failure_pairs(e->failures), *x.failures);
    }
    EXPECT_EQ(element_token(e), x.token);
    EXPECT_EQ(child_count(e), x.children);
  }
}

inline void expect_mouse_list(GaugeHeader* gauge, const std::vector<ExpectedMouse>& expected) {
  SCOPED_TRACE(gauge->name);
  const MouseRect* m = gauge->mouse;
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("mouse entry " + std::to_string(i));
    const ExpectedMouse& x = expected[i];
    EXPECT_EQ(m[i].kind, x.kind);
    EXPECT_EQ(m[i].x, x.x);
    EXPECT_EQ(m[i].y, x.y);
    EXPECT_EQ(m[i].width, x.width);
    EXPECT_EQ(m[i].height, x.height);
    EXPECT_EQ(m[i].cursor, x.cursor);
    EXPECT_EQ(m[i].help_id, x.help);
    EXPECT_EQ(m[i].flags, x.flags);
    EXPECT_EQ(m[i].event, x.event);
    EXPECT_EQ(m[i].handler != nullptr, x.handler);
    EXPECT_EQ(m[i].reserved, 0u);
    if (m[i].kind == MR_END_OF_LIST) {
      EXPECT_EQ(i + 1, expected.size()) << "list ends early";
      return;
    }
  }
  ADD_FAILURE() << "no end of list within the expected entries";
}

// Every element that carries a list of `gauge` points at one and the same
// list.
inline void expect_one_shared_failure_list(GaugeHeader* gauge) {
  SCOPED_TRACE(gauge->name);
  const FailureEntry* first = gauge_root(gauge)->failures;
  ASSERT_NE(first, nullptr);
  for (ElementHeader* e : elements_in_draw_order(gauge)) EXPECT_EQ(e->failures, first);
}

inline void expect_calibration(const NeedleElement* needle, const std::vector<std::array<double, 3>>& points) {
  ASSERT_EQ(needle->calibration_count, points.size());
  ASSERT_NE(needle->calibration, nullptr);
  for (size_t i = 0; i < points.size(); ++i) {
    SCOPED_TRACE("calibration point " + std::to_string(i));
    EXPECT_EQ(needle->calibration[i].x, points[i][0]);
    EXPECT_EQ(needle->calibration[i].y, points[i][1]);
    EXPECT_EQ(needle->calibration[i].value, points[i][2]);
    EXPECT_EQ(needle->calibration[i].angle, 0.0);
  }
}

// The handler of the `index`th mouse list entry, as the host would call it.
inline int32_t press(GaugeHeader* gauge, size_t index, int32_t x = 0, int32_t y = 0, uint32_t flags = 0) {
  MousePosition position{x, y};
  return gauge->mouse[index].handler(&position, flags);
}

// Reads the needle at `depth` below the root of `gauge`, as the sibling
// `sibling` of its parent's child list.
inline NeedleElement* needle_at(GaugeHeader* gauge, uint32_t depth, uint32_t sibling = 0) {
  ElementHeader* parent = chain_element(gauge, depth - 1);
  return reinterpret_cast<NeedleElement*>(parent->children[sibling]);
}
