// The tooltip text the simulator shows for a help id of a gauge's mouse list.
#pragma once

#include <cstdint>

namespace host {

// Empty for an id the host has no text for.
const char* help_text(uint32_t help_id);

}  // namespace host
