// A substitute host for native tests: it logs every call the module makes
// through HostPanels, in order, and answers variable reads from a map of
// token values.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "frame/frame.h"

enum class HostOp { Query, Install, Initialize, Update, Generate, Draw, Kill, SendEvent, InitVar, ReadVar };

struct HostCall {
  HostOp op;
  ElementHeader* element = nullptr;  // element-list operations
  uint32_t arg = 0;                  // install and generate
  uint32_t event = 0;                // send event
  uint32_t value = 0;
  uint32_t token = 0;  // variable operations
  HostVar* var = nullptr;

  bool operator==(const HostCall&) const = default;
};

// Installs itself into the module's ImportTable for its lifetime. Tokens not
// in `values` read as 0.
class RecordingHost {
 public:
  RecordingHost();
  ~RecordingHost();
  RecordingHost(const RecordingHost&) = delete;
  RecordingHost& operator=(const RecordingHost&) = delete;

  void set(uint32_t token, double value) { values[token] = value; }
  std::vector<HostCall> events() const;  // send-event calls only
  void clear() { calls.clear(); }

  std::vector<HostCall> calls;
  std::map<uint32_t, double> values;
  HostPanels panels{};

  static RecordingHost* current;
};

// Test helpers that reach records the way the host does: by name through
// Linkage's gauge table, and down a gauge's chain by depth.
GaugeHeader* find_gauge(const char* name);
ElementHeader* chain_element(GaugeHeader* gauge, uint32_t depth);

template <typename Element>
Element* chain_as(GaugeHeader* gauge, uint32_t depth) {
  return reinterpret_cast<Element*>(chain_element(gauge, depth));
}

// Runs an element callback the way the host does: the variable first, then
// the callback.
inline double needle_value(NeedleElement* needle, double var_value) {
  needle->var.value = var_value;
  return needle->callback(needle);
}
