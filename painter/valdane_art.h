// The art of the main module's bitmaps, one function per bitmap.
#pragma once

#include "painter/art.h"

namespace painter {

// Sizes that one picture takes from another (masks cut from faces, windows
// sized by the bitmaps seen through them). Each is the size listed for its
// bitmap in the module's art table.
inline constexpr int kDrumWidthPx = 18, kDrumStripPx = 297, kDrumCellPx = 27;      // bitmaps 120 and 121
inline constexpr double kCompassWindowW = 72, kCompassWindowH = 32;                // bitmap 241
inline constexpr int kCompassCaseW = 110, kCompassCaseH = 110;                     // bitmap 235
inline constexpr int kTimerFaceW = 306, kTimerFaceH = 302;                         // bitmap 340
inline constexpr int kLampLensPx = 19;                                             // bitmaps 360 and 380
inline constexpr int kGearLampW = 52, kGearLampH = 60;                             // bitmaps 285 to 300
inline constexpr int kSwitchWidthPx = 45;                                          // bitmaps 315 and 316
inline constexpr int kThrottleLeverH = 60, kPropLeverH = 68, kMixtureLeverH = 68;  // bitmaps 420, 425, 430

// Hands that several dials share, so that instruments of one kind match: the
// pointer of the large one-needle dials (airspeed, vertical speed, boost)...
inline constexpr NeedleStyle kSlimPointer{
    .blade_px = 5, .tip_px = 2.5, .point_len_px = 14, .tail_px = 5, .tail_disc_px = 7, .hub_px = 7};
// ...and the long and the short hand of the two-hand dials (altimeter, tachometer).
inline constexpr NeedleStyle kLongHand{
    .blade_px = 5, .tip_px = 2.5, .point_len_px = 12, .tail_px = 4, .tail_disc_px = 7, .hub_px = 7};
inline constexpr NeedleStyle kShortHand{.blade_px = 13,
                                        .tip_px = 9,
                                        .point_len_px = 18,
                                        .tail_px = 8,
                                        .tail_disc_px = 12,
                                        .hub_px = 11,
                                        .lume_window = true};

void airspeed_face(Canvas&);
void airspeed_needle(Canvas&);
void accelerometer_face(Canvas&);
void accelerometer_needle(Canvas&);
void vsi_face(Canvas&);
void vsi_needle(Canvas&);
void altimeter_face(Canvas&);
void altimeter_drum(Canvas&);
void altimeter_drum_mask(Canvas&);
void altimeter_100k_needle(Canvas&);
void altimeter_10k_needle(Canvas&);
void altimeter_1k_needle(Canvas&);
void attitude_bezel(Canvas&);
void attitude_horizon(Canvas&);
void attitude_mask(Canvas&);
void attitude_bank_pointer(Canvas&);
void turn_face(Canvas&);
void turn_slip_needle(Canvas&);
void turn_rate_needle(Canvas&);
void compass_case(Canvas&);
void compass_card(Canvas&);
void compass_mask(Canvas&);
void clock_face(Canvas&);
void clock_hour_hand(Canvas&);
void clock_minute_hand(Canvas&);
void clock_second_hand(Canvas&);
void timer_dial(Canvas&);
void timer_minute_disk(Canvas&);
void timer_minute_mask(Canvas&);
void timer_seconds_hand(Canvas&);

void tachometer_face(Canvas&);
void tachometer_1000_needle(Canvas&);
void tachometer_100_needle(Canvas&);
void boost_face(Canvas&);
void boost_needle(Canvas&);
void oil_temperature_face(Canvas&);
void temperature_needle(Canvas&);
void radiator_temperature_face(Canvas&);
void radiator_needle(Canvas&);
void oil_pressure_face(Canvas&);
void oil_pressure_needle(Canvas&);
void fuel_face(Canvas&);
void fuel_needle(Canvas&);
void fuel_read_face(Canvas&);
void fuel_read_needle(Canvas&);
void ammeter_face(Canvas&);
void ammeter_needle(Canvas&);
void voltmeter_face(Canvas&);
void voltmeter_needle(Canvas&);
void trim_face(Canvas&);
void trim_needle(Canvas&);
void red_lamp_housing(Canvas&);
void red_lamp_lit(Canvas&);
void green_lamp_housing(Canvas&);
void green_lamp_lit(Canvas&);
void magneto_plate(Canvas&);
void magneto_lever_down(Canvas&);
void magneto_lever_up(Canvas&);
void starter_button(Canvas&);
void starter_cover_closed(Canvas&);
void starter_cover_open(Canvas&);
void gear_housing(Canvas&);
void gear_lamp_down_bright(Canvas&);
void gear_lamp_down_dim(Canvas&);
void gear_lamp_up_bright(Canvas&);
void gear_lamp_up_dim(Canvas&);
void gear_blind_up(Canvas&);
void gear_blind_down(Canvas&);
void throttle_quadrant(Canvas&);
void throttle_lever(Canvas&);
void prop_lever(Canvas&);
void mixture_lever(Canvas&);

}  // namespace painter
