// Magneto and starter switches in the shipped module: records at their
// offsets, the starter's cover and button through its handlers, and its
// look-up of the simulator's main window with the real FindWindowA. The
// cover and the look-up result live on in the loaded module: the checks
// close the cover through the engine state first, and leave it closed with
// no main window found.
#include "tests/win32/record_checks.h"

namespace {

// The look-up is by class and title together, so the window created below must carry both strings
// exactly.
constexpr const char* kMainWindowClass = "MSCFSMAIN";
constexpr const char* kMainWindowTitle = "Microsoft Combat Flight Simulator";

// Works the starter through its own records: the cover icon's callback, mouse entries 2 and 3, and
// the gauge callback. The entry numbers follow the row order checked in start_switch_records.
struct Starter {
  uint8_t* header;

  uint8_t* cover() { return chain_element(header, 1); }
  // Returns 0 for closed and 1 for open. It is also an update, so with token 406 at 1 the call
  // itself closes an open cover.
  double update_cover() { return call_element(cover(), off::kIconCallback); }
  int32_t click_cover() { return click_area(mouse_entry(header, 2)); }
  int32_t press_button() { return click_area(mouse_entry(header, 3)); }
  void pre_initialise() { call_gauge(header, 4); }

  // Closed whatever it was: a running engine drops it at the next update.
  void close_cover() {
    g_token_values[406] = 1;
    update_cover();
    // Back to 0, because a click on the cover does nothing while the engine counts as running.
    g_token_values[406] = 0;
  }
  void open_cover() {
    // A click moves the cover from where it stands, so it is closed first to make sure that the
    // click opens it. This also leaves token 406 at 0.
    close_cover();
    click_cover();
  }

  // The start events sent since the last clear, as (event, value).
  static std::vector<std::pair<uint32_t, uint32_t>> sent() {
    // Other recorded calls are left out and the order is kept, so comparing the result with an
    // expected list also catches an extra or a missing event.
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const Call& c : calls_of(kSendEvent)) out.push_back({c.a, c.b});
    return out;
  }
};

using Sent = std::vector<std::pair<uint32_t, uint32_t>>;
const Sent kFallback = {{66300, 0}};
const Sent kStart = {{65932, 4}};

// The window exists only to be found, so every message gets the default handling.
LRESULT CALLBACK main_window_proc(HWND window, UINT message, WPARAM w, LPARAM l) {
  return DefWindowProcA(window, message, w, l);
}

}  // namespace

CHECK_GROUP(start_switch_records) {
  const FailureRows electrical = {{20, 1}};
  uint8_t* magneto = gauge_by_name(g_valdane, "Magneto_Switch");
  if (magneto) {
    uint8_t* plate = root_of(magneto);
    const uint8_t* failures = ptr(plate, off::kFailures);
    check_failures(failures, electrical, "Magneto_Switch");
    check_element(plate, {0, 310, 0, 0, 0, 0, 0x4001}, magneto, failures, true, "Magneto_Switch plate");
    struct Switch {
      int32_t x;
      uint32_t token;
    };
    // The chain starts with the right-hand icon, at x 45, and the left one follows; the array is
    // indexed by depth - 1.
    const Switch switches[] = {{45, 400}, {0, 399}};
    for (uint32_t depth = 1; depth <= 2; ++depth) {
      const std::string what = "Magneto_Switch icon " + std::to_string(depth);
      uint8_t* icon = chain_element(magneto, depth);
      check_element(icon, {4, 315, switches[depth - 1].x, 0, 0, 0, 0x4003}, magneto, failures, depth == 1, what);
      check_eq(u32(icon, off::kIconVar), switches[depth - 1].token, what + " token");
      check_eq(u32(icon, off::kIconMode), 0, what + " mode");
      check_eq(u32(icon, off::kIconImageCount), 2, what + " images");
      // These icons follow their token without a callback. The starter's cover is the reverse: no
      // variable, but a callback.
      check_eq(u32(icon, off::kIconCallback), 0, what + " no callback");
    }
    check_eq(u32(magneto, off::kHeaderCallback), default_gauge_callback_address(), "Magneto_Switch gauge callback");
    // The two areas, each 45 wide, split the 90-wide region into halves. They name an event and
    // have no handler, while the starter's areas have a handler and no event.
    check_mouse_list(magneto,
                     {
                         region_row(0, 0, 0, 0),
                         region_row(0, 0, 90, 138),
                         {2, 0, 0, 45, 138, 5, 0, 0x20000000, 65929, false},
                         {2, 45, 0, 45, 138, 5, 0, 0x20000000, 65928, false},
                         end_region_row(),
                         end_region_row(),
                         end_list_row(),
                     },
                     "Magneto_Switch");
  }

  uint8_t* starter = gauge_by_name(g_valdane, "Starter_Switch");
  if (starter) {
    uint8_t* button = root_of(starter);
    const uint8_t* failures = ptr(button, off::kFailures);
    check_failures(failures, electrical, "Starter_Switch");
    check_element(button, {0, 365, 0, 0, 0, 0, 0x4001}, starter, failures, true, "Starter_Switch button");
    uint8_t* cover = chain_element(starter, 1);
    check_element(cover, {4, 370, 0, 0, 0, 0, 0x4003}, starter, failures, false, "Starter_Switch cover");
    check_eq(u32(cover, off::kIconVar), 0, "cover has no variable");
    check_eq(u32(cover, off::kIconMode), 0, "cover mode");
    check_eq(u32(cover, off::kIconImageCount), 2, "cover images");
    check(u32(cover, off::kIconCallback) != 0, "cover callback");
    check(u32(starter, off::kHeaderCallback) != default_gauge_callback_address(), "Starter_Switch gauge callback");
    // The cover's area is the third row and the button's the fourth, which is why click_cover and
    // press_button use entries 2 and 3.
    check_mouse_list(starter,
                     {
                         region_row(0, 0, 0, 0),
                         region_row(0, 0, 90, 138),
                         {2, 0, 0, 75, 30, 1, 0, 0x20000000, 0, true},
                         {2, 0, 31, 75, 60, 5, 0, 0x20200000, 0, true},
                         end_region_row(),
                         end_region_row(),
                         end_list_row(),
                     },
                     "Starter_Switch");
  }
}

CHECK_GROUP(starter_cover_and_button) {
  uint8_t* header = gauge_by_name(g_valdane, "Starter_Switch");
  if (!header) return;
  Starter s{header};

  // The cover: clicks move it only with the engine at exactly 0, an update
  // closes it only with the engine at exactly 1.
  s.close_cover();
  check_near(s.update_cover(), 0, 0, "cover closed");
  check_eq(s.click_cover(), 0, "cover click returns 0");
  check_near(s.update_cover(), 1, 0, "a click with the engine stopped opens the cover");
  // A value between 0 and 1 meets neither exact test, so both the update and the click must leave
  // the cover open.
  g_token_values[406] = 0.5;
  check_near(s.update_cover(), 1, 0, "406 at 0.5 does not close it");
  s.click_cover();
  check_near(s.update_cover(), 1, 0, "nor does a click move it");
  g_token_values[406] = 1;
  s.click_cover();
  check_near(s.update_cover(), 0, 0, "the running engine closes it");
  s.click_cover();
  check_near(s.update_cover(), 0, 0, "and a click cannot open it");
  g_token_values[406] = 0;
  check_near(s.update_cover(), 0, 0, "it stays closed when the engine stops");

  // The button sends only with the cover open.
  g_calls.clear();
  check_eq(s.press_button(), 0, "press returns 0");
  check(g_calls.empty(), "a press with the cover closed calls nothing");
  s.click_cover();
  g_calls.clear();
  s.press_button();
  s.press_button();
  // Only the number is checked, since which event goes out depends on the last window look-up, and
  // this group makes none.
  check(Starter::sent().size() == 2, "each repeat of a held button sends");
  s.close_cover();
}

// With the real FindWindowA: no main window at pre-initialise, the fallback
// start; a top-level window of the simulator's class and title created, and
// pre-initialise again, the start proper.
CHECK_GROUP(starter_main_window) {
  uint8_t* header = gauge_by_name(g_valdane, "Starter_Switch");
  if (!header) return;
  Starter s{header};
  // FindWindowA searches the top-level windows of the whole desktop, so this fails if the
  // simulator is running on the same machine.
  check(FindWindowA(kMainWindowClass, kMainWindowTitle) == nullptr, "no main window before the check");

  // The look-up happens here and its result is kept, so this must come before the press.
  s.pre_initialise();
  s.open_cover();
  g_calls.clear();
  s.press_button();
  check(Starter::sent() == kFallback, "without the main window the button sends 66300 with 0");

  WNDCLASSA window_class = {};
  window_class.lpfnWndProc = main_window_proc;
  window_class.hInstance = GetModuleHandleA(nullptr);
  window_class.lpszClassName = kMainWindowClass;
  check(RegisterClassA(&window_class) != 0, "main window class registered");
  // Without a parent the window is top-level, the only kind FindWindowA searches. It is never
  // shown, and need not be, as hidden windows are found too.
  HWND window = CreateWindowExA(0, kMainWindowClass, kMainWindowTitle, WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                nullptr, window_class.hInstance, nullptr);
  check(window != nullptr, "main window created");

  g_calls.clear();
  s.press_button();
  check(Starter::sent() == kFallback, "the window counts only from the next pre-initialise");
  for (uint32_t code : {2u, 6u}) call_gauge(header, code);
  g_calls.clear();
  s.press_button();
  check(Starter::sent() == kFallback, "services 2 and 6 do not look");

  s.pre_initialise();
  g_calls.clear();
  s.press_button();
  s.press_button();
  check(Starter::sent() == Sent({{65932, 4}, {65932, 4}}), "with the main window the button sends 65932 with 4");
  // The cover is still open, because only an update reacts to the engine. The press before
  // update_cover therefore sends, and the one after it does not.
  g_token_values[406] = 1;
  g_calls.clear();
  s.press_button();
  check(Starter::sent() == kStart, "the button does not look at the engine");
  check_near(s.update_cover(), 0, 0, "the update closes the cover");
  g_calls.clear();
  s.press_button();
  check(Starter::sent().empty(), "then nothing is sent");
  g_token_values[406] = 0;

  // The window goes first, since a class cannot be unregistered while a window of it exists.
  if (window != nullptr) DestroyWindow(window);
  UnregisterClassA(kMainWindowClass, window_class.hInstance);
  // Looks again so that the module forgets the window; without this it would go on sending 65932
  // in later groups.
  s.pre_initialise();
  s.open_cover();
  g_calls.clear();
  s.press_button();
  check(Starter::sent() == kFallback, "the window gone, the next pre-initialise falls back");
  s.close_cover();
  g_token_values[406] = 0;
}
