// Undercarriage indicator in the shipped module: records at their offsets,
// the binding order at pre-install, the lamps one update behind the legs
// and the night blind. The blind and the locked state live on in the loaded
// module: the checks find the blind's state from its image first and leave
// it up, with the lamps hidden as stored.
#include "tests/win32/record_checks.h"

namespace {

constexpr uint32_t kHidden = 0x40000000;
constexpr uint32_t kLampFlags = 0x40000007;
enum Depth : uint32_t { BLIND = 1, DIM_UP = 2, BRIGHT_UP = 3, DIM_DOWN = 4, BRIGHT_DOWN = 5 };

struct Gear {
  uint8_t* header;

  // One frame as the host runs it: service 6, then the blind icon's update.
  double frame() {
    call_gauge(header, 6);
    return call_element(chain_element(header, BLIND), off::kIconCallback);
  }
  int32_t click_blind() { return click_area(mouse_entry(header, 2)); }
  void legs(double leg_333, double leg_334) {
    g_token_values[333] = leg_333;
    g_token_values[334] = leg_334;
  }
  // The depth of the one lamp that shows, or 0 when none or several do.
  uint32_t shown() {
    uint32_t found = 0, count = 0;
    for (uint32_t depth = DIM_UP; depth <= BRIGHT_DOWN; ++depth) {
      if ((u32(chain_element(header, depth), off::kFlags) & kHidden) == 0) {
        found = depth;
        ++count;
      }
    }
    return count == 1 ? found : 0;
  }
  void hide_lamps() {
    for (uint32_t depth = DIM_UP; depth <= BRIGHT_DOWN; ++depth)
      put_u32(chain_element(header, depth), off::kFlags, kLampFlags);
  }
  // The blind up, whatever an earlier check left.
  void blind_up() {
    if (call_element(chain_element(header, BLIND), off::kIconCallback) != 0) click_blind();
  }
};

}  // namespace

CHECK_GROUP(gear_indicator_records) {
  uint8_t* h = gauge_by_name(g_valdane, "Gear_Indicator");
  if (!h) return;
  uint8_t* housing = root_of(h);
  const uint8_t* failures = ptr(housing, off::kFailures);
  check_failures(failures, {{20, 1}}, "Gear_Indicator");
  check_element(housing, {0, 280, 0, 0, 0, 0, 0x4001}, h, failures, true, "Gear_Indicator housing");
  check_element(chain_element(h, BLIND), {4, 305, 0, 0, 0, 0, 0x4003}, h, failures, true, "Gear_Indicator blind");
  const uint32_t lamp_bitmaps[] = {300, 295, 290, 285};
  for (uint32_t depth = BLIND; depth <= BRIGHT_DOWN; ++depth) {
    uint8_t* icon = chain_element(h, depth);
    const std::string what = "Gear_Indicator depth " + std::to_string(depth);
    if (depth > BLIND)
      check_element(icon, {4, lamp_bitmaps[depth - DIM_UP], 13, 19, 0, 0, kLampFlags}, h, failures, depth < BRIGHT_DOWN,
                    what);
    check_eq(u32(icon, off::kIconVar), 0, what + " has no variable");
    check_eq(u32(icon, off::kIconMode), 0, what + " mode");
    check_eq(u32(icon, off::kIconImageCount), depth == BLIND ? 2 : 1, what + " images");
    check_eq(u32(icon, off::kIconCallback) != 0, depth == BLIND, what + " callback");
  }
  check(u32(h, off::kHeaderCallback) != default_gauge_callback_address(), "Gear_Indicator gauge callback");
  check_mouse_list(h,
                   {
                       region_row(0, 0, 0, 0),
                       region_row(0, 0, 79, 102),
                       {2, 0, 0, 79, 102, 5, 0, 0x20000000, 0, true},
                       end_region_row(),
                       end_region_row(),
                       end_list_row(),
                   },
                   "Gear_Indicator");
}

CHECK_GROUP(gear_indicator_callbacks) {
  uint8_t* h = gauge_by_name(g_valdane, "Gear_Indicator");
  if (!h) return;
  Gear gear{h};

  // Pre-install binds 334 then 333 and touches no lamp.
  call_gauge(h, 2);
  const std::vector<Call> binds = calls_of(kInitVar);
  check(g_calls.size() == 2 && binds.size() == 2 && binds[0].a == 334 && binds[1].a == 333,
        "pre-install binds 334 then 333");
  g_calls.clear();
  call_gauge(h, 4);
  check(g_calls.empty() && gear.shown() == 0, "service 4 does nothing");

  gear.blind_up();
  gear.legs(0, 0);
  gear.frame();  // the blind's update now sees the legs up

  // Down and locked shows one update after the blind's update sees it.
  gear.legs(16383, 16383);
  g_calls.clear();
  check_near(gear.frame(), 0, 0, "blind up");
  check_eq(gear.shown(), BRIGHT_UP, "first update after the legs lock: still UP");
  check(g_calls.size() == 2 && g_calls[0].a == 333 && g_calls[1].a == 334, "the blind reads 333 then 334");
  gear.frame();
  check_eq(gear.shown(), BRIGHT_DOWN, "second update: DOWN");

  gear.legs(16383, 16372);
  gear.frame();
  check_eq(gear.shown(), BRIGHT_DOWN, "16372 is seen one update late");
  gear.frame();
  check_eq(gear.shown(), BRIGHT_UP, "16372 is not down and locked");
  gear.legs(16372.5, 16372.5);
  gear.frame();
  gear.frame();
  check_eq(gear.shown(), BRIGHT_DOWN, "both just above 16372 lock");

  // The blind switches bright to dim at the next update, and back.
  g_calls.clear();
  check_eq(gear.click_blind(), 0, "blind click returns 0");
  check(g_calls.empty(), "the blind click sends nothing");
  check_eq(gear.shown(), BRIGHT_DOWN, "nothing changes before the update");
  check_near(gear.frame(), 1, 0, "blind down");
  check_eq(gear.shown(), DIM_DOWN, "night: dim DOWN");
  gear.legs(0, 0);
  gear.frame();
  gear.frame();
  check_eq(gear.shown(), DIM_UP, "night: dim UP");
  gear.click_blind();
  check_near(gear.frame(), 0, 0, "blind up again");
  check_eq(gear.shown(), BRIGHT_UP, "day: bright UP");
  check_eq(u32(chain_element(h, BLIND), off::kFlags), 0x4003, "the blind's flags are never touched");

  gear.hide_lamps();
}
