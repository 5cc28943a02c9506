// Where the painted scales lie on the faces: the radius band, measured from
// the needle's pivot, in which each face's scale marks are drawn. The tests
// probe the painted faces in these bands along the needles' own directions.
#pragma once

namespace painter::layout {

struct ScaleBand {
  double inner_px;
  double outer_px;
};

inline constexpr ScaleBand kAirspeedOuterRing{110, 130};
inline constexpr ScaleBand kAirspeedInnerRing{68, 82};
inline constexpr ScaleBand kAccelerometerScale{110, 128};
inline constexpr ScaleBand kVsiScale{114, 131};
inline constexpr ScaleBand kAltimeterScale{118, 131};
inline constexpr ScaleBand kTurnSlipScale{89, 104};
inline constexpr ScaleBand kTurnRateScale{97, 112};
inline constexpr ScaleBand kClockMinuteScale{118, 130};
inline constexpr ScaleBand kTimerSecondScale{90, 101};
inline constexpr ScaleBand kTachometerScale{114, 131};
inline constexpr ScaleBand kBoostScale{108, 127};
inline constexpr ScaleBand kSmallTemperatureScale{67, 79};  // oil and radiator, from the low pivot
inline constexpr ScaleBand kOilPressureScale{51, 63};
inline constexpr ScaleBand kFuelScale{68, 80};  // both needles of the twin-tank dial
inline constexpr ScaleBand kFuelReadScale{145, 161};
inline constexpr ScaleBand kAmmeterScale{51, 63};
inline constexpr ScaleBand kVoltmeterScale{67, 79};
inline constexpr ScaleBand kTrimScale{168, 190};
inline constexpr ScaleBand kPitchTrimScale{152, 172};

}  // namespace painter::layout
