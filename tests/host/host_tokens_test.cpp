// Host variables set from outside the flight: token names and NAME=VALUE
// settings as the command line gives them, and held values that the flight
// model, the clock and key events leave alone until released.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/token_names.h"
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

INSTANTIATE_TEST_SUITE_P(Table, TokenSettings,
                         ::testing::Values(SettingCase{"AIRSPEED=120", TOKEN_AIRSPEED, 120, ""},
                                           SettingCase{"token_airspeed=120", TOKEN_AIRSPEED, 120, ""},
                                           SettingCase{"Engine_Rpm=2650.5", TOKEN_ENGINE_RPM, 2650.5, ""},
                                           SettingCase{"61=-3", TOKEN_AIRSPEED, -3, ""},
                                           SettingCase{"1023=1", 1023, 1, ""},
                                           SettingCase{"", TOKEN_NONE, 0, "is not TOKEN=VALUE"},
                                           SettingCase{"AIRSPEED", TOKEN_NONE, 0, "is not TOKEN=VALUE"},
                                           SettingCase{"=5", TOKEN_NONE, 0, "is not TOKEN=VALUE"},
                                           SettingCase{"AIRSPEED=", TOKEN_NONE, 0, "is not TOKEN=VALUE"},
                                           SettingCase{"NOPE=1", TOKEN_NONE, 0, "unknown token \"NOPE\""},
                                           SettingCase{"0=1", TOKEN_NONE, 0, "outside 1 to 1023"},
                                           SettingCase{"1024=1", TOKEN_NONE, 0, "outside 1 to 1023"},
                                           SettingCase{"99999999999999999999999=1", TOKEN_NONE, 0, "outside 1 to 1023"},
                                           SettingCase{"AIRSPEED=abc", TOKEN_NONE, 0, "must be a finite number"},
                                           SettingCase{"AIRSPEED=12kt", TOKEN_NONE, 0, "must be a finite number"},
                                           SettingCase{"AIRSPEED=nan", TOKEN_NONE, 0, "must be a finite number"},
                                           SettingCase{"AIRSPEED=1e999", TOKEN_NONE, 0, "must be a finite number"}));

TEST(TokenNames, EveryNamedTokenHasOneName) {
  for (const host::TokenName& n : host::token_names()) {
    EXPECT_EQ(host::token_label(n.token), n.name);
    std::string error;
    const auto s = host::parse_token_setting(std::string(n.name) + "=1", &error);
    ASSERT_TRUE(s.has_value()) << error;
    EXPECT_EQ(s->token, n.token);
  }
  EXPECT_EQ(host::token_label(999), "999");
}

// A held reading is what the gauge shows in flight, whatever the aircraft
// does; released, the gauge follows the aircraft again.
TEST(HeldTokens, ShowTheHeldReadingInFlightUntilReleased) {
  const char* cfg = "gauge00=Valdane!Airspeed, 0, 0\ngauge01=Valdane!Clock, 300, 0\n";
  auto flying = host_test::make_cockpit(cfg, /*scenario=*/true);
  REQUIRE_PLACED(*flying, "Valdane!Airspeed");
  flying->aircraft.vars.hold(TOKEN_AIRSPEED, 250);
  flying->aircraft.vars.hold(TOKEN_CLOCK_HOUR, 3);
  flying->sim.run_to(host::kCruiseTimeS);
  flying->panel.send_event(EVENT_CLOCK_FORWARD, 0);
  flying->sim.run_to(host::kCruiseTimeS + 2);
  EXPECT_EQ(flying->aircraft.vars.get(TOKEN_AIRSPEED), 250);
  EXPECT_EQ(flying->aircraft.vars.get(TOKEN_CLOCK_HOUR), 3);

  for (int i = 0; i < 400; ++i) flying->sim.advance(0.0);  // needles reach their places
  const std::vector<uint32_t> flown = host_test::drawn_pixels(flying->panel);
  const host::SimVars readings = flying->aircraft.vars;

  flying->aircraft.vars.release(TOKEN_AIRSPEED);
  flying->sim.run_to(host::kCruiseTimeS + 3);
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
