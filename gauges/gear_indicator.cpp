// Undercarriage indicator: a red UP lamp over a green DOWN lamp, each bright by
// day and dim with the night blind pulled down, which a click on the gauge
// toggles. The blind's update works out whether both legs are down and
// locked; the gauge callback lights the matching lamp before the next update,
// so the lamps follow the legs one update late.
#include "gauges/gear_indicator.h"

#include "frame/frame.h"
#include "gauges/gauges.h"

constinit int32_t gear_blind_down = 0;
constinit int32_t gear_down_locked = 0;
constinit HostVar gear_leg_333_var = host_var(TOKEN_GEAR_LEG_333);
constinit HostVar gear_leg_334_var = host_var(TOKEN_GEAR_LEG_334);

namespace {

FailureEntry gear_failures[] = {
    failure(FAILURE_ELECTRICAL, FAILURE_ACTION_1),
    failure_end(),
};

extern IconElement gear_blind;
extern IconElement gear_dim_up;
extern IconElement gear_bright_up;
extern IconElement gear_dim_down;
extern IconElement gear_bright_down;
ElementHeader* gear_housing_children[] = {&gear_blind.header, nullptr};
ElementHeader* gear_blind_children[] = {&gear_dim_up.header, nullptr};
ElementHeader* gear_dim_up_children[] = {&gear_bright_up.header, nullptr};
ElementHeader* gear_bright_up_children[] = {&gear_dim_down.header, nullptr};
ElementHeader* gear_dim_down_children[] = {&gear_bright_down.header, nullptr};

StaticImageElement gear_housing = {
    .header = {.kind = ELEMENT_STATIC_IMAGE,
               .bitmap_id = 280,
               .position = {0, 0},
               .gauge = &gear_indicator_gauge,
               .children = gear_housing_children,
               .failures = gear_failures,
               .image_flags = IMG_FLAGS_ROOT},
};

// Image 0 the blind rolled up, image 1 pulled down. The lamps below are
// lit by the gauge callback from what this update saw.
double GAUGE_CALL gear_blind_callback(IconElement*) {
  const double leg_333 = host_read_var(gear_leg_333_var);
  const double leg_334 = host_read_var(gear_leg_334_var);
  gear_down_locked = gear_legs_locked(leg_333, leg_334);
  return gear_blind_down != 0 ? 1.0 : 0.0;
}

IconElement gear_blind = {
    .header = {.kind = ELEMENT_ICON,
               .bitmap_id = 305,
               .position = {0, 0},
               .gauge = &gear_indicator_gauge,
               .children = gear_blind_children,
               .failures = gear_failures,
               .image_flags = IMG_FLAGS_CHILD},
    .var = host_var(TOKEN_NONE),
    .mode = 0,
    .image_count = 2,
    .callback = gear_blind_callback,
};

// The four lamps lie over one another; each shows its only image when not
// hidden.
constexpr IconElement gear_lamp(uint32_t bitmap_id, ElementHeader** children) {
  return IconElement{
      .header = {.kind = ELEMENT_ICON,
                 .bitmap_id = bitmap_id,
                 .position = {13, 19},
                 .gauge = &gear_indicator_gauge,
                 .children = children,
                 .failures = gear_failures,
                 .image_flags = IMG_FLAGS_LAMP},
      .var = host_var(TOKEN_NONE),
      .mode = 0,
      .image_count = 1,
      .callback = nullptr,
  };
}

IconElement gear_dim_up = gear_lamp(300, gear_dim_up_children);
IconElement gear_bright_up = gear_lamp(295, gear_bright_up_children);
IconElement gear_dim_down = gear_lamp(290, gear_dim_down_children);
IconElement gear_bright_down = gear_lamp(285, nullptr);

ElementHeader* gear_elements[] = {&gear_housing.header, nullptr};

// Sends nothing: the blind's image and the lamps change at the next update.
int32_t GAUGE_CALL gear_blind_click(MousePosition*, uint32_t) {
  gear_blind_down = gear_blind_down == 0 ? 1 : 0;
  return 0;
}

MouseRect gear_mouse[] = {
    mouse_region(0, 0, 0, 0, HELP_NONE),
    mouse_region(0, 0, 79, 102, HELP_NONE),
    mouse_area(0, 0, 79, 102, CURSOR_HAND, MOUSE_LEFT_CLICK, gear_blind_click),
    mouse_end_region(),
    mouse_end_region(),
    mouse_end_list(),
};

// The lamps are reached only through the header the host passed in.
void GAUGE_CALL gear_callback(GaugeHeader* gauge, uint32_t service, uint32_t) {
  if (service == SERVICE_PRE_INSTALL) {
    host_init_var(gear_leg_334_var);
    host_init_var(gear_leg_333_var);
  } else if (service == SERVICE_PRE_UPDATE) {
    const GearDepth shown = gear_lamp_shown(gear_blind_down, gear_down_locked);
    for (GearDepth depth : kGearLampOrder) {
      if (depth == shown) {
        clear_chain_flag(gauge_root(gauge), depth, IMG_HIDDEN);
      } else {
        set_chain_flag(gauge_root(gauge), depth, IMG_HIDDEN);
      }
    }
  }
}

}  // namespace

constinit GaugeHeader gear_indicator_gauge = gauge_header("Gear_Indicator", gear_elements, gear_mouse, gear_callback);
