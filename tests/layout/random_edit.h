// Random edits of a layout document, for the property test and the fuzzer:
// mostly edits its windows and gauges allow, with names in other letter
// cases, and some that must be refused (names that are not there, numbers
// past the limits, text that cannot be written). `Choices` gives
// `size_t pick(size_t count)`, below count, and `int32_t i32()`, any number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "layout/document.h"
#include "layout/edits.h"
#include "layout/panel_config.h"
#include "text/ascii.h"

namespace layout_test {

template <typename Choices>
std::string pick_of(Choices& choices, const std::vector<std::string>& options) {
  return options[choices.pick(options.size())];
}

// A number mostly within the panel limits, sometimes any at all.
template <typename Choices>
int pick_number(Choices& choices, int low, int high) {
  if (choices.pick(8) == 0) return choices.i32();
  return low + static_cast<int>(choices.pick(static_cast<size_t>(high - low) + 1));
}

struct PanelNames {
  std::vector<std::string> windows;
  std::vector<layout::GaugeRef> gauges;
};

inline PanelNames names_in(const layout::Document& doc) {
  PanelNames names{.windows = {"Window77", "Views", "Window Titles"}, .gauges = {{"Window00", "gauge99"}}};
  for (const layout::PanelWindow& w : layout::parse_panel_config(doc, "").windows) {
    names.windows.push_back(w.name);
    for (const layout::GaugePlacement& g : w.gauges) {
      names.gauges.push_back({w.name, g.key});
      names.gauges.push_back({text::ascii_lower(w.name), text::ascii_lower(g.key)});
    }
  }
  return names;
}

template <typename Choices>
bool plan_random_edit(const layout::Document& doc, Choices& choices, layout::Edit* edit, std::string* why) {
  const PanelNames names = names_in(doc);
  const layout::GaugeRef gauge = names.gauges[choices.pick(names.gauges.size())];
  const std::string window = pick_of(choices, names.windows);
  const int x = pick_number(choices, -40, 400), y = pick_number(choices, -40, 400);
  const int width = choices.pick(3) == 0 ? 0 : pick_number(choices, 1, 300);
  const int height = width == 0 || choices.pick(2) == 0 ? 0 : pick_number(choices, 1, 300);
  const layout::GaugeBox box{.x = x, .y = y, .width = width, .height = height};
  switch (choices.pick(9)) {
    case 0:
      return plan_move(doc, gauge, x, y, edit, why);
    case 1:
      return plan_size(doc, gauge, width, height, edit, why);
    case 2:
      return plan_place(doc, gauge, box, edit, why);
    case 3: {
      const std::vector<std::string> modules = {"Valdane", "PR_Valdane_WEP", "My Module", "a,b", "x;y", ""};
      const std::vector<std::string> gauges = {"Airspeed", "VSI", "Clock", "with space", "a//b", "!"};
      return plan_add_gauge(
          doc, {.window = window, .module = pick_of(choices, modules), .gauge = pick_of(choices, gauges), .box = box},
          edit, why);
    }
    case 4:
      return plan_remove_gauge(doc, gauge, edit, why);
    case 5:
      return plan_reorder(doc, gauge, choices.pick(2) == 0 ? layout::Order::Forward : layout::Order::Back, edit, why);
    case 6:
    case 7: {
      const std::vector<std::string> keys = {"size_mm",          "SIZE_MM", "visible",  "ident", "file", "position",
                                             "background_color", "gauge00", "Window00", "a=b",   ""};
      const std::vector<std::string> values = {"640,480", "1100", "0",  "1",    "MAIN PANEL", "panel background.bmp",
                                               "0,5",     "a;b",  " x", "wide", "",           "1\n2"};
      return plan_set_key(doc, window, {.key = pick_of(choices, keys), .value = pick_of(choices, values)}, edit, why);
    }
    default:
      return plan_add_window(doc, {{.key = "size_mm", .value = choices.pick(4) == 0 ? "0" : "320,240"}}, edit, why);
  }
}

// Whether every line the edit did not touch by its own account came
// through byte for byte, in its place: each line is followed through the
// edit's changes, and the lines the changes did not write must equal the
// lines they were.
inline bool untouched_lines_kept(const layout::Document& before, const layout::Edit& edit,
                                 const layout::Document& after) {
  constexpr size_t kWritten = static_cast<size_t>(-1);
  std::vector<size_t> origin(before.size());
  for (size_t i = 0; i < origin.size(); ++i) origin[i] = i;
  for (const layout::LineChange& c : edit.changes) {
    const auto at = origin.begin() + static_cast<std::ptrdiff_t>(c.index);
    if (c.kind == layout::LineChange::Kind::Replace) *at = kWritten;
    if (c.kind == layout::LineChange::Kind::Insert) origin.insert(at, kWritten);
    if (c.kind == layout::LineChange::Kind::Erase) origin.erase(at);
  }
  if (origin.size() != after.size()) return false;
  for (size_t i = 0; i < origin.size(); ++i)
    if (origin[i] != kWritten && !(after.line(i) == before.line(origin[i]))) return false;
  return true;
}

// Whether the document reads as its own bytes read afresh: the same lines,
// each with the same parts, so that an edit left no line that a file could
// not hold.
inline bool reads_as_its_bytes(const layout::Document& doc) {
  const layout::Document fresh = layout::Document::parse(doc.serialize());
  if (fresh.size() != doc.size() || fresh.has_byte_order_mark() != doc.has_byte_order_mark()) return false;
  for (size_t i = 0; i < doc.size(); ++i) {
    const layout::Line &a = doc.line(i), &b = fresh.line(i);
    if (a.syntax.kind != b.syntax.kind || a.key() != b.key() || a.value() != b.value() ||
        a.syntax.comment.of(a.text) != b.syntax.comment.of(b.text))
      return false;
  }
  return true;
}

}  // namespace layout_test
