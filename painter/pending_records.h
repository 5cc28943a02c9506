// Records of gauges that the linked module does not define yet, with the same
// numbers as their gauge files will carry. The painter reads a gauge from
// here only when the module's gauge table lacks it.
#pragma once

#include <cstdint>

#include "frame/records.h"

namespace painter {

ElementHeader* pending_element(const char* gauge_name, uint32_t depth, uint32_t sibling);

}  // namespace painter
