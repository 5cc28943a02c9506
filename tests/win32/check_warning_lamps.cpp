// Warning lamps in the shipped module: records at their offsets, and each
// gauge callback run at service 6 against the host's values, read back from
// the lit lens's hidden bit. Every service 6 decides afresh, so the checks
// need no reset; they leave all three lenses hidden, as stored.
#include <limits>

#include "tests/win32/record_checks.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr uint32_t kHidden = 0x40000000;
constexpr uint32_t kLampFlags = 0x40000007;

uint8_t* lens_of(uint8_t* gauge) { return chain_element(gauge, 1); }
bool lit(uint8_t* gauge) { return (u32(lens_of(gauge), off::kFlags) & kHidden) == 0; }

// One service 6, from a shown and from a hidden lens: the lamp must come out
// the same both times, with only the hidden bit changed and the variables
// read in order.
void expect_lamp(uint8_t* gauge, bool expected_lit, const std::vector<uint32_t>& reads, const std::string& what) {
  for (uint32_t before : {kLampFlags, kLampFlags & ~kHidden}) {
    put_u32(lens_of(gauge), off::kFlags, before);
    g_calls.clear();
    call_gauge(gauge, 6);
    check_eq(u32(lens_of(gauge), off::kFlags), expected_lit ? (kLampFlags & ~kHidden) : kLampFlags, what);
    bool calls_ok = g_calls.size() == reads.size();
    for (size_t i = 0; calls_ok && i < reads.size(); ++i)
      calls_ok = g_calls[i].entry == kReadVar && g_calls[i].a == reads[i];
    check(calls_ok, what + ": reads its variables in order and nothing else");
  }
  check_eq(u32(root_of(gauge), off::kFlags), 0x4001, what + ": housing untouched");
}

}  // namespace

CHECK_GROUP(warning_lamp_records) {
  struct Lamp {
    const char* gauge;
    uint32_t housing, lens;
  };
  for (const Lamp& l : {Lamp{"Fuel_Pressure_Warning", 355, 360}, Lamp{"Generator_Warning", 355, 360},
                        Lamp{"Start_Isolate", 375, 380}}) {
    uint8_t* h = gauge_by_name(g_valdane, l.gauge);
    if (!h) continue;
    const std::string g = l.gauge;
    uint8_t* housing = root_of(h);
    const uint8_t* failures = ptr(housing, off::kFailures);
    check_failures(failures, {{20, 1}}, g);
    check_element(housing, {0, l.housing, 0, 0, 0, 0, 0x4001}, h, failures, true, g + " housing");
    uint8_t* lens = lens_of(h);
    // Hidden as stored: the callback checks leave every lens as they found it.
    check_element(lens, {4, l.lens, 13, 13, 0, 0, kLampFlags}, h, failures, false, g + " lens");
    check_eq(u32(lens, off::kIconVar), 0, g + " lens has no variable");
    check_eq(u32(lens, off::kIconMode), 0, g + " lens icon mode");
    check_eq(u32(lens, off::kIconImageCount), 1, g + " lens images");
    check_eq(u32(lens, off::kIconCallback), 0, g + " lens has no callback");
    check(u32(h, off::kHeaderCallback) != default_gauge_callback_address(), g + " has its own gauge callback");
    check_mouse_list(h, {region_row(0, 0, 0, 0), end_region_row(), end_list_row()}, g);
  }
}

CHECK_GROUP(warning_lamp_callbacks) {
  uint8_t* fuel = gauge_by_name(g_valdane, "Fuel_Pressure_Warning");
  uint8_t* generator = gauge_by_name(g_valdane, "Generator_Warning");
  uint8_t* isolate = gauge_by_name(g_valdane, "Start_Isolate");
  if (!fuel || !generator || !isolate) return;

  // Services other than 6 read nothing and change nothing.
  g_token_values[406] = 0;
  g_token_values[352] = -1;
  for (uint8_t* h : {fuel, generator, isolate}) {
    put_u32(lens_of(h), off::kFlags, kLampFlags);
    for (uint32_t code : {0u, 1u, 2u, 3u, 4u, 5u, 7u, 8u}) call_gauge(h, code);
    check(!lit(h), "services other than 6 leave the lens hidden");
  }
  check(g_calls.empty(), "services other than 6 read nothing");

  struct Case {
    double engine, pressure;
    bool lit;
  };
  const Case fuel_cases[] = {{1, 1049.9, true}, {1, 1050, false}, {1, 0, true},     {0, 0, false},
                             {0, 2000, false},  {0.5, 0, false},  {kNaN, 0, false}, {1, kNaN, false}};
  for (const Case& c : fuel_cases) {
    g_token_values[406] = c.engine;
    g_token_values[425] = c.pressure;
    expect_lamp(fuel, c.lit, {406, 425},
                "fuel pressure lamp, 406 = " + std::to_string(c.engine) + ", 425 = " + std::to_string(c.pressure));
  }

  struct GeneratorCase {
    double current, warning;
    bool lit;
  };
  const GeneratorCase generator_cases[] = {{-0.001, 0, true}, {0, 0, false}, {0, 0.001, true},
                                           {1, -1, false},    {-1, 1, true}, {kNaN, kNaN, false}};
  for (const GeneratorCase& c : generator_cases) {
    g_token_values[352] = c.current;
    g_token_values[405] = c.warning;
    expect_lamp(generator, c.lit, {352, 405},
                "generator lamp, 352 = " + std::to_string(c.current) + ", 405 = " + std::to_string(c.warning));
  }

  for (auto [engine, expected] : {std::pair{0.0, true}, {1.0, false}, {0.5, false}, {0.001, false}, {kNaN, false}}) {
    g_token_values[406] = engine;
    expect_lamp(isolate, expected, {406}, "start isolate lamp, 406 = " + std::to_string(engine));
  }

  // The lamps act on the chain of the header they are handed.
  uint8_t lens[136] = {};
  put_u32(lens, off::kFlags, kLampFlags);
  uint32_t housing_children[2] = {reinterpret_cast<uint32_t>(lens), 0};
  uint8_t housing[96] = {};
  put_u32(housing, off::kChildren, reinterpret_cast<uint32_t>(housing_children));
  uint32_t elements[2] = {reinterpret_cast<uint32_t>(housing), 0};
  uint8_t placed[116];
  std::memcpy(placed, isolate, sizeof placed);
  put_u32(placed, off::kHeaderElements, reinterpret_cast<uint32_t>(elements));
  g_token_values[406] = 0;
  put_u32(lens_of(isolate), off::kFlags, kLampFlags);
  call_gauge(placed, 6);
  check_eq(u32(lens, off::kFlags), kLampFlags & ~kHidden, "start isolate lights the lens of the header passed in");
  check(!lit(isolate), "and leaves its own lens alone");

  for (uint8_t* h : {fuel, generator, isolate}) put_u32(lens_of(h), off::kFlags, kLampFlags);
  for (uint32_t token : {352u, 405u, 406u, 425u}) g_token_values[token] = 0;
}
