// The variant module's four gauges: the image flags and icon mode that its
// elements carry, and the arithmetic behind its two icons, shared by the
// callbacks, the tests, the painter and the previewer.
#pragma once

#include <cstdint>

#include "frame/records.h"
#include "frame/token_table.h"

// Depths below each root.
enum WepDepth : uint32_t { WEP_DEPTH_FIRST_INDICATOR = 1, WEP_DEPTH_SECOND_INDICATOR = 2 };
inline constexpr uint32_t kVariantChildDepth = 1;  // the lamp or needle of the other three gauges

// Every element of this module carries the base bit; elements below a root
// add the child bit, and needles the variant's needle bit.
inline constexpr uint32_t IMG_FLAGS_VARIANT_ROOT = IMG_BASE;                                     // 0x1
inline constexpr uint32_t IMG_FLAGS_VARIANT_ICON = IMG_CHILD | IMG_BASE;                         // 0x3
inline constexpr uint32_t IMG_FLAGS_VARIANT_NEEDLE = IMG_VARIANT_NEEDLE | IMG_CHILD | IMG_BASE;  // 0x83
static_assert(IMG_FLAGS_VARIANT_ROOT == 0x1 && IMG_FLAGS_VARIANT_ICON == 0x3 && IMG_FLAGS_VARIANT_NEEDLE == 0x83);

// Drawing mode handed to the host in every icon of this module.
inline constexpr uint32_t kVariantIconMode = 3;

inline constexpr double kWepOnThreshold = 280.0;
inline constexpr double kTailGearDownPosition = kLeverFull;

// Image index of the first WEP indicator: lit (1) from 280 up. A value that
// is not a number is not at least 280, so it shows the dark image.
constexpr double wep_indicator_image(double value) { return value >= kWepOnThreshold ? 1.0 : 0.0; }

// Image index of the tail-gear lamp: 1 only once the gear is fully down.
constexpr double tail_gear_lamp_image(double position) { return position >= kTailGearDownPosition ? 1.0 : 0.0; }

// The module's gauge headers, in the order of its gauge table.
extern GaugeHeader wep_gauge;
extern GaugeHeader tail_gear_lamp_gauge;
extern GaugeHeader pitch_trim_gauge;
extern GaugeHeader fuel_level_gauge;
