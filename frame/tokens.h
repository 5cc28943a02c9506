// Numbers exchanged with the host: variable tokens, key events, service
// codes, failure keys, help ids, cursor ids and mouse flags.
#pragma once

#include <cstdint>

// Service codes of the gauge callback.
inline constexpr uint32_t SERVICE_PRE_INSTALL = 2;
inline constexpr uint32_t SERVICE_PRE_INITIALIZE = 4;
inline constexpr uint32_t SERVICE_PRE_UPDATE = 6;

// Host variable tokens; their units are in token_table.h.
enum Token : uint32_t {
  TOKEN_NONE = 0,
  TOKEN_CLOCK_HOUR = 3,
  TOKEN_CLOCK_MINUTE = 4,
  TOKEN_CLOCK_SECOND = 5,
  TOKEN_AIRSPEED = 61,
  TOKEN_VERTICAL_SPEED = 65,
  TOKEN_SIDE_SLIP = 69,
  TOKEN_TURN_RATE = 70,
  TOKEN_ALTITUDE = 74,  // feet
  TOKEN_KOHLSMAN = 75,  // altimeter setting, millibars
  TOKEN_PITCH = 78,     // degrees
  TOKEN_BANK = 80,      // degrees
  TOKEN_HEADING = 81,   // degrees, 0 to 360
  TOKEN_THROTTLE_LEVER = 128,
  TOKEN_PROP_LEVER = 129,
  TOKEN_MIXTURE_LEVER = 130,
  TOKEN_FUEL_TANK_1 = 305,  // US gallons
  TOKEN_ELEVATOR_TRIM = 318,
  TOKEN_TAIL_GEAR = 332,
  TOKEN_GEAR_LEG_333 = 333,  // above 16372: down and locked
  TOKEN_GEAR_LEG_334 = 334,
  TOKEN_G_FORCE = 351,
  TOKEN_ELECTRICAL = 352,   // signed; negative while discharging
  TOKEN_FUEL_TANK_2 = 385,  // US gallons
  TOKEN_ENGINE_RPM = 390,
  TOKEN_MANIFOLD_PRESSURE = 391,  // lb/ft^2
  TOKEN_MAGNETO_1 = 399,
  TOKEN_MAGNETO_2 = 400,
  TOKEN_GENERATOR_WARNING = 405,
  TOKEN_ENGINE_RUNNING = 406,
  TOKEN_WEP_STATE = 408,
  TOKEN_WEP_VALUE = 409,
  TOKEN_OIL_TEMPERATURE = 416,  // degrees Rankine
  TOKEN_RADIATOR_TEMPERATURE = 417,
  TOKEN_OIL_PRESSURE = 418,   // lb/ft^2
  TOKEN_FUEL_PRESSURE = 425,  // below 1050: low
  TOKEN_PITCH_TRIM = 783,     // -0.35 to 0.35
};

// Key events.
enum Event : uint32_t {
  EVENT_NONE = 0,
  EVENT_CLOCK_BACK = 65657,
  EVENT_CLOCK_FORWARD = 65658,
  EVENT_THROTTLE_SET = 65820,
  EVENT_MIXTURE_SET = 65919,
  EVENT_PROP_SET = 65923,
  EVENT_MAGNETO_2_TOGGLE = 65928,
  EVENT_MAGNETO_1_TOGGLE = 65929,
  EVENT_ENGINE_START = 65932,           // value 4, when the host's main window was found
  EVENT_KOHLSMAN_SET = 66040,           // sixteenths of a millibar
  EVENT_ENGINE_START_FALLBACK = 66300,  // value 0
};

// Host failure keys.
enum FailureKey : uint32_t {
  FAILURE_END = 0,
  FAILURE_PITOT_STATIC = 3,
  FAILURE_AIRSPEED = 6,
  FAILURE_ALTIMETER = 7,
  FAILURE_ATTITUDE = 8,
  FAILURE_FUEL_INDICATORS = 10,
  FAILURE_COMPASS = 11,
  FAILURE_TURN_COORDINATOR = 18,
  FAILURE_VERTICAL_SPEED = 19,
  FAILURE_ELECTRICAL = 20,
};

// What the host does to an element while a failure is in force.
enum FailureAction : uint32_t {
  FAILURE_ACTION_0 = 0,
  FAILURE_ACTION_1 = 1,
  FAILURE_ACTION_2 = 2,
};

// Help ids on mouse regions.
enum HelpId : uint32_t {
  HELP_NONE = 0,
  HELP_ALTIMETER = 40961,
  HELP_AIRSPEED = 40963,
  HELP_ATTITUDE = 40964,
  HELP_COMPASS = 40965,
  HELP_TAIL_GEAR = 40980,
  HELP_CLOCK = 40983,
  HELP_TURN = 40986,
  HELP_VSI = 40991,
  HELP_TACHOMETER = 40992,
  HELP_BOOST = 40993,
  HELP_OIL_TEMPERATURE = 40994,
  HELP_OIL_PRESSURE = 40995,
  HELP_AMMETER = 41008,
  HELP_ALTIMETER_KNOB = 41012,
  HELP_RADIATOR_TEMPERATURE = 43114,
  HELP_FUEL_LEVEL = 43583,
};

// Cursor ids on mouse areas.
enum CursorId : int32_t {
  CURSOR_NONE = -1,
  CURSOR_UP = 1,
  CURSOR_DOWN = 2,
  CURSOR_HAND = 5,
  CURSOR_GRAB = 6,
};

// Mouse flags on mouse areas.
inline constexpr uint32_t MOUSE_LEFT_CLICK = 0x20000000;
inline constexpr uint32_t MOUSE_REPEAT = 0x00200000;
inline constexpr uint32_t MOUSE_LEFT_DRAG = 0x00800000;
