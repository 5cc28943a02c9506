#include "host/help_text.h"

#include "frame/tokens.h"

namespace host {

const char* help_text(uint32_t help_id) {
  switch (help_id) {
    case HELP_ALTIMETER:
      return "Altimeter";
    case HELP_ALTIMETER_KNOB:
      return "Altimeter setting knob (millibars)";
    case HELP_AIRSPEED:
      return "Airspeed indicator (knots)";
    case HELP_ATTITUDE:
      return "Artificial horizon";
    case HELP_COMPASS:
      return "Heading indicator";
    case HELP_TAIL_GEAR:
      return "Tail wheel position lamp";
    case HELP_CLOCK:
      return "Clock";
    case HELP_TURN:
      return "Turn and slip indicator";
    case HELP_VSI:
      return "Vertical speed (feet per minute)";
    case HELP_TACHOMETER:
      return "Engine speed (rpm)";
    case HELP_BOOST:
      return "Boost (lb/sq in)";
    case HELP_OIL_TEMPERATURE:
      return "Oil temperature (\u00b0C)";
    case HELP_OIL_PRESSURE:
      return "Oil pressure (lb/sq in)";
    case HELP_AMMETER:
      return "Ammeter";
    case HELP_RADIATOR_TEMPERATURE:
      return "Radiator temperature (\u00b0C)";
    case HELP_FUEL_LEVEL:
      return "Fuel contents (US gallons)";
    default:
      return "";
  }
}

std::string help_label(uint32_t help_id) {
  const char* text = help_text(help_id);
  if (*text != '\0' || help_id == 0) return text;
  return "help " + std::to_string(help_id);
}

}  // namespace host
