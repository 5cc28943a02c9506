/*
 * Plays the host for the module under test: install_fuzz_host fills a function table and hangs it
 * on the import table, so the module's host calls arrive here. Variable reads are answered from
 * the values in fuzz_host, while an event must first pass module_may_send and is then recorded
 * there for later checks.
 */
#include "fuzz/fuzz_host.h"

FuzzHost fuzz_host;

namespace {

// Whichever gauge's routine makes the call, the root it passes must be this one.
ElementHeader* first_root() { return gauge_root(module_gauge_table[0]); }

void GAUGE_CALL element_op(ElementHeader* root) {
  FUZZ_REQUIRE(root == first_root(), "element-list operation on another root");
}
void GAUGE_CALL element_arg_op(ElementHeader* root, uint32_t) {
  FUZZ_REQUIRE(root == first_root(), "element-list operation on another root");
}
void GAUGE_CALL send_event(uint32_t event, uint32_t value) {
  FUZZ_REQUIRE(module_may_send(event, value), "event %u value %u", event, value);
  fuzz_host.last_event = event;
  fuzz_host.last_event_value = value;
  ++fuzz_host.event_count;
}
void GAUGE_CALL read_var(HostVar* var) {
  FUZZ_REQUIRE(var->token != 0, "variable without a token");
  var->value = host_value(var->token);
}

}  // namespace

// A token of 1024 or more reads as 0.0 instead of indexing past the array.
double host_value(uint32_t token) { return token < kMaxToken ? fuzz_host.values[token] : 0.0; }

void install_fuzz_host() {
  HostPanels& p = fuzz_host.panels;
  p.host_query_elements = element_op;
  p.host_install_elements = element_arg_op;
  p.host_initialize_elements = element_op;
  p.host_update_elements = element_op;
  p.host_generate_elements = element_arg_op;
  p.host_draw_elements = element_op;
  p.host_kill_elements = element_op;
  p.host_send_event = send_event;
  p.host_init_var = read_var;
  p.host_read_var = read_var;
  ImportTable.panels_entry.panels = &p;
}
