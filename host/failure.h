// What the host does to an element while one of the failure keys on its list
// is in force. The records store the action as a number; the host names it.
#pragma once

#include <cstdint>
#include <set>

#include "frame/records.h"
#include "frame/tokens.h"

namespace host {

enum class FailureEffect : int {
  None = -1,
  Freeze = FAILURE_ACTION_0,     // shows what it showed last; its callbacks still run
  Unpowered = FAILURE_ACTION_1,  // its variables read 0
  Blank = FAILURE_ACTION_2,      // not drawn; its children follow their own lists
};

inline constexpr int kMaxFailureEntries = 32;  // a list without its end entry stops here

// The failure keys the host knows: the window's key for each, its name in
// messages and what it fails, for the command line, the window and their
// help alike.
struct FailureName {
  uint32_t key;
  const char* window_key;  // the key's name as SDL names it: "F3", "T"
  const char* name;        // "pitot-static"
  const char* fails;       // the gauges whose lists name the key
};
inline constexpr FailureName kFailureNames[] = {
    {FAILURE_PITOT_STATIC, "F3", "pitot-static", "airspeed, altimeter and vertical speed"},
    {FAILURE_AIRSPEED, "F6", "airspeed", "airspeed"},
    {FAILURE_ALTIMETER, "F7", "altimeter", "altimeter"},
    {FAILURE_ATTITUDE, "F8", "attitude", "artificial horizon"},
    {FAILURE_FUEL_INDICATORS, "F10", "fuel gauges", "fuel gauges"},
    {FAILURE_COMPASS, "F11", "compass", "heading card"},
    {FAILURE_TURN_COORDINATOR, "T", "turn", "turn and slip"},
    {FAILURE_VERTICAL_SPEED, "V", "vertical speed", "vertical speed"},
    {FAILURE_ELECTRICAL, "L", "electrics", "every electric instrument and lamp"},
};

// The entry of a failure key; nullptr for a key the host does not know.
inline const FailureName* failure_name(uint32_t key) {
  for (const FailureName& f : kFailureNames)
    if (f.key == key) return &f;
  return nullptr;
}

// The action of the first entry of the element's list whose key is in force.
inline FailureEffect failure_effect(const ElementHeader* e, const std::set<uint32_t>& keys_in_force) {
  if (keys_in_force.empty() || e->failures == nullptr) return FailureEffect::None;
  for (int i = 0; i < kMaxFailureEntries && e->failures[i].key != FAILURE_END; ++i)
    if (keys_in_force.count(e->failures[i].key)) return static_cast<FailureEffect>(e->failures[i].action);
  return FailureEffect::None;
}

}  // namespace host
