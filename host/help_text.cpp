/*
 * Looks up tooltip text by help id in a fixed table and makes up a label for ids the table lacks.
 */
#include "host/help_text.h"

#include "frame/tokens.h"

namespace host {

namespace {

struct HelpEntry {
  uint32_t id;
  const char* text;
};

constexpr HelpEntry kHelpTexts[] = {
    {HELP_ALTIMETER, "Altimeter"},
    {HELP_ALTIMETER_KNOB, "Altimeter setting knob (millibars)"},
    {HELP_AIRSPEED, "Airspeed indicator (knots)"},
    {HELP_ATTITUDE, "Artificial horizon"},
    {HELP_COMPASS, "Heading indicator"},
    {HELP_TAIL_GEAR, "Tail wheel position lamp"},
    {HELP_CLOCK, "Clock"},
    {HELP_TURN, "Turn and slip indicator"},
    {HELP_VSI, "Vertical speed (feet per minute)"},
    {HELP_TACHOMETER, "Engine speed (rpm)"},
    {HELP_BOOST, "Boost (lb/sq in)"},
    {HELP_OIL_TEMPERATURE, "Oil temperature (\u00b0C)"},
    {HELP_OIL_PRESSURE, "Oil pressure (lb/sq in)"},
    {HELP_AMMETER, "Ammeter"},
    {HELP_RADIATOR_TEMPERATURE, "Radiator temperature (\u00b0C)"},
    {HELP_FUEL_LEVEL, "Fuel contents (US gallons)"},
};

}  // namespace

// Scans the table in order, so the first entry would win if an id were listed twice. The result is
// a string literal, never null, and must not be freed.
const char* help_text(uint32_t help_id) {
  for (const HelpEntry& e : kHelpTexts)
    if (e.id == help_id) return e.text;
  return "";
}

std::string help_label(uint32_t help_id) {
  const char* text = help_text(help_id);
  // Id 0 leaves here even though it may have no text, so it never becomes "help 0".
  if (*text != '\0' || help_id == 0) return text;
  return "help " + std::to_string(help_id);
}

}  // namespace host
