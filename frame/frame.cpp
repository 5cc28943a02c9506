// The module frame: the import table, the element-list routines that every
// gauge header names, the default gauge callback and the chain helpers.
#include "frame/frame.h"

extern "C" {
GAUGE_EXPORT constinit ImportTableRecord ImportTable = import_table();
}

namespace {

// The element-list routines act on the module's first gauge, whichever
// gauge's header the host reached them through.
ElementHeader* first_gauge_root() { return gauge_root(module_gauge_table[0]); }

ElementHeader* walk_chain(ElementHeader* element, uint32_t steps) {
  for (uint32_t i = 0; i < steps; ++i) {
    if (element->children == nullptr) return nullptr;
    element = element->children[0];
  }
  return element;
}

}  // namespace

void GAUGE_CALL module_start_stop() {}

void GAUGE_CALL query_elements() { host_panels()->host_query_elements(first_gauge_root()); }
void GAUGE_CALL install_elements(uint32_t arg) { host_panels()->host_install_elements(first_gauge_root(), arg); }
void GAUGE_CALL initialize_elements() { host_panels()->host_initialize_elements(first_gauge_root()); }
void GAUGE_CALL update_elements() { host_panels()->host_update_elements(first_gauge_root()); }
void GAUGE_CALL generate_elements(uint32_t arg) { host_panels()->host_generate_elements(first_gauge_root(), arg); }
void GAUGE_CALL draw_elements() { host_panels()->host_draw_elements(first_gauge_root()); }
void GAUGE_CALL kill_elements() { host_panels()->host_kill_elements(first_gauge_root()); }

void GAUGE_CALL default_gauge_callback(GaugeHeader*, uint32_t, uint32_t) {}

ElementHeader* set_chain_flag(ElementHeader* element, uint32_t steps, uint32_t mask) {
  ElementHeader* reached = walk_chain(element, steps);
  if (reached != nullptr) reached->image_flags |= mask;
  return reached;
}

ElementHeader* clear_chain_flag(ElementHeader* element, uint32_t steps, uint32_t mask) {
  ElementHeader* reached = walk_chain(element, steps);
  if (reached != nullptr) reached->image_flags &= ~mask;
  return reached;
}
