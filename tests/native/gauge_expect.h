// Expectations on gauge records, written as rows that read like the gauges'
// tables: element headers, failure lists, calibration tables, mouse lists.
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "frame/frame.h"

struct HeaderRow {
  ElementKind kind;
  uint32_t bitmap;
  Point32 position;
  Point32 offset;
  uint32_t flags;
};

// The fields of an element's header that its row gives, and those the host
// owns, which a module leaves zero.
inline void expect_header_row(const ElementHeader* e, const HeaderRow& row, const GaugeHeader* gauge) {
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->kind, row.kind);
  EXPECT_EQ(e->bitmap_id, row.bitmap);
  EXPECT_EQ(e->position.x, row.position.x);
  EXPECT_EQ(e->position.y, row.position.y);
  EXPECT_EQ(e->offset.x, row.offset.x);
  EXPECT_EQ(e->offset.y, row.offset.y);
  EXPECT_EQ(e->image_flags, row.flags);
  EXPECT_EQ(e->gauge, gauge);
  EXPECT_EQ(e->host_36, nullptr);
  EXPECT_EQ(e->host_16[0] | e->host_16[1] | e->host_52 | e->reserved, 0u);
}

// An element of a chain: its row, the failure list it names, and whether it
// has a child (each child list of a chain holds exactly one).
inline void expect_header(const ElementHeader* e, const HeaderRow& row, const GaugeHeader* gauge,
                          const FailureEntry* failures, bool has_child) {
  expect_header_row(e, row, gauge);
  if (e == nullptr) return;
  EXPECT_EQ(e->failures, failures);
  if (has_child) {
    ASSERT_NE(e->children, nullptr);
    EXPECT_NE(e->children[0], nullptr);
    EXPECT_EQ(e->children[1], nullptr);
  } else {
    EXPECT_EQ(e->children, nullptr);
  }
}

using FailureRows = std::vector<std::pair<uint32_t, uint32_t>>;  // (key, action)

inline void expect_failures(const FailureEntry* list, const FailureRows& rows) {
  ASSERT_NE(list, nullptr);
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(list[i].key, rows[i].first) << "entry " << i;
    EXPECT_EQ(list[i].action, rows[i].second) << "entry " << i;
    EXPECT_EQ(list[i].reserved, 0u) << "entry " << i;
  }
  EXPECT_EQ(list[rows.size()].key, 0u) << "end entry";
  EXPECT_EQ(list[rows.size()].action, 0u) << "end entry";
  EXPECT_EQ(list[rows.size()].reserved, 0u) << "end entry";
}

struct PointRow {
  int32_t x;
  int32_t y;
  double value;
};

inline void expect_calibration(const NeedleElement* needle, const std::vector<PointRow>& rows) {
  ASSERT_NE(needle->calibration, nullptr);
  ASSERT_EQ(needle->calibration_count, rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(needle->calibration[i].x, rows[i].x) << "point " << i;
    EXPECT_EQ(needle->calibration[i].y, rows[i].y) << "point " << i;
    EXPECT_EQ(needle->calibration[i].value, rows[i].value) << "point " << i;
    EXPECT_EQ(needle->calibration[i].angle, 0.0) << "point " << i;
  }
}

struct MouseRow {
  MouseRectKind kind;
  int32_t x, y, width, height;
  int32_t cursor;
  uint32_t help;
  uint32_t flags;
  uint32_t event;
  bool has_handler;
};

// The whole list, in order, up to and including its end entry.
inline void expect_mouse_list(const MouseRect* m, const std::vector<MouseRow>& rows) {
  ASSERT_NE(m, nullptr);
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "mouse entry " << i);
    EXPECT_EQ(m[i].kind, rows[i].kind);
    EXPECT_EQ(m[i].x, rows[i].x);
    EXPECT_EQ(m[i].y, rows[i].y);
    EXPECT_EQ(m[i].width, rows[i].width);
    EXPECT_EQ(m[i].height, rows[i].height);
    EXPECT_EQ(m[i].cursor, rows[i].cursor);
    EXPECT_EQ(m[i].help_id, rows[i].help);
    EXPECT_EQ(m[i].flags, rows[i].flags);
    EXPECT_EQ(m[i].event, rows[i].event);
    EXPECT_EQ(m[i].handler != nullptr, rows[i].has_handler);
    EXPECT_EQ(m[i].reserved, 0u);
    if (m[i].kind == MR_END_OF_LIST) {
      EXPECT_EQ(i + 1, rows.size()) << "list ends early";
      return;
    }
  }
  ADD_FAILURE() << "expected rows end before the list does";
}

// Rows for the entries that carry nothing but their kind (and a region's help).
inline MouseRow region_row(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t help = 0) {
  return {MR_REGION, x, y, w, h, -1, help, 0, 0, false};
}
inline MouseRow end_region_row() { return {MR_END_REGION, 0, 0, 0, 0, -1, 0, 0, 0, false}; }
inline MouseRow end_list_row() { return {MR_END_OF_LIST, 0, 0, 0, 0, -1, 0, 0, 0, false}; }

// Calls a mouse handler as the host does, with a position and flags that no
// handler reads.
inline int32_t click(const MouseRect& area) {
  MousePosition position{.x = 1, .y = 1};
  return area.handler(&position, area.flags);
}
