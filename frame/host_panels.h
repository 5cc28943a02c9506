// The host's function table, whose address the host writes into ImportTable
// before it calls anything in the module.
#pragma once

#include "frame/records.h"

#if VALDANE_PACKED_LAYOUT
#pragma pack(push, 4)
#endif

using HostElementOp = void(GAUGE_CALL*)(ElementHeader* root);
using HostElementArgOp = void(GAUGE_CALL*)(ElementHeader* root, uint32_t arg);
using HostSendEvent = void(GAUGE_CALL*)(uint32_t event, uint32_t value);
using HostVarOp = void(GAUGE_CALL*)(HostVar* var);

// Entries are counted in pointer-sized slots from the start of the table;
// the module calls only the ones named here.
struct HostPanels {
  void* unused_0[24];
  HostElementOp host_query_elements;          // 24
  HostElementArgOp host_install_elements;     // 25
  HostElementOp host_initialize_elements;     // 26
  HostElementOp host_update_elements;         // 27
  HostElementArgOp host_generate_elements;    // 28
  HostElementOp host_draw_elements;           // 29
  void* unused_30;                            // 30: never called
  HostElementOp host_kill_elements;           // 31
  void* unused_32[4];
  HostSendEvent host_send_event;              // 36
  void* unused_37;
  HostVarOp host_init_var;                    // 38
  void* unused_39;
  HostVarOp host_read_var;                    // 40
};

#if VALDANE_PACKED_LAYOUT
#pragma pack(pop)
#endif

#define CHECK_PANEL_ENTRY(field, entry) \
  static_assert(offsetof(HostPanels, field) == (entry) * sizeof(void*), #field)
CHECK_PANEL_ENTRY(host_query_elements, 24);
CHECK_PANEL_ENTRY(host_install_elements, 25);
CHECK_PANEL_ENTRY(host_initialize_elements, 26);
CHECK_PANEL_ENTRY(host_update_elements, 27);
CHECK_PANEL_ENTRY(host_generate_elements, 28);
CHECK_PANEL_ENTRY(host_draw_elements, 29);
CHECK_PANEL_ENTRY(host_kill_elements, 31);
CHECK_PANEL_ENTRY(host_send_event, 36);
CHECK_PANEL_ENTRY(host_init_var, 38);
CHECK_PANEL_ENTRY(host_read_var, 40);
CHECK_HOST_OFFSET(HostPanels, host_query_elements, 96);
CHECK_HOST_OFFSET(HostPanels, host_kill_elements, 124);
CHECK_HOST_OFFSET(HostPanels, host_send_event, 144);
CHECK_HOST_OFFSET(HostPanels, host_init_var, 152);
CHECK_HOST_OFFSET(HostPanels, host_read_var, 160);
#undef CHECK_PANEL_ENTRY
