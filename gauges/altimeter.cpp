// Altimeter: three pointers (one turn per 100,000, 10,000 and 1,000 ft) over
// four millibar drums, and a knob that moves the pressure setting one
// millibar per click. The gauge owns the setting and sends it to the host
// before every frame, so the host's setting always follows the knob.
#include "gauges/altimeter.h"

#include "frame/frame.h"
#include "gauges/gauges.h"

constinit int32_t altimeter_setting = kAltimeterSettingInitial;

namespace {

// Shared by all eight elements.
FailureEntry altimeter_failures[] = {
    failure(FAILURE_ALTIMETER, FAILURE_ACTION_1),
    failure(FAILURE_PITOT_STATIC, FAILURE_ACTION_1),
    failure_end(),
};

// Drawn face first, then the drums right to left, then the pointers.
extern MovingImageElement altimeter_units_drum;
extern MovingImageElement altimeter_tens_drum;
extern MovingImageElement altimeter_hundreds_drum;
extern MovingImageElement altimeter_thousands_drum;
extern NeedleElement altimeter_short_pointer;
extern NeedleElement altimeter_broad_pointer;
extern NeedleElement altimeter_long_pointer;

ElementHeader* altimeter_face_children[] = {&altimeter_units_drum.header, nullptr};
ElementHeader* altimeter_units_children[] = {&altimeter_tens_drum.header, nullptr};
ElementHeader* altimeter_tens_children[] = {&altimeter_hundreds_drum.header, nullptr};
ElementHeader* altimeter_hundreds_children[] = {&altimeter_thousands_drum.header, nullptr};
ElementHeader* altimeter_thousands_children[] = {&altimeter_short_pointer.header, nullptr};
ElementHeader* altimeter_short_children[] = {&altimeter_broad_pointer.header, nullptr};
ElementHeader* altimeter_broad_children[] = {&altimeter_long_pointer.header, nullptr};

StaticImageElement altimeter_face = {
    .header = {.kind = ELEMENT_STATIC_IMAGE,
               .bitmap_id = 100,
               .position = {0, 0},
               .gauge = &altimeter_gauge,
               .children = altimeter_face_children,
               .failures = altimeter_failures,
               .image_flags = IMG_FLAGS_ROOT},
};

// The drums: one strip (bitmap 120, digits 0 to 9 and 0 again) behind a
// one-digit window (121), moved only in y over the host's 0 to 100.
constexpr uint32_t kDrumBitmap = 120;
constexpr int32_t kDrumTop = 214;

constexpr MovingImageElement altimeter_drum(int32_t x, ElementHeader** children, MovingImageCallback callback) {
  return MovingImageElement{
      .header = {.kind = ELEMENT_MOVING_IMAGE,
                 .bitmap_id = kDrumBitmap,
                 .position = {x, kDrumTop},
                 .gauge = &altimeter_gauge,
                 .children = children,
                 .failures = altimeter_failures,
                 .image_flags = IMG_FLAGS_CHILD},
      .x_var = host_var(TOKEN_NONE),
      .x_min = 0.0,
      .x_max = 0.0,
      .y_var = host_var(TOKEN_KOHLSMAN),
      .y_min = 0.0,
      .y_max = 100.0,
      .x_callback = nullptr,
      .y_callback = callback,
  };
}

double GAUGE_CALL altimeter_units_callback(MovingImageElement* drum) {
  return altimeter_drums(drum->y_var.value).units;
}

constinit MovingImageElement altimeter_units_drum =
    altimeter_drum(159, altimeter_units_children, altimeter_units_callback);

double GAUGE_CALL altimeter_tens_callback(MovingImageElement* drum) { return altimeter_drums(drum->y_var.value).tens; }

constinit MovingImageElement altimeter_tens_drum =
    altimeter_drum(140, altimeter_tens_children, altimeter_tens_callback);

double GAUGE_CALL altimeter_hundreds_callback(MovingImageElement* drum) {
  return altimeter_drums(drum->y_var.value).hundreds;
}

constinit MovingImageElement altimeter_hundreds_drum =
    altimeter_drum(121, altimeter_hundreds_children, altimeter_hundreds_callback);

double GAUGE_CALL altimeter_thousands_callback(MovingImageElement* drum) {
  return altimeter_drums(drum->y_var.value).thousands;
}

constinit MovingImageElement altimeter_thousands_drum =
    altimeter_drum(102, altimeter_thousands_children, altimeter_thousands_callback);

// The pointers all pivot at the dial centre on the altitude.
constexpr NeedleElement altimeter_pointer(uint32_t bitmap, Point32 offset, ElementHeader** children,
                                          NeedleCallback callback) {
  return NeedleElement{
      .header = {.kind = ELEMENT_NEEDLE,
                 .bitmap_id = bitmap,
                 .position = {139, 139},
                 .offset = offset,
                 .gauge = &altimeter_gauge,
                 .children = children,
                 .failures = altimeter_failures,
                 .image_flags = IMG_FLAGS_CHILD},
      .var = host_var(TOKEN_ALTITUDE),
      .calibration = nullptr,
      .calibration_count = 0,
      .max_deg_per_tick = 0,
      .callback = callback,
  };
}

double GAUGE_CALL altimeter_short_callback(NeedleElement* pointer) {
  return altimeter_pointer_deg(pointer->var.value, kAltimeterShortDegPerFt);
}

constinit NeedleElement altimeter_short_pointer =
    altimeter_pointer(105, {25, 12}, altimeter_short_children, altimeter_short_callback);

double GAUGE_CALL altimeter_broad_callback(NeedleElement* pointer) {
  return altimeter_pointer_deg(pointer->var.value, kAltimeterBroadDegPerFt);
}

constinit NeedleElement altimeter_broad_pointer =
    altimeter_pointer(110, {35, 17}, altimeter_broad_children, altimeter_broad_callback);

double GAUGE_CALL altimeter_long_callback(NeedleElement* pointer) {
  return altimeter_pointer_deg(pointer->var.value, kAltimeterLongDegPerFt);
}

constinit NeedleElement altimeter_long_pointer = altimeter_pointer(115, {54, 8}, nullptr, altimeter_long_callback);

ElementHeader* altimeter_elements[] = {&altimeter_face.header, nullptr};

// The knob only changes the setting; the next frame sends it.
int32_t GAUGE_CALL altimeter_knob_down(MousePosition*, uint32_t) {
  altimeter_setting = altimeter_setting_down(altimeter_setting);
  return 0;
}

int32_t GAUGE_CALL altimeter_knob_up(MousePosition*, uint32_t) {
  altimeter_setting = altimeter_setting_up(altimeter_setting);
  return 0;
}

MouseRect altimeter_mouse[] = {
    mouse_region(0, 0, 0, 0, HELP_ALTIMETER),
    mouse_region(121, 278, 36, 36, HELP_ALTIMETER_KNOB),
    mouse_area(0, 0, 18, 36, CURSOR_DOWN, MOUSE_LEFT_CLICK | MOUSE_REPEAT, altimeter_knob_down),
    mouse_area(18, 0, 18, 36, CURSOR_UP, MOUSE_LEFT_CLICK | MOUSE_REPEAT, altimeter_knob_up),
    mouse_end_region(),
    mouse_end_region(),
    mouse_end_list(),
};

// Before every frame the host is brought back to the knob's setting,
// whatever else changed it in between.
void GAUGE_CALL altimeter_callback(GaugeHeader*, uint32_t service, uint32_t) {
  if (service == SERVICE_PRE_UPDATE) host_send_event(EVENT_KOHLSMAN_SET, static_cast<uint32_t>(altimeter_setting));
}

}  // namespace

constinit GaugeHeader altimeter_gauge =
    gauge_header("Altimeter", altimeter_elements, altimeter_mouse, altimeter_callback);
