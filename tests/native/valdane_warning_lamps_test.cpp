// Warning lamps: when each lit lens shows, what each gauge callback reads,
// and the records of the three gauges.
#include <gtest/gtest.h>

#include <limits>

#include "gauges/warning_lamps.h"
#include "tests/native/gauge_records.h"

namespace {

// Sends service codes to the three lamp callbacks and judges them by two traces: the image flags
// of the lens, which is element 1 of each chain, and the host's log of variable reads. A
// pre-update reads the gauge's variables, then clears or sets the lens's hidden bit. The elements
// belong to the module and keep their flags from one call to the next, which is why the fixture
// restores them and why tests choose the state an update starts from. One test swaps in a chain of
// its own, and the last compares the static records.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

const char* const kLampGauges[] = {"Fuel_Pressure_Warning", "Generator_Warning", "Start_Isolate"};

// Puts every lens back as stored (hidden) around each test.
struct Lamps : ::testing::Test {
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  // Restores the housing as well as the lens, so a callback that wrongly changed it could not
  // affect the next test.
  static void reset() {
    for (const char* name : kLampGauges) {
      chain_element(find_gauge(name), 0)->image_flags = IMG_FLAGS_ROOT;
      chain_element(find_gauge(name), 1)->image_flags = IMG_FLAGS_LAMP;
    }
  }

  // One service 6 of the named gauge; true when its lens then shows.
  bool update(const char* name) {
    GaugeHeader* gauge = find_gauge(name);
    gauge->callback(gauge, SERVICE_PRE_UPDATE, 0);
    return lit(name);
  }
  // Tests the hidden bit alone; the table test compares the whole flag word.
  static bool lit(const char* name) { return (chain_element(find_gauge(name), 1)->image_flags & IMG_HIDDEN) == 0; }

  RecordingHost host;
};

struct LampCase {
  const char* gauge;
  // The a variable must be read before the b variable, as the log is compared in order.
  uint32_t token_a;
  double a;
  uint32_t token_b;  // 0: the gauge reads one variable
  double b;
  bool lit;
};

std::ostream& operator<<(std::ostream& os, const LampCase& c) {
  return os << c.gauge << " " << c.token_a << "=" << c.a << " " << c.token_b << "=" << c.b;
}

struct WarningLampTable : Lamps, ::testing::WithParamInterface<LampCase> {};

// Each service 6 decides afresh, from a shown lens as from a hidden one, and
// changes nothing but the lens's hidden bit. It reads its variables in order,
// each through its module-level record, and calls nothing else.
TEST_P(WarningLampTable, EachUpdateShowsOrHidesTheLens) {
  const LampCase& c = GetParam();
  host.set(c.token_a, c.a);
  if (c.token_b != 0) host.set(c.token_b, c.b);
  ElementHeader* housing = chain_element(find_gauge(c.gauge), 0);
  ElementHeader* lens = chain_element(find_gauge(c.gauge), 1);
  // Starting both hidden and shown catches a callback that only ever sets the bit or only ever
  // clears it.
  for (uint32_t before : {IMG_FLAGS_LAMP, IMG_FLAGS_LAMP & ~IMG_HIDDEN}) {
    lens->image_flags = before;
    // Empties the log so that the reads collected below come from a single update.
    host.clear();
    EXPECT_EQ(update(c.gauge), c.lit) << "lens flags before " << std::hex << before;
    EXPECT_EQ(lens->image_flags, c.lit ? (IMG_FLAGS_LAMP & ~IMG_HIDDEN) : IMG_FLAGS_LAMP);
    EXPECT_EQ(housing->image_flags, IMG_FLAGS_ROOT);
    std::vector<uint32_t> read;
    for (const HostCall& call : host.calls) {
      EXPECT_EQ(call.op, HostOp::ReadVar);
      read.push_back(call.token);
    }
    // Both reads are expected even when the first value settles the answer. With 406 at 0.0 the
    // fuel pressure lamp must stay dark, yet 425 is still read, so a short-circuited condition
    // would fail here.
    const std::vector<uint32_t> expected =
        c.token_b != 0 ? std::vector<uint32_t>{c.token_a, c.token_b} : std::vector<uint32_t>{c.token_a};
    EXPECT_EQ(read, expected);
  }
}

// The limits are strict: 1050 itself leaves the fuel lamp dark, and a generator pair of zeros,
// negative or not, is neither below nor above 0. A comparison with NaN is false, so NaN alone
// lights no lamp, but NaN in 352 does not stop a 405 of 1 from lighting the generator. Start
// isolate accepts negative zero because it equals 0.0.
INSTANTIATE_TEST_SUITE_P(
    Table, WarningLampTable,
    ::testing::Values(
        // Fuel pressure: lit only with 406 exactly 1.0 and 425 below 1050.
        LampCase{"Fuel_Pressure_Warning", 406, 1.0, 425, 1049.9, true},
        LampCase{"Fuel_Pressure_Warning", 406, 1.0, 425, 1050, false},
        LampCase{"Fuel_Pressure_Warning", 406, 1.0, 425, 1050.1, false},
        LampCase{"Fuel_Pressure_Warning", 406, 1.0, 425, 0, true},
        LampCase{"Fuel_Pressure_Warning", 406, 1.0, 425, -kInf, true},
        LampCase{"Fuel_Pressure_Warning", 406, 1.0, 425, kNaN, false},
        LampCase{"Fuel_Pressure_Warning", 406, 0.0, 425, 0, false},
        LampCase{"Fuel_Pressure_Warning", 406, 0.0, 425, 2000, false},
        LampCase{"Fuel_Pressure_Warning", 406, 0.5, 425, 0, false},
        LampCase{"Fuel_Pressure_Warning", 406, 1.0000000001, 425, 0, false},
        LampCase{"Fuel_Pressure_Warning", 406, kNaN, 425, 0, false},
        // Generator: lit while 352 is below 0 or 405 above 0.
        LampCase{"Generator_Warning", 352, -0.001, 405, 0, true}, LampCase{"Generator_Warning", 352, 0, 405, 0, false},
        LampCase{"Generator_Warning", 352, 0, 405, 0.001, true},
        LampCase{"Generator_Warning", 352, -0.001, 405, 0.001, true},
        LampCase{"Generator_Warning", 352, 0.001, 405, -0.001, false},
        LampCase{"Generator_Warning", 352, -0.0, 405, -0.0, false},
        LampCase{"Generator_Warning", 352, -kInf, 405, 0, true},
        LampCase{"Generator_Warning", 352, kInf, 405, kInf, true},
        LampCase{"Generator_Warning", 352, kNaN, 405, kNaN, false},
        LampCase{"Generator_Warning", 352, kNaN, 405, 1, true},
        // Start isolate: lit only with 406 exactly 0.0.
        LampCase{"Start_Isolate", 406, 0.0, 0, 0, true}, LampCase{"Start_Isolate", 406, -0.0, 0, 0, true},
        LampCase{"Start_Isolate", 406, 1.0, 0, 0, false}, LampCase{"Start_Isolate", 406, 0.5, 0, 0, false},
        LampCase{"Start_Isolate", 406, 0.001, 0, 0, false}, LampCase{"Start_Isolate", 406, -0.001, 0, 0, false},
        LampCase{"Start_Isolate", 406, kNaN, 0, 0, false}));

TEST_F(Lamps, ReadTheirModuleLevelRecordsWithoutBindingThem) {
  update("Fuel_Pressure_Warning");
  update("Generator_Warning");
  update("Start_Isolate");
  // Compares record addresses, not just tokens. The three updates make five reads, and the first
  // and last use the same record, since the fuel pressure and start isolate lamps share the engine
  // variable.
  const std::vector<HostVar*> expected = {&warning_engine_var, &fuel_pressure_var, &generator_current_var,
                                          &generator_405_var, &warning_engine_var};
  std::vector<HostVar*> read;
  for (const HostCall& call : host.calls) {
    EXPECT_EQ(call.op, HostOp::ReadVar);
    read.push_back(call.var);
  }
  EXPECT_EQ(read, expected);
  EXPECT_EQ(warning_engine_var.token, 406u);
  EXPECT_EQ(fuel_pressure_var.token, 425u);
  EXPECT_EQ(generator_current_var.token, 352u);
  EXPECT_EQ(generator_405_var.token, 405u);
}

TEST_F(Lamps, AreDarkAtLoadAndOtherServicesChangeNothing) {
  // These values would light the start isolate and generator lamps if a service other than 6 ran
  // the update. The fuel pressure lamp would stay dark at 406 = 0, so for it the empty log is the
  // check that tells.
  host.set(406, 0.0);
  host.set(352, -1.0);
  for (const char* name : kLampGauges) {
    EXPECT_FALSE(lit(name)) << name;
    GaugeHeader* gauge = find_gauge(name);
    for (uint32_t service : {0u, 1u, 2u, 3u, 4u, 5u, 7u, 8u, 0xFFFFFFFFu}) gauge->callback(gauge, service, 0);
    EXPECT_FALSE(lit(name)) << name;
    EXPECT_EQ(chain_element(gauge, 0)->image_flags, IMG_FLAGS_ROOT);
  }
  EXPECT_TRUE(host.calls.empty()) << "services other than 6 read nothing";
}

// Between them the fuel pressure and start isolate lamps show the engine
// state: never both lit.
TEST_F(Lamps, FuelPressureAndStartIsolateTakeTurns) {
  struct Case {
    double engine, pressure;
    bool fuel_lit, isolate_lit;
  };
  // Both lamps can be dark at once: at engine 1 with pressure 1050, and at engine 0.5. The lenses
  // are not reset between rows, so the third row must also hide the isolate lens that the second
  // left lit.
  const Case cases[] = {{0, 0, false, true},     {0, 2000, false, true}, {1, 1049.9, true, false},
                        {1, 1050, false, false}, {0.5, 0, false, false}, {1, 0, true, false}};
  for (const Case& c : cases) {
    host.set(406, c.engine);
    host.set(425, c.pressure);
    EXPECT_EQ(update("Fuel_Pressure_Warning"), c.fuel_lit) << c.engine << " " << c.pressure;
    EXPECT_EQ(update("Start_Isolate"), c.isolate_lit) << c.engine << " " << c.pressure;
  }
}

// The callback reaches its lens only through the header it is handed.
TEST_F(Lamps, ActOnTheChainOfTheHeaderPassedIn) {
  // Builds a chain of the same shape as the module's: a housing whose first child is the lens,
  // each list ended by a null pointer.
  ElementHeader lens{.image_flags = IMG_FLAGS_LAMP};
  ElementHeader* housing_children[] = {&lens, nullptr};
  ElementHeader housing{.children = housing_children, .image_flags = IMG_FLAGS_ROOT};
  ElementHeader* elements[] = {&housing, nullptr};
  host.set(406, 0.0);
  for (const char* name : kLampGauges) {
    // Only the header is copied. Pointing its elements at the local chain leaves the module's
    // gauge as it was.
    GaugeHeader placed = *find_gauge(name);
    placed.elements = elements;
    host.set(352, -1.0);
    // All three gauges act on this one local lens, so it is hidden again before each; otherwise
    // the generator's lit lens would carry over.
    lens.image_flags = IMG_FLAGS_LAMP;
    placed.callback(&placed, SERVICE_PRE_UPDATE, 0);
    // With 406 at 0.0 the fuel pressure lamp stays dark, while 352 at -1.0 lights the generator
    // and the stopped engine lights start isolate.
    const bool lit_expected = std::string(name) != "Fuel_Pressure_Warning";
    EXPECT_EQ(lens.image_flags, lit_expected ? IMG_FLAGS_LAMP & ~IMG_HIDDEN : IMG_FLAGS_LAMP) << name;
    EXPECT_FALSE(lit(name)) << name << ": the module's own lens is untouched";
  }
}

TEST(WarningLampRecords, MatchTheirTables) {
  struct Lamp {
    const char* gauge;
    uint32_t housing, lens;
  };
  // The fuel pressure and generator lamps use the same two image numbers, 355 and 360; start
  // isolate has its own pair.
  for (const Lamp& l : {Lamp{"Fuel_Pressure_Warning", 355, 360}, Lamp{"Generator_Warning", 355, 360},
                        Lamp{"Start_Isolate", 375, 380}}) {
    GaugeHeader* gauge = find_gauge(l.gauge);
    expect_elements(gauge, {
                               {ELEMENT_STATIC_IMAGE, l.housing, {0, 0}, {0, 0}, 0x4001, FailureRows{{20, 1}}, 0, 1},
                               {ELEMENT_ICON, l.lens, {13, 13}, {0, 0}, 0x40000007, FailureRows{{20, 1}}, 0, 0},
                           });
    expect_one_shared_failure_list(gauge);
    auto* lens = chain_as<IconElement>(gauge, 1);
    // A lens has one image and no callback to select another, so the hidden bit alone decides what
    // is seen.
    EXPECT_EQ(lens->image_count, 1u);
    EXPECT_EQ(lens->mode, 0u);
    EXPECT_EQ(lens->callback, nullptr);
    // The list holds one region and no areas, so these gauges offer nothing to click.
    expect_mouse_list(gauge->mouse, {region_row(0, 0, 0, 0), end_region_row(), end_list_row()});
    EXPECT_NE(gauge->callback, default_gauge_callback) << l.gauge;
  }
  // Each gauge has a callback of its own.
  EXPECT_NE(find_gauge("Fuel_Pressure_Warning")->callback, find_gauge("Generator_Warning")->callback);
  EXPECT_NE(find_gauge("Generator_Warning")->callback, find_gauge("Start_Isolate")->callback);
}

}  // namespace
