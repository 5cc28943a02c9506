// The main module's bitmaps: id, size and painting, sorted by id.
#include "painter/valdane_art.h"

namespace painter {
namespace {

// Holds the table of bitmaps that module_art() hands out, which --out walks to paint files and
// --list to print ids and sizes. Each row ties an id and a size in pixels to the function that
// paints it, and some rows add one of the colours below. The id also becomes the file name, so two
// rows with the same id would aim at the same file.
constexpr Rgb kCaseRgb{46, 46, 48};
constexpr Rgb kDarkRedRgb{66, 13, 10};
constexpr Rgb kDarkGreenRgb{13, 51, 20};
// Used by the four gear lamp rows, bright and dim alike.
constexpr Rgb kGlassRgb{26, 26, 26};

// Columns are id, width, height, painting function and an optional colour; a row without one takes
// the default of Art. Keep the ids ascending. Pairs such as 305 and 306, 315 and 316, or 370 and
// 371 are two states of one picture and share a size. Needles and hands have odd heights, which
// gives them a true middle row: 35 px leaves 17 above and 17 below. The casts on the compass mask
// drop any fraction of its window size.
const Art kArt[] = {
    {100, 278, 314, altimeter_face},
    {105, 91, 25, altimeter_100k_needle},
    {110, 133, 35, altimeter_10k_needle},
    {115, 182, 17, altimeter_1k_needle},
    {120, kDrumWidthPx, kDrumStripPx, altimeter_drum},
    {121, kDrumWidthPx, kDrumCellPx, altimeter_drum_mask},
    {125, 278, 278, airspeed_face},
    {130, 172, 17, airspeed_needle},
    {135, 282, 282, turn_face},
    {140, 93, 19, turn_slip_needle},
    {145, 101, 19, turn_rate_needle},
    {150, 278, 278, tachometer_face},
    {155, 112, 35, tachometer_1000_needle},
    {160, 177, 17, tachometer_100_needle},
    {165, 278, 278, boost_face},
    {170, 172, 17, boost_needle},
    {175, 138, 138, oil_temperature_face},
    {180, 79, 11, temperature_needle},
    {185, 138, 138, radiator_temperature_face},
    {190, 79, 11, radiator_needle},
    {200, 278, 278, vsi_face},
    {205, 172, 17, vsi_needle},
    {210, 138, 138, oil_pressure_face},
    {215, 87, 9, oil_pressure_needle},
    {220, 256, 256, attitude_bezel},
    {225, 256, 256, attitude_horizon},
    {226, 256, 256, attitude_mask},
    {230, 110, 15, attitude_bank_pointer},
    {235, kCompassCaseW, kCompassCaseH, compass_case},
    {240, 720, 32, compass_card},
    {241, static_cast<int>(kCompassWindowW), static_cast<int>(kCompassWindowH), compass_mask},
    {245, 390, 196, fuel_face},
    {250, 84, 25, fuel_needle},
    {260, 306, 302, clock_face},
    {265, 88, 23, clock_hour_hand},
    {270, 116, 23, clock_minute_hand},
    {275, 155, 15, clock_second_hand},
    {280, 79, 102, gear_housing},
    {285, kGearLampW, kGearLampH, gear_lamp_down_bright, kGlassRgb},
    {290, kGearLampW, kGearLampH, gear_lamp_down_dim, kGlassRgb},
    {295, kGearLampW, kGearLampH, gear_lamp_up_bright, kGlassRgb},
    {300, kGearLampW, kGearLampH, gear_lamp_up_dim, kGlassRgb},
    {305, 79, 102, gear_blind_up, kCaseRgb},
    {306, 79, 102, gear_blind_down, kCaseRgb},
    {310, 90, 138, magneto_plate},
    {315, kSwitchWidthPx, 138, magneto_lever_down, kCaseRgb},
    {316, kSwitchWidthPx, 138, magneto_lever_up, kCaseRgb},
    {320, 278, 278, trim_face},
    {325, 189, 27, trim_needle},
    {330, 276, 276, accelerometer_face},
    {335, 175, 21, accelerometer_needle},
    {340, kTimerFaceW, kTimerFaceH, timer_dial},
    {345, 256, 256, timer_minute_disk},
    {346, 51, 57, timer_minute_mask},
    {350, 114, 25, timer_seconds_hand},
    {355, 46, 46, red_lamp_housing},
    {360, kLampLensPx, kLampLensPx, red_lamp_lit, kDarkRedRgb},
    {365, 75, 91, starter_button},
    {370, 75, 91, starter_cover_closed, kCaseRgb},
    {371, 75, 91, starter_cover_open, kCaseRgb},
    {375, 46, 46, green_lamp_housing},
    {380, kLampLensPx, kLampLensPx, green_lamp_lit, kDarkGreenRgb},
    {385, 140, 140, ammeter_face},
    {390, 68, 11, ammeter_needle},
    {395, 140, 140, voltmeter_face},
    {400, 86, 25, voltmeter_needle},
    {405, 348, 278, fuel_read_face},
    {410, 159, 13, fuel_read_needle},
    {415, 173, 243, throttle_quadrant},
    {420, 76, 60, throttle_lever, kCaseRgb},
    {425, 47, 68, prop_lever, kCaseRgb},
    {430, 48, 68, mixture_lever, kCaseRgb},
};

}  // namespace

// The span takes its length from the array, so a new row needs no count changed. It copies nothing
// and stays valid for the whole run, because kArt has static storage.
std::span<const Art> module_art() { return kArt; }

}  // namespace painter
