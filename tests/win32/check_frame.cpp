// The main module's frame, read as bytes: descriptor, gauge table, headers,
// element-list forwarding and the entry routine.
#include <iterator>

#include "tests/win32/win32_host.h"

namespace {

// clang-format off
const char* const kValdaneGauges[] = {
    "Accelerometer", "Attitude", "Altimeter", "Airspeed", "Ammeter", "Clock", "Compass",
    "Fuel_Quantity", "Fuel_Quantity2", "Fuel_Pressure_Warning", "Gear_Indicator", "Generator_Warning",
    "Magneto_Switch", "Starter_Switch", "Start_Isolate", "Trim_Indicator", "Timer", "Turn", "Tachometer",
    "Boost", "Oil_Temperature", "Oil_Pressure", "Radiator_Temperature", "Voltmeter", "VSI", "Throttle",
};
// clang-format on

}  // namespace

CHECK_GROUP(valdane_linkage) {
  const uint8_t* l = g_valdane.linkage;
  check_eq(u32(l, 0), 0x13, "Linkage module id");
  check(u32(l, 4) != 0 && u32(l, 4) == u32(l, 8), "start and stop name the same routine");
  check_eq(u32(l, 12), 0, "module flags");
  check_eq(u32(l, 16), 0, "priority");
  check_eq(u32(l, 20), 0, "version");
  reinterpret_cast<VoidRoutine>(ptr(l, 8))();  // the stop routine does nothing
  check(g_calls.empty(), "start/stop calls nothing");

  // The gauge table holds all 26 gauges in the module's order, then a null
  // entry: read by index, not by the count, which itself stops at a null.
  constexpr int kGauges = static_cast<int>(std::size(kValdaneGauges));
  check_eq(gauge_count(g_valdane), kGauges, "gauge table holds 26 gauges");
  for (int i = 0; i < kGauges; ++i) {
    const uint32_t entry = u32(l, 24 + 4 * i);
    check(entry != 0 && std::strcmp(reinterpret_cast<const char*>(ptr(ptr(l, 24 + 4 * i), 4)), kValdaneGauges[i]) == 0,
          "gauge " + std::to_string(i) + " is " + kValdaneGauges[i]);
  }
  check_eq(u32(l, 24 + 4 * kGauges), 0, "27th entry null");
}

CHECK_GROUP(valdane_headers) {
  uint8_t* first = ptr(g_valdane.linkage, 24);
  for (int i = 0; i < gauge_count(g_valdane); ++i) {
    uint8_t* h = ptr(g_valdane.linkage, 24 + 4 * i);
    const std::string name = reinterpret_cast<const char*>(ptr(h, 4));
    check_eq(u32(h, 0), 700, name + " version");
    for (uint32_t o = 12; o <= 36; o += 4)
      check_eq(u32(h, o), u32(first, o), name + " shared routine at " + std::to_string(o));
    check_eq(u32(h, 40), 0, name + " reserved");
    check_eq(u32(h, 44), 100, name + " default size");
    for (uint32_t o = 48; o < 80; o += 4) check_eq(u32(h, o), 0, name + " host field " + std::to_string(o));
    check(u32(h, 80) != 0, name + " has a mouse list");
    check(u32(h, 84) != 0, name + " names a gauge callback");
    for (uint32_t o = 88; o < 116; o += 4) check_eq(u32(h, o), 0, name + " host field " + std::to_string(o));
    uint8_t* list = ptr(h, 8);
    check(u32(list, 0) != 0 && u32(list, 4) == 0, name + " element list holds one root");
    uint8_t* root = ptr(list, 0);
    check_eq(u32(root, off::kKind), 0, name + " root is a static image");
    check_eq(i32(root, off::kPosX), 0, name + " root x");
    check_eq(i32(root, off::kPosY), 0, name + " root y");
    check_eq(u32(root, off::kGauge), reinterpret_cast<uint32_t>(h), name + " root names its gauge");
  }
}

CHECK_GROUP(valdane_element_list_forwarding) { check_element_list_forwarding(g_valdane, "Accelerometer"); }

CHECK_GROUP(valdane_entry_routine) {
  // The loader already called it for process attach; call it again for each
  // reason through the PE entry point.
  auto* dos = reinterpret_cast<uint8_t*>(g_valdane.handle);
  uint8_t* nt = dos + u32(dos, 0x3C);
  using Entry = BOOL(WINAPI*)(HINSTANCE, DWORD, LPVOID);
  auto entry = reinterpret_cast<Entry>(dos + u32(nt, 0x28));
  for (DWORD reason : {DLL_PROCESS_ATTACH, DLL_THREAD_ATTACH, DLL_THREAD_DETACH, DLL_PROCESS_DETACH})
    check_eq(entry(g_valdane.handle, reason, nullptr), 1,
             "entry routine returns 1 for reason " + std::to_string(reason));
}
