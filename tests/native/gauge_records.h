// Expectations on whole gauges, beside the row checks of gauge_expect.h: the
// element tree in drawing order (siblings included), one failure list shared
// by a gauge, and reaching needles and mouse handlers the way the host does.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "frame/record_walk.h"
#include "tests/native/gauge_expect.h"
#include "tests/native/recording_host.h"

// One element as its table gives it. `children` is the number of entries in
// its child list (0: no list). `token` is the one variable bound to a token
// (the needle's or icon's, a slider's y), 0 for a static image.
struct ElementRow {
  HeaderRow header;
  std::optional<FailureRows> failures;  // nullopt: no list at all
  uint32_t token;
  uint32_t children;
};

// The gauge's elements in the order the host draws them: each element, then
// its child list in stored order.
inline std::vector<ElementHeader*> elements_in_draw_order(GaugeHeader* gauge) {
  std::vector<ElementHeader*> out;
  for_each_element(gauge_root(gauge), [&](ElementHeader* e) { out.push_back(e); });
  return out;
}

inline uint32_t child_count(const ElementHeader* e) {
  uint32_t n = 0;
  if (e->children != nullptr) {
    while (e->children[n] != nullptr) ++n;
  }
  return n;
}

inline uint32_t element_token(ElementHeader* e) {
  uint32_t token = TOKEN_NONE;
  for_each_var(e, [&](const HostVar& v) {
    if (v.token != TOKEN_NONE) token = v.token;
  });
  return token;
}

inline void expect_elements(GaugeHeader* gauge, const std::vector<ElementRow>& rows) {
  SCOPED_TRACE(gauge->name);
  const std::vector<ElementHeader*> elements = elements_in_draw_order(gauge);
  ASSERT_EQ(elements.size(), rows.size());
  for (size_t i = 0; i < elements.size(); ++i) {
    SCOPED_TRACE("element " + std::to_string(i));
    ElementHeader* e = elements[i];
    const ElementRow& row = rows[i];
    expect_header_row(e, row.header, gauge);
    if (row.failures) {
      expect_failures(e->failures, *row.failures);
    } else {
      EXPECT_EQ(e->failures, nullptr);
    }
    EXPECT_EQ(element_token(e), row.token);
    EXPECT_EQ(child_count(e), row.children);
  }
}

// Every element of `gauge` names one and the same failure list.
inline void expect_one_shared_failure_list(GaugeHeader* gauge) {
  SCOPED_TRACE(gauge->name);
  const FailureEntry* first = gauge_root(gauge)->failures;
  ASSERT_NE(first, nullptr);
  for (ElementHeader* e : elements_in_draw_order(gauge)) EXPECT_EQ(e->failures, first);
}

// Calls the handler of the `index`th entry of the gauge's mouse list, as the
// host does.
inline int32_t press(GaugeHeader* gauge, size_t index, int32_t x = 0, int32_t y = 0, uint32_t flags = 0) {
  MousePosition position{x, y};
  return gauge->mouse[index].handler(&position, flags);
}

// The needle at `depth` below the root of `gauge`, entry `sibling` of its
// parent's child list.
inline NeedleElement* needle_at(GaugeHeader* gauge, uint32_t depth, uint32_t sibling = 0) {
  return reinterpret_cast<NeedleElement*>(chain_child(gauge_root(gauge), depth, sibling));
}
