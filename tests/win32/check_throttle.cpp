// Throttle quadrant in the shipped module: records at their offsets, the
// pre-install that keeps the quadrant, and the lever drags with the drawn
// height read from a host image record that the checks supply. The kept
// quadrant lives on in the loaded module; the checks put the quadrant's image
// pointer back to null.
#include <cstdint>

#include "tests/win32/record_checks.h"

namespace {

// The values index kLeverArea and kLeverEvent, so their order must match both tables. LEVER_COUNT
// is the array size and the loop bound, not a lever.
enum Lever { MIXTURE, PROP, THROTTLE, LEVER_COUNT };
// Indexes into the mouse list, where two region rows come first: entries 2, 3 and 4 are the drag
// boxes at x 0, 46 and 92 that throttle_records checks.
const uint32_t kLeverArea[LEVER_COUNT] = {2, 3, 4};
const uint32_t kLeverEvent[LEVER_COUNT] = {65919, 65923, 65820};

// The host's record of the drawn quadrant: only the height at byte 8 is read.
struct FakeImage {
  // These two words are padding that puts height_px at byte 8; changing their size moves the field
  // away from where the module reads it.
  uint32_t host[2] = {};
  int32_t height_px = 243;
};

// One drag call with the pointer at y: the values sent, each checked to carry
// the lever's event.
std::vector<uint32_t> drag(uint8_t* header, Lever lever, int32_t y) {
  // Clearing the log first means the returned values come from this one call, so a caller
  // comparing with a one-element vector also proves that exactly one event was sent.
  g_calls.clear();
  int32_t position[2] = {5, y};
  uint8_t* area = mouse_entry(header, kLeverArea[lever]);
  const int32_t result = reinterpret_cast<MouseHandlerFn>(ptr(area, off::kMouseHandler))(position, 0x00800000);
  check_eq(result, 0, "drag returns 0");
  std::vector<uint32_t> sent;
  for (const Call& c : g_calls) {
    check(c.entry == kSendEvent && c.a == kLeverEvent[lever], "a drag only sends its lever's event");
    sent.push_back(c.b);
  }
  return sent;
}

}  // namespace

CHECK_GROUP(throttle_records) {
  uint8_t* h = gauge_by_name(g_valdane, "Throttle");
  if (!h) return;
  uint8_t* quadrant = root_of(h);
  check_element(quadrant, {0, 415, 0, 0, 0, 0, 0x4001}, h, nullptr, true, "Throttle quadrant");
  struct Slider {
    uint32_t bitmap;
    int32_t x, y;
    uint32_t token;
    double scale;
  };
  const Slider sliders[] = {
      {420, 94, 170, 128, -0.0098876953125}, {425, 46, 160, 129, -0.009765625}, {430, 0, 160, 130, -0.009765625}};
  // Depth 0 is the quadrant, so the levers start at depth 1 and take row depth - 1. The chain runs
  // throttle, propeller, mixture, the reverse of the mouse boxes, and the last lever must have no
  // child.
  for (uint32_t depth = 1; depth <= 3; ++depth) {
    const Slider& s = sliders[depth - 1];
    const std::string what = "Throttle lever " + std::to_string(depth);
    uint8_t* slider = chain_element(h, depth);
    check_element(slider, {3, s.bitmap, s.x, s.y, 0, 0, 0x4003}, h, nullptr, depth < 3, what);
    check_eq(u32(slider, off::kSliderXVar), 0, what + " no x variable");
    check_near(f64(slider, off::kSliderXScale), 0, 0, what + " x scale");
    check_eq(u32(slider, off::kSliderXUnused), 0, what + " x field null");
    check_eq(u32(slider, off::kSliderYVar), s.token, what + " y token");
    check_near(f64(slider, off::kSliderYScale), s.scale, 0, what + " y scale");
    check_eq(u32(slider, off::kSliderYUnused), 0, what + " y field null");
  }
  check(u32(h, off::kHeaderCallback) != default_gauge_callback_address(), "Throttle gauge callback");
  check_mouse_list(h,
                   {
                       region_row(0, 0, 0, 0),
                       region_row(0, 0, 173, 243),
                       {2, 0, 25, 45, 185, 6, 0, 0x00800000, 0, true},
                       {2, 46, 25, 45, 185, 6, 0, 0x00800000, 0, true},
                       {2, 92, 25, 60, 185, 6, 0, 0x00800000, 0, true},
                       end_region_row(),
                       end_region_row(),
                       end_list_row(),
                   },
                   "Throttle");
}

CHECK_GROUP(throttle_drags) {
  uint8_t* h = gauge_by_name(g_valdane, "Throttle");
  if (!h) return;
  uint8_t* quadrant = root_of(h);
  // The module holds a raw pointer to this local record, so the pointer must be null again before
  // the group returns.
  FakeImage image;
  put_u32(quadrant, off::kStaticImage, reinterpret_cast<uint32_t>(&image));
  g_calls.clear();
  // Code 2 is left out of this loop and sent last, so the drags below follow it directly. The
  // empty log then covers all eight codes.
  for (uint32_t code : {0u, 1u, 3u, 4u, 5u, 6u, 7u}) call_gauge(h, code);
  call_gauge(h, 2);
  check(g_calls.empty(), "the throttle callback calls no host operation");

  // At the design size.
  struct Row {
    int32_t y;
    uint32_t mixture_or_prop, throttle;
  };
  // The values stop at 16383 and 0 instead of running past them. Mixture and propeller reach 0 at
  // y 159, the throttle only at y 162; at y 0 the throttle is already at 16383 while the others
  // give 16282.
  const Row rows[] = {{-5, 16383, 16383}, {0, 16282, 16383}, {1, 16180, 16282}, {10, 15258, 15371},
                      {80, 8090, 8292},   {150, 921, 1213},  {158, 102, 404},   {159, 0, 303},
                      {161, 0, 101},      {162, 0, 0},       {185, 0, 0}};
  for (const Row& r : rows) {
    const std::string at = " at y " + std::to_string(r.y);
    check(drag(h, MIXTURE, r.y) == std::vector<uint32_t>{r.mixture_or_prop}, "mixture" + at);
    check(drag(h, PROP, r.y) == std::vector<uint32_t>{r.mixture_or_prop}, "propeller" + at);
    check(drag(h, THROTTLE, r.y) == std::vector<uint32_t>{r.throttle}, "throttle" + at);
  }

  // Positions and heights beyond 32-bit products: the sound value.
  struct Extreme {
    int32_t height, y;
    uint32_t mixture_or_prop, throttle;
  };
  // The last row doubles both height and pointer position: the throttle gives 8292 at 160 of 486,
  // as at 80 of 243, while mixture and propeller give 8141 instead of 8090.
  const Extreme extremes[] = {
      {243, INT32_MIN, 16383, 16383}, {243, INT32_MAX, 0, 0},       {243, -1000000, 16383, 16383},
      {243, 1000000, 0, 0},           {INT32_MAX, 0, 16383, 16383}, {INT32_MAX, INT32_MIN, 16383, 16383},
      {INT32_MAX, INT32_MAX, 0, 0},   {1000000, 658400, 0, 203},    {486, 160, 8141, 8292}};
  for (const Extreme& e : extremes) {
    image.height_px = e.height;
    const std::string at = " at height " + std::to_string(e.height) + ", y " + std::to_string(e.y);
    check(drag(h, MIXTURE, e.y) == std::vector<uint32_t>{e.mixture_or_prop}, "mixture" + at);
    check(drag(h, PROP, e.y) == std::vector<uint32_t>{e.mixture_or_prop}, "propeller" + at);
    check(drag(h, THROTTLE, e.y) == std::vector<uint32_t>{e.throttle}, "throttle" + at);
  }

  // Nothing to scale by: nothing sent.
  for (int32_t height : {0, -1, INT32_MIN}) {
    // At height 243 the same y of 10 sends an event for each lever, so the empty result here comes
    // from the height alone.
    image.height_px = height;
    for (int lever = 0; lever < LEVER_COUNT; ++lever)
      check(drag(h, static_cast<Lever>(lever), 10).empty(), "no event at height " + std::to_string(height));
  }
  // A usable height is put back first, so that the null pointer is the sole reason for sending
  // nothing in the next loop.
  image.height_px = 243;
  put_u32(quadrant, off::kStaticImage, 0);
  for (int lever = 0; lever < LEVER_COUNT; ++lever)
    check(drag(h, static_cast<Lever>(lever), 10).empty(), "no event without an image record");

  // Attaching the record again after calls that found none shows that the module keeps neither the
  // earlier pointer nor the earlier refusal.
  put_u32(quadrant, off::kStaticImage, reinterpret_cast<uint32_t>(&image));
  check(drag(h, THROTTLE, 80) == std::vector<uint32_t>{8292}, "the image record is read on every call");
  put_u32(quadrant, off::kStaticImage, 0);
}
