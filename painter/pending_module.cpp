// An empty gauge table, for a painter whose module is not in the build yet:
// every gauge then comes from the pending records.
#include "frame/frame.h"

namespace {
GaugeHeader* const kNoGauges[] = {nullptr};
}

GaugeHeader* const* const module_gauge_table = kNoGauges;
