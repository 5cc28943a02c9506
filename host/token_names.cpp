#include "host/token_names.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "host/sim_vars.h"

namespace host {

namespace {

constexpr TokenName kTokenNames[] = {
    {"CLOCK_HOUR", TOKEN_CLOCK_HOUR},
    {"CLOCK_MINUTE", TOKEN_CLOCK_MINUTE},
    {"CLOCK_SECOND", TOKEN_CLOCK_SECOND},
    {"AIRSPEED", TOKEN_AIRSPEED},
    {"VERTICAL_SPEED", TOKEN_VERTICAL_SPEED},
    {"SIDE_SLIP", TOKEN_SIDE_SLIP},
    {"TURN_RATE", TOKEN_TURN_RATE},
    {"ALTITUDE", TOKEN_ALTITUDE},
    {"KOHLSMAN", TOKEN_KOHLSMAN},
    {"PITCH", TOKEN_PITCH},
    {"BANK", TOKEN_BANK},
    {"HEADING", TOKEN_HEADING},
    {"THROTTLE_LEVER", TOKEN_THROTTLE_LEVER},
    {"PROP_LEVER", TOKEN_PROP_LEVER},
    {"MIXTURE_LEVER", TOKEN_MIXTURE_LEVER},
    {"FUEL_TANK_1", TOKEN_FUEL_TANK_1},
    {"ELEVATOR_TRIM", TOKEN_ELEVATOR_TRIM},
    {"TAIL_GEAR", TOKEN_TAIL_GEAR},
    {"GEAR_LEG_333", TOKEN_GEAR_LEG_333},
    {"GEAR_LEG_334", TOKEN_GEAR_LEG_334},
    {"G_FORCE", TOKEN_G_FORCE},
    {"ELECTRICAL", TOKEN_ELECTRICAL},
    {"FUEL_TANK_2", TOKEN_FUEL_TANK_2},
    {"ENGINE_RPM", TOKEN_ENGINE_RPM},
    {"MANIFOLD_PRESSURE", TOKEN_MANIFOLD_PRESSURE},
    {"MAGNETO_1", TOKEN_MAGNETO_1},
    {"MAGNETO_2", TOKEN_MAGNETO_2},
    {"GENERATOR_WARNING", TOKEN_GENERATOR_WARNING},
    {"ENGINE_RUNNING", TOKEN_ENGINE_RUNNING},
    {"WEP_STATE", TOKEN_WEP_STATE},
    {"WEP_VALUE", TOKEN_WEP_VALUE},
    {"OIL_TEMPERATURE", TOKEN_OIL_TEMPERATURE},
    {"RADIATOR_TEMPERATURE", TOKEN_RADIATOR_TEMPERATURE},
    {"OIL_PRESSURE", TOKEN_OIL_PRESSURE},
    {"FUEL_PRESSURE", TOKEN_FUEL_PRESSURE},
    {"PITCH_TRIM", TOKEN_PITCH_TRIM},
};

struct EventName {
  const char* name;
  uint32_t event;
};

constexpr EventName kEventNames[] = {
    {"CLOCK_BACK", EVENT_CLOCK_BACK},
    {"CLOCK_FORWARD", EVENT_CLOCK_FORWARD},
    {"THROTTLE_SET", EVENT_THROTTLE_SET},
    {"MIXTURE_SET", EVENT_MIXTURE_SET},
    {"PROP_SET", EVENT_PROP_SET},
    {"MAGNETO_2_TOGGLE", EVENT_MAGNETO_2_TOGGLE},
    {"MAGNETO_1_TOGGLE", EVENT_MAGNETO_1_TOGGLE},
    {"ENGINE_START", EVENT_ENGINE_START},
    {"KOHLSMAN_SET", EVENT_KOHLSMAN_SET},
    {"ENGINE_START_FALLBACK", EVENT_ENGINE_START_FALLBACK},
};

struct TokenSpan {
  uint32_t token;
  TokenRange range;
};

// Host units, as the flight model writes them.
constexpr TokenSpan kTokenRanges[] = {
    {TOKEN_CLOCK_HOUR, {0, 23}},
    {TOKEN_CLOCK_MINUTE, {0, 59}},
    {TOKEN_CLOCK_SECOND, {0, 59}},
    {TOKEN_AIRSPEED, {0, 500}},             // knots
    {TOKEN_VERTICAL_SPEED, {-5000, 5000}},  // ft/min / 0.797
    {TOKEN_SIDE_SLIP, {-40, 40}},           // slip / 0.1575
    {TOKEN_TURN_RATE, {-2000, 2000}},       // deg/s / 0.003663
    {TOKEN_ALTITUDE, {0, 40000}},           // feet
    {TOKEN_KOHLSMAN, {950, 1084}},          // millibars
    {TOKEN_PITCH, {-90, 90}},               // degrees
    {TOKEN_BANK, {-180, 180}},              // degrees
    {TOKEN_HEADING, {0, 360}},              // degrees
    {TOKEN_THROTTLE_LEVER, {0, kLeverTop}},
    {TOKEN_PROP_LEVER, {0, kLeverTop}},
    {TOKEN_MIXTURE_LEVER, {0, kLeverTop}},
    {TOKEN_FUEL_TANK_1, {0, 100}},  // gallons
    {TOKEN_FUEL_TANK_2, {0, 100}},  // gallons
    {TOKEN_ELEVATOR_TRIM, {0, 4096}},
    {TOKEN_G_FORCE, {-1234, 4936}},  // g x 617: -2 to 8 g
    {TOKEN_ELECTRICAL, {-3000, 17000}},
    {TOKEN_ENGINE_RPM, {0, 3500}},
    {TOKEN_MANIFOLD_PRESSURE, {0, 12000}},  // lb/ft2
    {TOKEN_WEP_VALUE, {0, 300}},
    {TOKEN_OIL_TEMPERATURE, {420, 780}},       // Rankine: -40 to 160 C
    {TOKEN_RADIATOR_TEMPERATURE, {420, 780}},  // Rankine
    {TOKEN_OIL_PRESSURE, {0, 21600}},          // psi x 144: 0 to 150 psi
    {TOKEN_FUEL_PRESSURE, {0, 2000}},
    {TOKEN_PITCH_TRIM, {-1, 1}},
};

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::span<const TokenName> token_names() { return kTokenNames; }

std::string token_label(uint32_t token) {
  for (const TokenName& n : kTokenNames)
    if (n.token == token) return n.name;
  return std::to_string(token);
}

TokenRange token_range(uint32_t token) {
  for (const TokenSpan& s : kTokenRanges)
    if (s.token == token) return s.range;
  return {};
}

std::string event_label(uint32_t event) {
  for (const EventName& n : kEventNames)
    if (n.event == event) return n.name;
  return std::to_string(event);
}

std::optional<TokenSetting> parse_token_setting(const std::string& text, std::string* error) {
  const size_t eq = text.find('=');
  if (eq == std::string::npos || eq == 0 || eq + 1 == text.size()) {
    *error = "\"" + text + "\" is not TOKEN=VALUE";
    return std::nullopt;
  }
  const std::string key = text.substr(0, eq), value = text.substr(eq + 1);
  TokenSetting setting;
  char* end = nullptr;
  errno = 0;
  const unsigned long number = std::strtoul(key.c_str(), &end, 10);
  if (std::isdigit(static_cast<unsigned char>(key[0])) && *end == '\0') {
    if (errno != 0 || number == TOKEN_NONE || number >= kTokenSlots) {
      *error = "token " + key + " is outside 1 to " + std::to_string(kTokenSlots - 1);
      return std::nullopt;
    }
    setting.token = static_cast<uint32_t>(number);
  } else {
    std::string name = upper(key);
    if (name.rfind("TOKEN_", 0) == 0) name = name.substr(6);
    for (const TokenName& n : kTokenNames)
      if (name == n.name) setting.token = n.token;
    if (setting.token == TOKEN_NONE) {
      *error = "unknown token \"" + key + "\" (a token number, or a name such as AIRSPEED)";
      return std::nullopt;
    }
  }
  setting.value = std::strtod(value.c_str(), &end);
  if (*end != '\0' || !std::isfinite(setting.value)) {
    *error = "the value of " + key + " must be a finite number, got \"" + value + "\"";
    return std::nullopt;
  }
  return setting;
}

}  // namespace host
