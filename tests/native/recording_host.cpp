/*
 * Stands in for the host by filling a HostPanels table with functions that log each call, and by
 * placing that table in ImportTable while a RecordingHost lives. The table's functions receive no
 * context, so they reach the log and the token values through the static current pointer. Module
 * code that calls the host therefore needs a living RecordingHost.
 */
#include "tests/native/recording_host.h"

#include <cstring>

#include "frame/record_walk.h"

RecordingHost* RecordingHost::current = nullptr;

namespace {

void record(HostCall call) { RecordingHost::current->calls.push_back(call); }

void GAUGE_CALL op_query(ElementHeader* e) { record({.op = HostOp::Query, .element = e}); }
void GAUGE_CALL op_install(ElementHeader* e, uint32_t a) { record({.op = HostOp::Install, .element = e, .arg = a}); }
void GAUGE_CALL op_initialize(ElementHeader* e) { record({.op = HostOp::Initialize, .element = e}); }
void GAUGE_CALL op_update(ElementHeader* e) { record({.op = HostOp::Update, .element = e}); }
void GAUGE_CALL op_generate(ElementHeader* e, uint32_t a) { record({.op = HostOp::Generate, .element = e, .arg = a}); }
void GAUGE_CALL op_draw(ElementHeader* e) { record({.op = HostOp::Draw, .element = e}); }
void GAUGE_CALL op_kill(ElementHeader* e) { record({.op = HostOp::Kill, .element = e}); }
void GAUGE_CALL op_send_event(uint32_t event, uint32_t value) {
  record({.op = HostOp::SendEvent, .event = event, .value = value});
}

// Uses find, as operator[] would add an entry for each unknown token to the test's values.
double lookup(uint32_t token) {
  auto& values = RecordingHost::current->values;
  auto it = values.find(token);
  return it == values.end() ? 0.0 : it->second;
}

// The answer goes back through the variable itself, as the callback returns nothing.
void GAUGE_CALL op_init_var(HostVar* var) {
  record({.op = HostOp::InitVar, .token = var->token, .var = var});
  var->value = lookup(var->token);
}
void GAUGE_CALL op_read_var(HostVar* var) {
  record({.op = HostOp::ReadVar, .token = var->token, .var = var});
  var->value = lookup(var->token);
}

}  // namespace

RecordingHost::RecordingHost() {
  panels.host_query_elements = op_query;
  panels.host_install_elements = op_install;
  panels.host_initialize_elements = op_initialize;
  panels.host_update_elements = op_update;
  panels.host_generate_elements = op_generate;
  panels.host_draw_elements = op_draw;
  panels.host_kill_elements = op_kill;
  panels.host_send_event = op_send_event;
  panels.host_init_var = op_init_var;
  panels.host_read_var = op_read_var;
  current = this;
  ImportTable.panels_entry.panels = &panels;
}

// Both pointers are cleared, not set back to an earlier host: once an inner host ends, an outer
// one receives no more calls.
RecordingHost::~RecordingHost() {
  ImportTable.panels_entry.panels = nullptr;
  current = nullptr;
}

std::vector<HostCall> RecordingHost::events() const {
  std::vector<HostCall> out;
  for (const HostCall& c : calls)
    if (c.op == HostOp::SendEvent) out.push_back(c);
  return out;
}

// The table ends with a null pointer, and an unknown name gives null.
GaugeHeader* find_gauge(const char* name) {
  for (GaugeHeader* const* g = module_gauge_table; *g != nullptr; ++g)
    if (std::strcmp((*g)->name, name) == 0) return *g;
  return nullptr;
}

ElementHeader* chain_element(GaugeHeader* gauge, uint32_t depth) { return chain_child(gauge_root(gauge), depth); }
