// The pointer on the panel: which gauge and mouse area lie under it, the
// button held on an area (a drag follows the pointer, a repeat area fires
// while held) and the tooltip and cursor the simulator would show.
// Coordinates are panel pixels.
#pragma once

#include <cstdint>
#include <string>

#include "frame/records.h"
#include "host/panel.h"

namespace host {

inline constexpr double kRepeatS = 0.1;  // a held repeat area fires this often

struct PointerInfo {
  int placement = -1;
  int cursor = CURSOR_NONE;
  uint32_t help_id = 0;
  std::string help;  // text for the help id, empty for none
};

class PanelInput {
 public:
  explicit PanelInput(Panel& panel) : panel_(panel) {}

  void mouse_down(double x, double y);
  void mouse_move(double x, double y);
  void mouse_up() { held_ = {}; }
  bool holding() const { return held_.area != nullptr; }
  // Real time passing with the button held: a repeat area fires each kRepeatS.
  void tick(double dt);
  PointerInfo pointer_info(double x, double y) const;
  // A click at a point of a gauge at its design size; false when the gauge
  // is not placed.
  bool click_gauge(const std::string& label, int design_x, int design_y);

 private:
  struct AreaHit {
    const MouseRect* area = nullptr;
    double area_x = 0.0, area_y = 0.0;  // the area's corner in panel pixels
    uint32_t help_id = 0;
  };
  AreaHit area_at(int placement, double x, double y) const;
  void mouse_down_on(int placement, double x, double y);
  void press_held(uint32_t flags);

  Panel& panel_;
  // A held click or drag keeps its area until release.
  struct Held {
    int placement = -1;
    const MouseRect* area = nullptr;
    double area_x = 0.0, area_y = 0.0;  // the area's corner in panel pixels
    double x = 0.0, y = 0.0;            // the pointer in panel pixels
    double repeat_in_s = 0.0;
  } held_;
};

}  // namespace host
