// The controls printed or drawn on the faces. Signs printed as controls, each with the mouse area that acts on it
// (the n-th region nested in the gauge's outer region, then the area within
// it) and the bitmap that carries it. The painter prints each sign at its
// place in its area's box and the tests check the painted sign against the
// mouse list, so a sign cannot be printed where a click does something else
// or nothing.
#pragma once

#include <cstdint>
#include <string_view>

namespace painter::controls {

struct PrintedSign {
  const char* gauge;
  int region;
  int area;
  uint32_t bitmap;  // drawn at the gauge's origin
  const char* text;
  double fx = 0.5, fy = 0.5;  // the sign's centre, as fractions of the area's box
};

inline constexpr PrintedSign kPrintedSigns[] = {
    {"Altimeter", 0, 0, 100, "\u2212"},  // setting down
    {"Altimeter", 0, 1, 100, "+"},       // setting up
    // The cover's strip above the button; its lower edge leaves the hinge line.
    {"Starter_Switch", 0, 0, 370, "LIFT COVER", 0.5, 0.88},
    {"Starter_Switch", 0, 1, 365, "PRESS", 0.5, 0.92},
};

// Knobs and buttons drawn on the faces, each centred on the nested region
// whose areas act on it.
struct DrawnKnob {
  const char* gauge;
  int region;
  double radius_px;
};

inline constexpr DrawnKnob kDrawnKnobs[] = {
    {"Altimeter", 0, 17},       // setting knob, both halves
    {"Clock", 0, 22},           // setting knob, back and forward halves
    {"Timer", 0, 15},           // start and stop
    {"Timer", 1, 15},           // reset
    {"Fuel_Quantity2", 0, 22},  // press to read
};

constexpr double knob_radius(const char* gauge, int region) {
  for (const DrawnKnob& k : kDrawnKnobs) {
    if (std::string_view(k.gauge) == gauge && k.region == region) return k.radius_px;
  }
  return 0;
}

}  // namespace painter::controls
