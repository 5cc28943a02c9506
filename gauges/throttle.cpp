// Throttle quadrant: mixture, propeller and throttle levers, left to right,
// each a slider on its host variable (0 at the bottom of its slot, 16384 at
// the top). Dragging a lever sends the value under the pointer with that
// lever's event; the lever moves when the host reports the new value back.
#include "gauges/throttle.h"

#include "frame/frame.h"
#include "gauges/gauges.h"

constinit StaticImageElement* throttle_background = nullptr;

namespace {

extern SliderElement throttle_lever;
extern SliderElement prop_lever;
extern SliderElement mixture_lever;
ElementHeader* quadrant_children[] = {&throttle_lever.header, nullptr};
ElementHeader* throttle_lever_children[] = {&prop_lever.header, nullptr};
ElementHeader* prop_lever_children[] = {&mixture_lever.header, nullptr};

// The knurled wheel at the right edge is part of the picture only.
StaticImageElement quadrant = {
    .header = {.kind = ELEMENT_STATIC_IMAGE,
               .bitmap_id = 415,
               .position = {0, 0},
               .gauge = &throttle_gauge,
               .children = quadrant_children,
               .failures = nullptr,
               .image_flags = IMG_FLAGS_ROOT},
    .image = nullptr,
};

// A lever rises from its stored position (the bottom of its slot) by value x
// scale pixels: 16384 units span the slot.
constexpr SliderElement lever(uint32_t bitmap_id, Point32 position, Token token, double travel_px,
                              ElementHeader** children) {
  return SliderElement{
      .header = {.kind = ELEMENT_SLIDER,
                 .bitmap_id = bitmap_id,
                 .position = position,
                 .gauge = &throttle_gauge,
                 .children = children,
                 .failures = nullptr,
                 .image_flags = IMG_FLAGS_CHILD},
      .x_var = host_var(TOKEN_NONE),
      .x_scale = 0.0,
      .x_unused = nullptr,
      .y_var = host_var(token),
      .y_scale = -travel_px / kLeverTravel,
      .y_unused = nullptr,
  };
}

SliderElement throttle_lever = lever(420, {94, 170}, TOKEN_THROTTLE_LEVER, 162.0, throttle_lever_children);
SliderElement prop_lever = lever(425, {46, 160}, TOKEN_PROP_LEVER, 160.0, prop_lever_children);
SliderElement mixture_lever = lever(430, {0, 160}, TOKEN_MIXTURE_LEVER, 160.0, nullptr);
static_assert(-162.0 / 16384.0 == -0.0098876953125 && -160.0 / 16384.0 == -0.009765625);

ElementHeader* throttle_elements[] = {&quadrant.header, nullptr};

// Every call jumps the lever to the value under the pointer and sends it,
// changed or not. Until the host has drawn the quadrant there is no height to
// scale by, and nothing is sent.
void drag_lever(const MousePosition* position, double travel_per_height, Event event) {
  if (throttle_background == nullptr || throttle_background->image == nullptr) return;
  const int32_t drawn_height_px = throttle_background->image->height_px;
  if (drawn_height_px <= 0) return;
  host_send_event(event, lever_value(drawn_height_px, travel_per_height, position->y));
}

int32_t GAUGE_CALL mixture_drag(MousePosition* position, uint32_t) {
  drag_lever(position, kMixturePropTravelPerHeight, EVENT_MIXTURE_SET);
  return 0;
}

int32_t GAUGE_CALL prop_drag(MousePosition* position, uint32_t) {
  drag_lever(position, kMixturePropTravelPerHeight, EVENT_PROP_SET);
  return 0;
}

int32_t GAUGE_CALL throttle_drag(MousePosition* position, uint32_t) {
  drag_lever(position, kThrottleTravelPerHeight, EVENT_THROTTLE_SET);
  return 0;
}

// The columns x = 45 and x = 91, and the strip right of x = 151, belong to no
// lever.
MouseRect throttle_mouse[] = {
    mouse_region(0, 0, 0, 0, HELP_NONE),
    mouse_region(0, 0, 173, 243, HELP_NONE),
    mouse_area(0, 25, 45, 185, CURSOR_GRAB, MOUSE_LEFT_DRAG, mixture_drag),
    mouse_area(46, 25, 45, 185, CURSOR_GRAB, MOUSE_LEFT_DRAG, prop_drag),
    mouse_area(92, 25, 60, 185, CURSOR_GRAB, MOUSE_LEFT_DRAG, throttle_drag),
    mouse_end_region(),
    mouse_end_region(),
    mouse_end_list(),
};

void GAUGE_CALL throttle_callback(GaugeHeader* gauge, uint32_t service, uint32_t) {
  if (service != SERVICE_PRE_INSTALL) return;
  throttle_background = reinterpret_cast<StaticImageElement*>(gauge_root(gauge));
}

}  // namespace

constinit GaugeHeader throttle_gauge = gauge_header("Throttle", throttle_elements, throttle_mouse, throttle_callback);
