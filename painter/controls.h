// The signs printed on the faces as controls, each with the mouse area that
// acts on it (the n-th region nested in the gauge's outer region, then the
// area within it). The painter prints each sign at its area's centre and the
// tests check the painted sign against the mouse list, so a sign cannot be
// printed where a click does something else or nothing.
#pragma once

namespace painter::controls {

struct PrintedSign {
  const char* gauge;
  int region;
  int area;
  const char* text;
};

inline constexpr PrintedSign kPrintedSigns[] = {
    {"Altimeter", 0, 0, "\u2212"},  // setting down
    {"Altimeter", 0, 1, "+"},       // setting up
};

}  // namespace painter::controls
