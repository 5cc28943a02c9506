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

// The action of the first entry of the element's list whose key is in force.
inline FailureEffect failure_effect(const ElementHeader* e, const std::set<uint32_t>& keys_in_force) {
  if (keys_in_force.empty() || e->failures == nullptr) return FailureEffect::None;
  for (int i = 0; i < kMaxFailureEntries && e->failures[i].key != FAILURE_END; ++i)
    if (keys_in_force.count(e->failures[i].key)) return static_cast<FailureEffect>(e->failures[i].action);
  return FailureEffect::None;
}

}  // namespace host
