// Host variables set from outside the flight: token names and NAME=VALUE
// settings as the command line gives them, and held values that the flight
// model, the clock and key events leave alone until released.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gauges/attitude_turn_compass.h"
#include "gauges/engine.h"
#include "gauges/flight_basic.h"
#include "gauges/fuel_electrical_trim.h"
#include "host/token_names.h"
#include "sim/scenario.h"
#include "sim/sim_vars.h"
#include "tests/host/host_test_support.h"

namespace {

struct SettingCase {
  const char* text;
  uint32_t token;  // TOKEN_NONE: refused
  double value;
  const char* error;  // a part of the message when refused
};

class TokenSettings : public ::testing::TestWithParam<SettingCase> {};

TEST_P(TokenSettings, ReadOrRefuseWithAReason) {
  const SettingCase& c = GetParam();
  std::string error;
  const std::optional<host::TokenSetting> s = host::parse_token_setting(c.text, &error);
  if (c.token == TOKEN_NONE) {
    EXPECT_FALSE(s.has_value());
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    return;
  }
  ASSERT_TRUE(s.has_value()) << error;
  EXPECT_EQ(s->token, c.token);
  EXPECT_EQ(s->value, c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TokenSettings,
    ::testing::Values(SettingCase{"AIRSPEED=120", TOKEN_AIRSPEED, 120, ""},
                      SettingCase{"token_airspeed=120", TOKEN_AIRSPEED, 120, ""},
                      SettingCase{"Engine_Rpm=2650.5", TOKEN_ENGINE_RPM, 2650.5, ""},
                      SettingCase{"61=-3", TOKEN_AIRSPEED, -3, ""}, SettingCase{"1023=1", 1023, 1, ""},
                      SettingCase{"", TOKEN_NONE, 0, "is not TOKEN=VALUE"},
                      SettingCase{"AIRSPEED", TOKEN_NONE, 0, "is not TOKEN=VALUE"},
                      SettingCase{"=5", TOKEN_NONE, 0, "is not TOKEN=VALUE"},
                      SettingCase{"AIRSPEED=", TOKEN_NONE, 0, "is not TOKEN=VALUE"},
                      SettingCase{"NOPE=1", TOKEN_NONE, 0, "unknown token \"NOPE\""},
                      SettingCase{"OIL_TEMPERATUR=80", TOKEN_NONE, 0, "did you mean OIL_TEMPERATURE?"},
                      SettingCase{"g-force=3", TOKEN_NONE, 0, "did you mean G_FORCE?"},
                      // A part of a name suggests every name that holds it.
                      SettingCase{"RPM=2000", TOKEN_NONE, 0, "did you mean ENGINE_RPM"},
                      SettingCase{"rpm=2000", TOKEN_NONE, 0, "ENGINE_RPM"},
                      SettingCase{"AIRSPEED_INDICATED=90", TOKEN_NONE, 0, "did you mean AIRSPEED"},
                      SettingCase{"0=1", TOKEN_NONE, 0, "outside 1 to 1023"},
                      SettingCase{"1024=1", TOKEN_NONE, 0, "outside 1 to 1023"},
                      SettingCase{"99999999999999999999999=1", TOKEN_NONE, 0, "outside 1 to 1023"},
                      SettingCase{"AIRSPEED=abc", TOKEN_NONE, 0, "must be a finite number"},
                      SettingCase{"AIRSPEED=12mph", TOKEN_NONE, 0, "a finite number in knots"},
                      SettingCase{"AIRSPEED=nan", TOKEN_NONE, 0, "must be a finite number"},
                      SettingCase{"AIRSPEED=1e999", TOKEN_NONE, 0, "must be a finite number"}));

TEST(TokenNames, EveryNamedTokenHasOneName) {
  for (const TokenEntry& n : kTokenTable) {
    EXPECT_EQ(host::token_label(n.token), n.name);
    std::string error;
    const auto s = host::parse_token_setting(std::string(n.name) + "=1", &error);
    ASSERT_TRUE(s.has_value()) << error;
    EXPECT_EQ(s->token, n.token);
  }
  EXPECT_EQ(host::token_label(999), "999");
}

// Values in each token's unit reach the raw value that the gauge reading the
// token shows as that value; the raw value stays reachable with "raw".
TEST(TokenUnits, ValuesInTheTokensUnitsReadAsTheGaugesShowThem) {
  const struct {
    const char* text;
    uint32_t token;
    double shown;  // what the gauge's own arithmetic makes of the raw value
    double (*gauge)(double raw);
    const char* value_text;  // the raw value shown back in the unit
  } cases[] = {
      {"OIL_TEMPERATURE=80C", TOKEN_OIL_TEMPERATURE, 80, oil_temperature_c, "80 C"},
      {"OIL_TEMPERATURE=80", TOKEN_OIL_TEMPERATURE, 80, oil_temperature_c, "80 C"},
      {"oil_temperature=80 c", TOKEN_OIL_TEMPERATURE, 80, oil_temperature_c, "80 C"},
      {"RADIATOR_TEMPERATURE=105C", TOKEN_RADIATOR_TEMPERATURE, 105, radiator_temperature_c, "105 C"},
      {"G_FORCE=3g", TOKEN_G_FORCE, 3, accelerometer_g, "3 g"},
      {"G_FORCE=-1.5", TOKEN_G_FORCE, -1.5, accelerometer_g, "-1.5 g"},
      {"VERTICAL_SPEED=1000ft/min", TOKEN_VERTICAL_SPEED, 1000, vsi_reading, "1000 ft/min"},
      {"OIL_PRESSURE=60psi", TOKEN_OIL_PRESSURE, 60, oil_pressure_psi, "60 psi"},
      {"MANIFOLD_PRESSURE=6psi", TOKEN_MANIFOLD_PRESSURE, 6, boost_psi, "6 psi"},
      {"ELECTRICAL=20A", TOKEN_ELECTRICAL, 20, [](double raw) { return raw * kAmpsPerUnit; }, "20 A"},
      {"TURN_RATE=3deg/s", TOKEN_TURN_RATE, 3, turn_reading, "3 deg/s"},
      {"AIRSPEED=250kt", TOKEN_AIRSPEED, 250, [](double raw) { return raw; }, "250 kt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    const std::optional<host::TokenSetting> s = host::parse_token_setting(c.text, &error);
    ASSERT_TRUE(s.has_value()) << error;
    EXPECT_EQ(s->token, c.token);
    EXPECT_NEAR(c.gauge(s->value), c.shown, 1e-9);
    EXPECT_EQ(host::token_value_text(c.token, s->value), c.value_text);
  }
  std::string error;
  const auto raw = host::parse_token_setting("OIL_TEMPERATURE=636.5raw", &error);
  ASSERT_TRUE(raw.has_value()) << error;
  EXPECT_EQ(raw->value, 636.5);
  EXPECT_EQ(host::parse_token_setting("G_FORCE=3C", &error), std::nullopt);
  EXPECT_NE(error.find("in times gravity (as in 12g)"), std::string::npos) << error;
  // A lever reads in per cent of its travel.
  const auto lever = host::parse_token_setting("THROTTLE_LEVER=50%", &error);
  ASSERT_TRUE(lever.has_value()) << error;
  EXPECT_EQ(lever->value, kLeverTravel / 2);
}

// The flight model writes the units the gauges read: cruise shows a warm
// engine and 1 g, not the raw numbers.
TEST(TokenUnits, TheFlightReadsInPlausibleUnits) {
  auto flying = host_test::make_cockpit("gauge00=Valdane!Oil_Temperature, 0, 0\n", /*scenario=*/true);
  flying->sim.run_to(sim::kCruiseTimeS);
  const sim::SimVars& v = flying->aircraft.vars;
  EXPECT_NEAR(host::token_reading(TOKEN_G_FORCE, v.get(TOKEN_G_FORCE)), 1.0, 0.01);
  const double oil_c = host::token_reading(TOKEN_OIL_TEMPERATURE, v.get(TOKEN_OIL_TEMPERATURE));
  EXPECT_GT(oil_c, 45.0);
  EXPECT_LT(oil_c, 80.0);
  const std::string table = host::token_table_text();
  EXPECT_NE(table.find("OIL_TEMPERATURE"), std::string::npos);
  EXPECT_NE(table.find("degrees Celsius = (raw - 492) x 0.555556"), std::string::npos) << table;
}

// A held reading is what the gauge shows in flight, whatever the aircraft
// does; released, the gauge follows the aircraft again.
TEST(HeldTokens, ShowTheHeldReadingInFlightUntilReleased) {
  const char* cfg = "gauge00=Valdane!Airspeed, 0, 0\ngauge01=Valdane!Clock, 300, 0\n";
  auto flying = host_test::make_cockpit(cfg, /*scenario=*/true);
  REQUIRE_PLACED(*flying, "Valdane!Airspeed");
  flying->aircraft.vars.hold(TOKEN_AIRSPEED, 250);
  flying->aircraft.vars.hold(TOKEN_CLOCK_HOUR, 3);
  flying->sim.run_to(sim::kCruiseTimeS);
  flying->panel.send_event(EVENT_CLOCK_FORWARD, 0);
  flying->sim.run_to(sim::kCruiseTimeS + 2);
  EXPECT_EQ(flying->aircraft.vars.get(TOKEN_AIRSPEED), 250);
  EXPECT_EQ(flying->aircraft.vars.get(TOKEN_CLOCK_HOUR), 3);

  for (int i = 0; i < 400; ++i) flying->sim.advance(0.0);  // needles reach their places
  const std::vector<uint32_t> flown = host_test::drawn_pixels(flying->panel);
  const sim::SimVars readings = flying->aircraft.vars;

  flying->aircraft.vars.release(TOKEN_AIRSPEED);
  flying->sim.run_to(sim::kCruiseTimeS + 3);
  EXPECT_NE(flying->aircraft.vars.get(TOKEN_AIRSPEED), 250);
  EXPECT_FALSE(flying->aircraft.vars.held(TOKEN_AIRSPEED));
  EXPECT_TRUE(flying->aircraft.vars.held(TOKEN_CLOCK_HOUR));
  flying.reset();  // a module serves one panel at a time

  // The same readings set by hand on a panel that does not fly.
  auto still = host_test::make_cockpit(cfg);
  still->aircraft.vars = readings;
  for (int i = 0; i < 400; ++i) still->panel.update_gauges();
  EXPECT_EQ(host_test::drawn_pixels(still->panel), flown);
}

}  // namespace
