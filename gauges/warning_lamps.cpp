// Warning lamps: fuel pressure (red, low pressure while the engine runs),
// generator (red, discharge or generator warning) and start isolate (green,
// engine stopped). Each is a housing with a dark lens and, one step below it,
// the lit lens, stored hidden; the gauge callback shows or hides the lit lens
// before every update from host variables it reads itself.
#include "gauges/warning_lamps.h"

#include "frame/frame.h"
#include "gauges/gauges.h"

// Runs three lamps that take no clicks, all on one pattern. At each pre-update a gauge's callback
// refreshes its host variables, hands the values to a predicate from the header and passes the
// answer to show_lens, which changes the hidden flag on the lit lens. The engine variable is
// shared by the fuel pressure and start isolate lamps. Nothing else is remembered between updates,
// so a lamp depends only on the latest readings.
constinit HostVar warning_engine_var = host_var(TOKEN_ENGINE_RUNNING);
// constinit makes the compiler reject an initialiser that would need code at load time, so these
// are ready before any callback can run.
constinit HostVar fuel_pressure_var = host_var(TOKEN_FUEL_PRESSURE);
constinit HostVar generator_current_var = host_var(TOKEN_ELECTRICAL);
constinit HostVar generator_405_var = host_var(TOKEN_GENERATOR_WARNING);

namespace {

// The lens is reached only through the header the host passed in.
void show_lens(GaugeHeader* gauge, bool lit) {
  // The flag is written on both paths, whatever it was before. Without the second branch a lamp
  // that had once been lit would stay lit.
  if (lit) {
    clear_chain_flag(gauge_root(gauge), kLampLensDepth, IMG_HIDDEN);
  } else {
    set_chain_flag(gauge_root(gauge), kLampLensDepth, IMG_HIDDEN);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Fuel_Pressure_Warning

namespace {

FailureEntry fuel_pressure_warning_failures[] = {
    failure(FAILURE_ELECTRICAL, FAILURE_ACTION_1),
    failure_end(),
};

// Declared ahead because the links run in a circle: the housing needs the child list, and the list
// needs the lens's address.
extern IconElement fuel_pressure_warning_lens;
// The lens has to stay the housing's direct child, since show_lens finds it by depth 1 and not by
// name.
ElementHeader* fuel_pressure_warning_housing_children[] = {&fuel_pressure_warning_lens.header, nullptr};

StaticImageElement fuel_pressure_warning_housing = {
    .header = {.kind = ELEMENT_STATIC_IMAGE,
               .bitmap_id = 355,
               .position = {0, 0},
               .gauge = &fuel_pressure_warning_gauge,
               .children = fuel_pressure_warning_housing_children,
               .failures = fuel_pressure_warning_failures,
               .image_flags = IMG_FLAGS_ROOT},
};

// With no variable, no callback and a single image, nothing here selects a picture; the hidden
// flag alone decides what is seen.
IconElement fuel_pressure_warning_lens = {
    .header = {.kind = ELEMENT_ICON,
               .bitmap_id = 360,
               .position = {13, 13},
               .gauge = &fuel_pressure_warning_gauge,
               .failures = fuel_pressure_warning_failures,
               .image_flags = IMG_FLAGS_LAMP},
    .var = host_var(TOKEN_NONE),
    .mode = 0,
    .image_count = 1,
    .callback = nullptr,
};

ElementHeader* fuel_pressure_warning_elements[] = {&fuel_pressure_warning_housing.header, nullptr};

// There is no mouse_area inside the region, so this gauge has no click handler.
MouseRect fuel_pressure_warning_mouse[] = {
    mouse_region(0, 0, 0, 0, HELP_NONE),
    mouse_end_region(),
    mouse_end_list(),
};

// A pressure of 1049 with the engine at 1.0 lights the lamp, while exactly 1050 leaves it dark.
// With the engine at 0.0 it stays dark even at zero pressure.
void GAUGE_CALL fuel_pressure_warning_callback(GaugeHeader* gauge, uint32_t service, uint32_t) {
  if (service != SERVICE_PRE_UPDATE) return;
  const double engine = host_read_var(warning_engine_var);
  const double pressure = host_read_var(fuel_pressure_var);
  show_lens(gauge, fuel_pressure_lamp_lit(engine, pressure));
}

}  // namespace

constinit GaugeHeader fuel_pressure_warning_gauge =
    gauge_header("Fuel_Pressure_Warning", fuel_pressure_warning_elements, fuel_pressure_warning_mouse,
                 fuel_pressure_warning_callback);

// ---------------------------------------------------------------------------
// Generator_Warning

namespace {

FailureEntry generator_warning_failures[] = {
    failure(FAILURE_ELECTRICAL, FAILURE_ACTION_1),
    failure_end(),
};

extern IconElement generator_warning_lens;
ElementHeader* generator_warning_housing_children[] = {&generator_warning_lens.header, nullptr};

// Uses the same two bitmaps as the fuel pressure lamp but its own elements, because each lamp
// needs its own hidden flag and gauge pointer.
StaticImageElement generator_warning_housing = {
    .header = {.kind = ELEMENT_STATIC_IMAGE,
               .bitmap_id = 355,
               .position = {0, 0},
               .gauge = &generator_warning_gauge,
               .children = generator_warning_housing_children,
               .failures = generator_warning_failures,
               .image_flags = IMG_FLAGS_ROOT},
};

IconElement generator_warning_lens = {
    .header = {.kind = ELEMENT_ICON,
               .bitmap_id = 360,
               .position = {13, 13},
               .gauge = &generator_warning_gauge,
               .failures = generator_warning_failures,
               .image_flags = IMG_FLAGS_LAMP},
    .var = host_var(TOKEN_NONE),
    .mode = 0,
    .image_count = 1,
    .callback = nullptr,
};

ElementHeader* generator_warning_elements[] = {&generator_warning_housing.header, nullptr};

MouseRect generator_warning_mouse[] = {
    mouse_region(0, 0, 0, 0, HELP_NONE),
    mouse_end_region(),
    mouse_end_list(),
};

// Either reading is enough: -0.1 with 0 lights the lamp, as does 5 with 1, while 0 with 0 leaves
// it dark. The engine is not consulted.
void GAUGE_CALL generator_warning_callback(GaugeHeader* gauge, uint32_t service, uint32_t) {
  if (service != SERVICE_PRE_UPDATE) return;
  const double electrical = host_read_var(generator_current_var);
  const double generator_warning = host_read_var(generator_405_var);
  show_lens(gauge, generator_lamp_lit(electrical, generator_warning));
}

}  // namespace

constinit GaugeHeader generator_warning_gauge =
    gauge_header("Generator_Warning", generator_warning_elements, generator_warning_mouse, generator_warning_callback);

// ---------------------------------------------------------------------------
// Start_Isolate

namespace {

FailureEntry start_isolate_failures[] = {
    failure(FAILURE_ELECTRICAL, FAILURE_ACTION_1),
    failure_end(),
};

extern IconElement start_isolate_lens;
ElementHeader* start_isolate_housing_children[] = {&start_isolate_lens.header, nullptr};

StaticImageElement start_isolate_housing = {
    .header = {.kind = ELEMENT_STATIC_IMAGE,
               .bitmap_id = 375,
               .position = {0, 0},
               .gauge = &start_isolate_gauge,
               .children = start_isolate_housing_children,
               .failures = start_isolate_failures,
               .image_flags = IMG_FLAGS_ROOT},
};

IconElement start_isolate_lens = {
    .header = {.kind = ELEMENT_ICON,
               .bitmap_id = 380,
               .position = {13, 13},
               .gauge = &start_isolate_gauge,
               .failures = start_isolate_failures,
               .image_flags = IMG_FLAGS_LAMP},
    .var = host_var(TOKEN_NONE),
    .mode = 0,
    .image_count = 1,
    .callback = nullptr,
};

ElementHeader* start_isolate_elements[] = {&start_isolate_housing.header, nullptr};

MouseRect start_isolate_mouse[] = {
    mouse_region(0, 0, 0, 0, HELP_NONE),
    mouse_end_region(),
    mouse_end_list(),
};

// Lit only at exactly 0.0, so it is never called for by the same engine reading as the fuel
// pressure lamp, which needs exactly 1.0.
void GAUGE_CALL start_isolate_callback(GaugeHeader* gauge, uint32_t service, uint32_t) {
  if (service != SERVICE_PRE_UPDATE) return;
  // Reads the shared engine variable afresh, so the result does not depend on the fuel pressure
  // gauge having run first.
  show_lens(gauge, start_isolate_lamp_lit(host_read_var(warning_engine_var)));
}

}  // namespace

constinit GaugeHeader start_isolate_gauge =
    gauge_header("Start_Isolate", start_isolate_elements, start_isolate_mouse, start_isolate_callback);
