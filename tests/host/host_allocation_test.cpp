// The per-frame path allocates nothing: many frames of every gauge of both
// modules, through the host's operations, with the heap counted.
#include <cstdlib>
#include <new>
#include <string>

#include "tests/host/host_test_support.h"

namespace {

bool counting = false;
long allocations = 0;

const char* const kGauges[] = {
    "Valdane!Accelerometer",
    "Valdane!Attitude",
    "Valdane!Altimeter",
    "Valdane!Airspeed",
    "Valdane!Ammeter",
    "Valdane!Clock",
    "Valdane!Compass",
    "Valdane!Fuel_Quantity",
    "Valdane!Fuel_Quantity2",
    "Valdane!Fuel_Pressure_Warning",
    "Valdane!Gear_Indicator",
    "Valdane!Generator_Warning",
    "Valdane!Magneto_Switch",
    "Valdane!Starter_Switch",
    "Valdane!Start_Isolate",
    "Valdane!Trim_Indicator",
    "Valdane!Timer",
    "Valdane!Turn",
    "Valdane!Tachometer",
    "Valdane!Boost",
    "Valdane!Oil_Temperature",
    "Valdane!Oil_Pressure",
    "Valdane!Radiator_Temperature",
    "Valdane!Voltmeter",
    "Valdane!VSI",
    "Valdane!Throttle",
    "PR_Valdane_WEP!WEP_Gauge",
    "PR_Valdane_WEP!TailGear_Lamp",
    "PR_Valdane_WEP!Pitch_Trim",
    "PR_Valdane_WEP!Fuel_Level",
};

}  // namespace

void* operator new(std::size_t size) {
  if (counting) ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(PerFrame, UpdatingEveryGaugeAllocatesNothing) {
  std::string cfg;
  int n = 0;
  for (const char* g : kGauges)
    cfg += "gauge" + std::to_string(n++) + "=" + g + ", " + std::to_string(n * 10) + ", 0\n";
  auto panel = host_test::make_panel(cfg);
  for (int i = 0; i < 10; ++i) panel->update_gauges();  // first frames may size the host's buffers

  counting = true;
  for (int frame = 0; frame < 2000; ++frame) panel->update_gauges();
  counting = false;
  EXPECT_EQ(allocations, 0) << "heap allocations in 2000 frames of 30 gauges";
}

}  // namespace
