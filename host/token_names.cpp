/*
 * Puts tokens, events and token values into text, and reads TOKEN=VALUE settings back into raw
 * numbers. The unit found by unit_of serves both ways: token_reading goes from raw to the unit and
 * token_raw undoes it, so a printed value can be typed in again, to the precision shown. A token
 * without a table entry is labelled by its number and uses the raw unit. The parsers answer
 * nullopt on bad input after writing a message through error, which must point to a string.
 */
#include "host/token_names.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host/nearest_name.h"
#include "sim/sim_vars.h"
#include "text/ascii.h"

namespace host {

namespace {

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

// Gives a unit for any number, so callers need no null check.
const TokenUnit& unit_of(uint32_t token) {
  const TokenEntry* n = token_entry(token);
  return n ? n->unit : token_units::kRaw;
}

// Six significant digits: 1234567 becomes 1.23457e+06.
std::string number_text(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}

}  // namespace

std::string token_label(uint32_t token) {
  const TokenEntry* n = token_entry(token);
  return n ? n->name : std::to_string(token);
}

// With raw_at_zero 100 and unit_per_raw 0.5, raw 260 reads (260 - 100) x 0.5 = 80.
double token_reading(uint32_t token, double raw) {
  const TokenUnit& u = unit_of(token);
  return (raw - u.raw_at_zero) * u.unit_per_raw;
}

// The inverse of token_reading: 80 / 0.5 + 100 is 260 again. A unit's unit_per_raw must not be 0.
double token_raw(uint32_t token, double reading) {
  const TokenUnit& u = unit_of(token);
  return reading / u.unit_per_raw + u.raw_at_zero;
}

std::string token_value_text(uint32_t token, double raw) {
  const TokenUnit& u = unit_of(token);
  // Readings to a tenth of their unit at most: 80.1 C, 2650 rpm.
  const double reading = std::round(token_reading(token, raw) * 10.0) / 10.0;
  // A reading of -0.04 rounds to negative zero, which would print as "-0"; the comparison swaps it
  // for plain 0.
  const std::string number = number_text(reading == 0.0 ? 0.0 : reading);
  // A unit without a symbol prints the raw value itself, not rounded to a tenth.
  return *u.symbol ? number + " " + u.symbol : number_text(raw);
}

TokenRange token_range(uint32_t token) {
  const TokenEntry* n = token_entry(token);
  return n ? TokenRange{n->raw_lower, n->raw_upper} : TokenRange{};
}

std::string event_label(uint32_t event) {
  for (const EventName& n : kEventNames)
    if (n.event == event) return n.name;
  return std::to_string(event);
}

std::optional<double> parse_token_value(uint32_t token, const std::string& text, std::string* error) {
  const TokenUnit& u = unit_of(token);
  const std::string t(text::trim(text));
  char* end = nullptr;
  // Blank text skips strtod and leaves end null; the NAN then fails the finite test below. strtod
  // also reads "inf" and "nan", which the same test turns down.
  const double number = t.empty() ? NAN : std::strtod(t.c_str(), &end);
  // What follows the number decides how it is read: "636raw" leaves "raw", "80C" leaves "C", and
  // "80" leaves nothing and counts as in the unit.
  const std::string_view suffix = end ? text::trim(end) : std::string_view();
  const bool raw = text::iequals(suffix, "raw");
  const bool in_unit = suffix.empty() || (*u.symbol && text::iequals(suffix, u.symbol));
  if (end == t.c_str() || !std::isfinite(number) || !(raw || in_unit)) {
    *error = "the value of " + token_label(token) + " must be a finite number" +
             (*u.symbol ? std::string(" in ") + u.name + " (as in 12" + u.symbol + ")" : std::string()) +
             ", or a raw value with \"raw\", got \"" + text + "\"";
    return std::nullopt;
  }
  if (raw) return number;
  const double value = token_raw(token, number);
  // A finite reading can still overflow when it is divided by a small unit_per_raw.
  if (!std::isfinite(value)) {
    *error = "the value of " + token_label(token) + " " + text + " is too large";
    return std::nullopt;
  }
  return value;
}

std::optional<TokenSetting> parse_token_setting(const std::string& text, std::string* error) {
  const size_t eq = text.find('=');
  // Both sides need at least one character, so "=5" and "5=" are refused. The key[0] read below
  // relies on this.
  if (eq == std::string::npos || eq == 0 || eq + 1 == text.size()) {
    *error = "\"" + text + "\" is not TOKEN=VALUE";
    return std::nullopt;
  }
  const std::string key = text.substr(0, eq), value = text.substr(eq + 1);
  TokenSetting setting;
  char* end = nullptr;
  // strtoul reports overflow only through errno and doesn't clear it on success, so an old error
  // has to be wiped first.
  errno = 0;
  const unsigned long number = std::strtoul(key.c_str(), &end, 10);
  // strtoul would also take leading spaces and a minus sign, so the key has to start with a digit.
  // A key such as "12x" is not used up to its end and is looked up as a name.
  if (std::isdigit(static_cast<unsigned char>(key[0])) && *end == '\0') {
    if (errno != 0 || number == TOKEN_NONE || number >= sim::kTokenSlots) {
      *error = "token " + key + " is outside 1 to " + std::to_string(sim::kTokenSlots - 1);
      return std::nullopt;
    }
    setting.token = static_cast<uint32_t>(number);
  } else {
    constexpr std::string_view kPrefix = "TOKEN_";
    std::string_view name = key;
    // The prefix is optional and its case doesn't matter. substr stops at the end of a shorter
    // name, so this holds for short keys too.
    if (text::iequals(name.substr(0, kPrefix.size()), kPrefix)) name.remove_prefix(kPrefix.size());
    std::vector<std::string> known;
    for (const TokenEntry& n : kTokenTable) {
      // The loop goes on after a match; the names it gathers are needed only for the suggestion
      // when nothing matched.
      if (text::iequals(name, n.name)) setting.token = n.token;
      known.emplace_back(n.name);
    }
    if (setting.token == TOKEN_NONE) {
      const std::string near = did_you_mean(suggested_names(std::string(name), known));
      *error = "unknown token \"" + key + "\" (" +
               (near.empty() ? std::string("a token number, or a name such as AIRSPEED") : near) +
               " --list-tokens lists them)";
      return std::nullopt;
    }
  }
  // The value comes last because its unit depends on the token.
  const std::optional<double> raw = parse_token_value(setting.token, value, error);
  if (!raw) return std::nullopt;
  setting.value = *raw;
  return setting;
}

std::string token_table_text() {
  std::string out = "token                 number  unit    reading\n";
  char line[200];
  for (const TokenEntry& n : kTokenTable) {
    const TokenUnit& u = n.unit;
    std::string conversion = "the raw value";
    if (*u.symbol) {
      conversion = u.name;
      // The formula shows only the parts that change the number: offset 100 and factor 0.5 give
      // "(raw - 100) x 0.5" after the unit's name, offset 0 and factor 1 just the name.
      if (u.unit_per_raw != 1.0 || u.raw_at_zero != 0.0) {
        conversion += " = " + std::string(u.raw_at_zero != 0.0 ? "(raw - " + number_text(u.raw_at_zero) + ")" : "raw");
        if (u.unit_per_raw != 1.0) conversion += " x " + number_text(u.unit_per_raw);
      }
    }
    // The column widths match the heading at the top of out; change them together.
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
