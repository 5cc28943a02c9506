// The known name a mistyped one was meant to be, for "did you mean" in the
// host's and the previewer's messages.
#pragma once

#include <string>
#include <vector>

namespace host {

// The name of `known` nearest to `typed`: one equal in any letter case
// first, else the one fewest single-letter edits away (in any case), if
// that is at most a third of the typed name's length. Empty when none is
// near enough.
std::string nearest_name(const std::string& typed, const std::vector<std::string>& known);

// Every name of `known` that a user who typed `typed` may have meant, in
// the order of `known`: the nearest spelling, and each name that contains
// the typed one or is contained in it (in any case; RPM gives ENGINE_RPM).
std::vector<std::string> suggested_names(const std::string& typed, const std::vector<std::string>& known);
// "did you mean A?", "did you mean A, B or C?"; empty for no names.
std::string did_you_mean(const std::vector<std::string>& names);

}  // namespace host
