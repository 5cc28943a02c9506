#include "host/token_names.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "gauges/attitude_turn_compass.h"
#include "gauges/engine.h"
#include "gauges/flight_basic.h"
#include "gauges/fuel_electrical_trim.h"
#include "host/nearest_name.h"
#include "host/sim_vars.h"

namespace host {

namespace {

constexpr TokenUnit kRaw{};
constexpr TokenUnit kKnots{"kt", "knots"};
constexpr TokenUnit kFeet{"ft", "feet"};
constexpr TokenUnit kDegrees{"deg", "degrees"};
constexpr TokenUnit kMillibars{"mb", "millibars"};
constexpr TokenUnit kGallons{"gal", "US gallons"};
constexpr TokenUnit kRpm{"rpm", "revolutions a minute"};
constexpr TokenUnit kLever{"%", "per cent of the lever's travel", 100.0 / kLeverTop};
constexpr TokenUnit kCelsius{"C", "degrees Celsius", kCelsiusPerRankine, kRankineAtZeroCelsius};

constexpr TokenName kTokenNames[] = {
    {"CLOCK_HOUR", TOKEN_CLOCK_HOUR, kRaw, 0, 12},
    {"CLOCK_MINUTE", TOKEN_CLOCK_MINUTE, kRaw, 0, 60},
    {"CLOCK_SECOND", TOKEN_CLOCK_SECOND, kRaw, 0, 60},
    {"AIRSPEED", TOKEN_AIRSPEED, kKnots, 0, kAirspeedMaxKts},
    {"VERTICAL_SPEED",
     TOKEN_VERTICAL_SPEED,
     {"ft/min", "feet a minute", kFpmPerVerticalSpeedUnit},
     -4000 / kFpmPerVerticalSpeedUnit,
     4000 / kFpmPerVerticalSpeedUnit},
    {"SIDE_SLIP",
     TOKEN_SIDE_SLIP,
     {"div", "divisions of the slip scale", kSideSlipPerUnit},
     -kSideSlipLimit / kSideSlipPerUnit,
     kSideSlipLimit / kSideSlipPerUnit},
    {"TURN_RATE",
     TOKEN_TURN_RATE,
     {"deg/s", "degrees a second", kTurnDpsPerUnit},
     -kTurnLimit / kTurnDpsPerUnit,
     kTurnLimit / kTurnDpsPerUnit},
    {"ALTITUDE", TOKEN_ALTITUDE, kFeet, 0, 10000},
    {"KOHLSMAN", TOKEN_KOHLSMAN, kMillibars, 948, 1084},
    {"PITCH", TOKEN_PITCH, kDegrees, -89, 89},
    {"BANK", TOKEN_BANK, kDegrees, -180, 180},
    {"HEADING", TOKEN_HEADING, kDegrees, 0, 360},
    {"THROTTLE_LEVER", TOKEN_THROTTLE_LEVER, kLever, 0, kLeverTop},
    {"PROP_LEVER", TOKEN_PROP_LEVER, kLever, 0, kLeverTop},
    {"MIXTURE_LEVER", TOKEN_MIXTURE_LEVER, kLever, 0, kLeverTop},
    {"FUEL_TANK_1", TOKEN_FUEL_TANK_1, kGallons, 0, 115.3},
    {"ELEVATOR_TRIM", TOKEN_ELEVATOR_TRIM, kLever, -kLeverTop, kLeverTop},
    {"TAIL_GEAR", TOKEN_TAIL_GEAR, kRaw, 0, 16383},
    {"GEAR_LEG_333", TOKEN_GEAR_LEG_333, kRaw, 0, 16383},
    {"GEAR_LEG_334", TOKEN_GEAR_LEG_334, kRaw, 0, 16383},
    {"G_FORCE", TOKEN_G_FORCE, {"g", "times gravity", kGPerGForceUnit}, -4 * kGForceUnitsPerG, 10 * kGForceUnitsPerG},
    {"ELECTRICAL",
     TOKEN_ELECTRICAL,
     {"A", "amperes of charge", kAmpsPerUnit},
     -50 * kElectricalUnitsPerAmp,
     130 * kElectricalUnitsPerAmp},
    {"FUEL_TANK_2", TOKEN_FUEL_TANK_2, kGallons, 0, kFuelPressToReadMaxGal / kImperialPerUsGallon},
    {"ENGINE_RPM", TOKEN_ENGINE_RPM, kRpm, 0, 4000},
    {"MANIFOLD_PRESSURE",
     TOKEN_MANIFOLD_PRESSURE,
     {"psi", "pounds a square inch of boost", kPsiPerPsf, kBoostDatumPsf},
     kBoostDatumPsf + kBoostMinPsi* kPsfPerPsi,
     kBoostDatumPsf + kBoostMaxPsi* kPsfPerPsi},
    {"MAGNETO_1", TOKEN_MAGNETO_1, kRaw, 0, 1},
    {"MAGNETO_2", TOKEN_MAGNETO_2, kRaw, 0, 1},
    {"GENERATOR_WARNING", TOKEN_GENERATOR_WARNING, kRaw, 0, 1},
    {"ENGINE_RUNNING", TOKEN_ENGINE_RUNNING, kRaw, 0, 1},
    {"WEP_STATE", TOKEN_WEP_STATE, kRaw, 0, 1},
    {"WEP_VALUE", TOKEN_WEP_VALUE, kRaw, 0, 300},
    {"OIL_TEMPERATURE", TOKEN_OIL_TEMPERATURE, kCelsius, kRankineAtZeroCelsius,
     kRankineAtZeroCelsius + kOilTemperatureMaxC / kCelsiusPerRankine},
    {"RADIATOR_TEMPERATURE", TOKEN_RADIATOR_TEMPERATURE, kCelsius,
     kRankineAtZeroCelsius + kRadiatorTemperatureMinC / kCelsiusPerRankine,
     kRankineAtZeroCelsius + kRadiatorTemperatureMaxC / kCelsiusPerRankine},
    {"OIL_PRESSURE",
     TOKEN_OIL_PRESSURE,
     {"psi", "pounds a square inch", kPsiPerPsf},
     0,
     kOilPressureMaxPsi* kPsfPerPsi},
    {"FUEL_PRESSURE", TOKEN_FUEL_PRESSURE, kRaw, 0, 2000},
    {"PITCH_TRIM", TOKEN_PITCH_TRIM, kRaw, -0.35, 0.35},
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

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string trimmed(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

const TokenUnit& unit_of(uint32_t token) {
  const TokenName* n = token_entry(token);
  return n ? n->unit : kRaw;
}

std::string number_text(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}

}  // namespace

std::span<const TokenName> token_names() { return kTokenNames; }

const TokenName* token_entry(uint32_t token) {
  for (const TokenName& n : kTokenNames)
    if (n.token == token) return &n;
  return nullptr;
}

std::string token_label(uint32_t token) {
  const TokenName* n = token_entry(token);
  return n ? n->name : std::to_string(token);
}

double token_reading(uint32_t token, double raw) {
  const TokenUnit& u = unit_of(token);
  return (raw - u.raw_at_zero) * u.unit_per_raw;
}

double token_raw(uint32_t token, double reading) {
  const TokenUnit& u = unit_of(token);
  return reading / u.unit_per_raw + u.raw_at_zero;
}

std::string token_value_text(uint32_t token, double raw) {
  const TokenUnit& u = unit_of(token);
  // Readings to a tenth of their unit at most: 80.1 C, 2650 rpm.
  const double reading = std::round(token_reading(token, raw) * 10.0) / 10.0;
  const std::string number = number_text(reading == 0.0 ? 0.0 : reading);
  return *u.symbol ? number + " " + u.symbol : number_text(raw);
}

TokenRange token_range(uint32_t token) {
  const TokenName* n = token_entry(token);
  return n ? TokenRange{n->raw_lower, n->raw_upper} : TokenRange{};
}

std::string event_label(uint32_t event) {
  for (const EventName& n : kEventNames)
    if (n.event == event) return n.name;
  return std::to_string(event);
}

std::optional<double> parse_token_value(uint32_t token, const std::string& text, std::string* error) {
  const TokenUnit& u = unit_of(token);
  const std::string t = trimmed(text);
  char* end = nullptr;
  const double number =
      t.empty() || std::isspace(static_cast<unsigned char>(t[0])) ? NAN : std::strtod(t.c_str(), &end);
  const std::string suffix = end ? upper(trimmed(end)) : std::string();
  const bool raw = suffix == "RAW";
  const bool in_unit = suffix.empty() || (*u.symbol && suffix == upper(u.symbol));
  if (end == t.c_str() || !std::isfinite(number) || !(raw || in_unit)) {
    *error = "the value of " + token_label(token) + " must be a finite number" +
             (*u.symbol ? std::string(" in ") + u.name + " (as in 12" + u.symbol + ")" : std::string()) +
             ", or a raw value with \"raw\", got \"" + text + "\"";
    return std::nullopt;
  }
  if (raw) return number;
  const double value = token_raw(token, number);
  if (!std::isfinite(value)) {
    *error = "the value of " + token_label(token) + " " + text + " is too large";
    return std::nullopt;
  }
  return value;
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
    std::vector<std::string> known;
    for (const TokenName& n : kTokenNames) {
      if (name == n.name) setting.token = n.token;
      known.emplace_back(n.name);
    }
    if (setting.token == TOKEN_NONE) {
      const std::string near = nearest_name(name, known);
      *error =
          "unknown token \"" + key + "\" (" +
          (near.empty() ? std::string("a token number, or a name such as AIRSPEED") : "did you mean " + near + "?") +
          " --list-tokens lists them)";
      return std::nullopt;
    }
  }
  const std::optional<double> raw = parse_token_value(setting.token, value, error);
  if (!raw) return std::nullopt;
  setting.value = *raw;
  return setting;
}

std::string token_table_text() {
  std::string out = "token                 number  unit    reading\n";
  char line[200];
  for (const TokenName& n : kTokenNames) {
    const TokenUnit& u = n.unit;
    std::string conversion = "the raw value";
    if (*u.symbol) {
      conversion = u.name;
      if (u.unit_per_raw != 1.0 || u.raw_at_zero != 0.0) {
        conversion += " = " + std::string(u.raw_at_zero != 0.0 ? "(raw - " + number_text(u.raw_at_zero) + ")" : "raw");
        if (u.unit_per_raw != 1.0) conversion += " x " + number_text(u.unit_per_raw);
      }
    }
    std::snprintf(line, sizeof line, "%-21s %6u  %-7s %s\n", n.name, static_cast<unsigned>(n.token),
                  *u.symbol ? u.symbol : "-", conversion.c_str());
    out += line;
  }
  out +=
      "A value is read in the token's unit, with or without its symbol (OIL_TEMPERATURE=80C); a raw value\n"
      "ends in \"raw\" (OIL_TEMPERATURE=636raw).\n";
  return out;
}

}  // namespace host
