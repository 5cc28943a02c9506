// The tooltip text the simulator shows for a help id of a gauge's mouse list.
#pragma once

#include <cstdint>
#include <string>

namespace host {

// Empty for an id the host has no text for.
const char* help_text(uint32_t help_id);
// What the window and the overlay show for a help id: its text, "help N"
// for an id without one, empty for none (0).
std::string help_label(uint32_t help_id);

}  // namespace host
