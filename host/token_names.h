// The host variable tokens and key events by the names the project gives
// them, for the previewer's command line, its token panel and its overlay.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "frame/tokens.h"

namespace host {

struct TokenName {
  const char* name;  // as in TOKEN_AIRSPEED, without the prefix
  uint32_t token;
};

std::span<const TokenName> token_names();
// The name of a token, or its number when it has none.
std::string token_label(uint32_t token);

// The span of values a token takes in flight, in the host's own units (a
// lever's 0 to 16384, a temperature in Rankine), for tools that move a value
// by a share of it. A token without an entry spans 0 to 1.
struct TokenRange {
  double low = 0.0, high = 1.0;
};
TokenRange token_range(uint32_t token);

// The name of a key event, or its number when it has none.
std::string event_label(uint32_t event);

struct TokenSetting {
  uint32_t token = TOKEN_NONE;
  double value = 0.0;
};

// Reads NAME=VALUE or NUMBER=VALUE (a name with or without its TOKEN_
// prefix, in any case); nullopt with `error` saying why.
std::optional<TokenSetting> parse_token_setting(const std::string& text, std::string* error);

}  // namespace host
