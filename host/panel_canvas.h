// A panel drawn frame after frame into one image that the caller keeps: each
// frame redraws only the boxes where an element shows something other than
// it showed in the frame before (its old and its new place), with the
// panel's paint and every gauge's static layer restored under them. A still
// panel costs a comparison per element and no pixels.
#pragma once

#include <vector>

#include "host/layer_cache.h"
#include "host/panel.h"
#include "render/surface.h"

namespace host {

class PanelCanvas {
 public:
  using Colour = render::Colour;
  // Draws onto `target`, pixels which the canvas does not own: the panel at
  // `scale`, the target's corner showing device pixel (origin_x, origin_y) of
  // the scaled panel (a window's pan).
  PanelCanvas(const render::PixelView& target, double scale, Colour background, int origin_x = 0, int origin_y = 0);
  PanelCanvas(const PanelCanvas&) = delete;
  PanelCanvas& operator=(const PanelCanvas&) = delete;

  // The next frame redraws the whole target.
  void invalidate();
  // The next frame redraws this box of the target too (under an overlay).
  void add_damage(const render::PixelBox& box);
  // In the next frame this box is redrawn whole or not at all (under a
  // translucent overlay drawn whole).
  void keep_whole(const render::PixelBox& box);
  // Compares what every element shows with what was drawn last and adds the
  // boxes that differ to damage().
  void find_changes(const Panel& panel);
  // Redraws the damaged boxes, grown to cover whole every kept box they
  // reach. damage() keeps them until the next find_changes(), for the caller
  // to present.
  void redraw(Panel& panel);
  // find_changes() and redraw().
  const Damage& frame(Panel& panel);
  const Damage& damage() const { return damage_; }
  render::PixelBox bounds() const { return bounds_; }

 private:
  // What an element showed when it was last drawn.
  struct Mark {
    bool visible = false;
    double angle_deg = 0.0, x = 0.0, y = 0.0, rotation = 0.0;
    uint32_t image = 0;
    render::PixelBox box;
    bool operator==(const Mark&) const = default;
  };

  static constexpr int kMaxKept = 4;
  render::Affine panel_to_target() const;

  render::PixelView target_;
  double scale_;
  int origin_x_, origin_y_;
  Colour background_;
  render::PixelBox bounds_;
  bool whole_ = true;
  Damage damage_;
  render::PixelBox kept_[kMaxKept];
  int keep_count_ = 0;
  std::vector<std::vector<Mark>> marks_;  // per placement, per element
};

}  // namespace host
