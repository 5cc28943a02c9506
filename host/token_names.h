// The host variable tokens and key events by the names the project gives
// them, and values in each token's unit (the frame's token table) read and
// written as text, for the previewer's command line, its token panel, its
// overlay and its motion sheet. The gauges convert with the same table: a
// reading here is what the gauge that reads the token shows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "frame/token_table.h"

namespace host {

// The name of a token, or its number when it has none.
std::string token_label(uint32_t token);

// The span of raw values a token's gauges show, end to end (its entry's
// raw_lower to raw_upper), for tools that move a value by a share of it. A
// token without an entry spans 0 to 1.
struct TokenRange {
  double low = 0.0, high = 1.0;
};
TokenRange token_range(uint32_t token);
// The reading of a raw value in the token's unit, and back.
double token_reading(uint32_t token, double raw);
double token_raw(uint32_t token, double reading);
// A raw value as shown to the user, in the token's unit: "80 C", "3 g",
// "2650 rpm"; the raw number for a token without a unit.
std::string token_value_text(uint32_t token, double raw);

// The name of a key event, or its number when it has none.
std::string event_label(uint32_t event);

// A value typed for a token: a number in the token's unit, with or without
// the unit's symbol ("80", "80C", "80 c"), or the raw value with "raw"
// ("613.9raw"). The raw value; nullopt with `error` naming the text and what
// is accepted.
std::optional<double> parse_token_value(uint32_t token, const std::string& text, std::string* error);

struct TokenSetting {
  uint32_t token = TOKEN_NONE;
  double value = 0.0;  // raw
};

// Reads NAME=VALUE or NUMBER=VALUE (a name with or without its TOKEN_
// prefix, in any case; VALUE as parse_token_value reads it); nullopt with
// `error` saying why, and for an unknown name the nearest known one.
std::optional<TokenSetting> parse_token_setting(const std::string& text, std::string* error);

// The table of tokens as --list-tokens prints it: name, number, unit and
// conversion, one line each.
std::string token_table_text();

}  // namespace host
