// The gauge module frame: the routines every gauge header names, the chain
// helpers that hide and show elements, access to the host's operations, and
// constant builders that keep gauge records short and uniform.
#pragma once

#include "frame/host_panels.h"
#include "frame/records.h"
#include "frame/tokens.h"

// Defined by each module next to its Linkage: the start of Linkage's gauge
// table. The element-list routines read the first gauge through it on every
// call.
extern GaugeHeader* const* const module_gauge_table;

extern "C" {
GAUGE_EXPORT extern ImportTableRecord ImportTable;
}

inline constexpr uint32_t kModuleId = 0x13;
inline constexpr uint32_t kImportPanels = 0x0F;
inline constexpr uint32_t kGaugeHeaderVersion = 700;
inline constexpr uint32_t kDefaultGaugeSize = 100;

// --- Routines named by every gauge header and by Linkage

void GAUGE_CALL module_start_stop();
void GAUGE_CALL query_elements();
void GAUGE_CALL install_elements(uint32_t arg);
void GAUGE_CALL initialize_elements();
void GAUGE_CALL update_elements();
void GAUGE_CALL generate_elements(uint32_t arg);
void GAUGE_CALL draw_elements();
void GAUGE_CALL kill_elements();
void GAUGE_CALL default_gauge_callback(GaugeHeader* gauge, uint32_t service, uint32_t extra);

// --- Chain helpers: walk `steps` first-child links down from `element`

ElementHeader* set_chain_flag(ElementHeader* element, uint32_t steps, uint32_t mask);
ElementHeader* clear_chain_flag(ElementHeader* element, uint32_t steps, uint32_t mask);

// --- The host's operations, through the table the host wrote into ImportTable

inline HostPanels* host_panels() { return ImportTable.panels_entry.panels; }
inline void host_init_var(HostVar& var) { host_panels()->host_init_var(&var); }
inline double host_read_var(HostVar& var) {
  host_panels()->host_read_var(&var);
  return var.value;
}
inline void host_send_event(uint32_t event, uint32_t value) { host_panels()->host_send_event(event, value); }

// Number of entries of a record array, for counts stored beside the array.
template <typename T, std::size_t N>
constexpr uint32_t count_of(const T (&)[N]) {
  return static_cast<uint32_t>(N);
}

// --- Builders for constant records

constexpr LinkageHead linkage_head() {
  return LinkageHead{
      .module_id = kModuleId,
      .start = module_start_stop,
      .stop = module_start_stop,
      .flags = 0,
      .priority = 0,
      .version = 0,
  };
}

constexpr ImportTableRecord import_table() {
  return ImportTableRecord{
      .panels_entry = {.id = kImportPanels, .panels = nullptr},
      .end = {.id = 0, .panels = nullptr},
  };
}

constexpr GaugeHeader gauge_header(const char* name, ElementHeader** elements, MouseRect* mouse,
                                   GaugeCallback callback) {
  return GaugeHeader{
      .version = kGaugeHeaderVersion,
      .name = name,
      .elements = elements,
      .query = query_elements,
      .install = install_elements,
      .initialize = initialize_elements,
      .update = update_elements,
      .generate = generate_elements,
      .draw = draw_elements,
      .kill = kill_elements,
      .reserved = 0,
      .default_size = kDefaultGaugeSize,
      .host_48 = {},
      .mouse = mouse,
      .callback = callback,
      .host_88 = {},
  };
}

constexpr HostVar host_var(uint32_t token) {
  return HostVar{.token = token, .host_4 = {}, .value = 0.0, .host_20 = {}};
}

constexpr FailureEntry failure(FailureKey key, FailureAction action) {
  return FailureEntry{.key = key, .action = action, .reserved = 0};
}
constexpr FailureEntry failure_end() {
  return FailureEntry{.key = FAILURE_END, .action = FAILURE_ACTION_0, .reserved = 0};
}

constexpr NonlinearityPoint calibration_point(int32_t x, int32_t y, double value) {
  return NonlinearityPoint{.x = x, .y = y, .value = value, .angle = 0.0};
}

// Every entry of a mouse list, whatever its kind: the fields a kind does not
// use are 0 or none.
constexpr MouseRect mouse_rect(MouseRectKind kind, int32_t x, int32_t y, int32_t width, int32_t height, CursorId cursor,
                               HelpId help, uint32_t flags, Event event, MouseHandler handler) {
  return MouseRect{.kind = kind,
                   .x = x,
                   .y = y,
                   .width = width,
                   .height = height,
                   .cursor = cursor,
                   .help_id = help,
                   .flags = flags,
                   .event = event,
                   .handler = handler,
                   .reserved = 0};
}

constexpr MouseRect mouse_region(int32_t x, int32_t y, int32_t width, int32_t height, HelpId help = HELP_NONE) {
  return mouse_rect(MR_REGION, x, y, width, height, CURSOR_NONE, help, 0, EVENT_NONE, nullptr);
}

constexpr MouseRect mouse_area(int32_t x, int32_t y, int32_t width, int32_t height, CursorId cursor, uint32_t flags,
                               Event event) {
  return mouse_rect(MR_AREA, x, y, width, height, cursor, HELP_NONE, flags, event, nullptr);
}

constexpr MouseRect mouse_area(int32_t x, int32_t y, int32_t width, int32_t height, CursorId cursor, uint32_t flags,
                               MouseHandler handler) {
  return mouse_rect(MR_AREA, x, y, width, height, cursor, HELP_NONE, flags, EVENT_NONE, handler);
}

constexpr MouseRect mouse_end_region() {
  return mouse_rect(MR_END_REGION, 0, 0, 0, 0, CURSOR_NONE, HELP_NONE, 0, EVENT_NONE, nullptr);
}

constexpr MouseRect mouse_end_list() {
  return mouse_rect(MR_END_OF_LIST, 0, 0, 0, 0, CURSOR_NONE, HELP_NONE, 0, EVENT_NONE, nullptr);
}
