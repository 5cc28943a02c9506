// One gauge placed on the panel: the host's slot for each of its elements,
// the elements' update (variables, callbacks, failures, the needle's turn
// limit) and their drawing. The panel (host/panel.h) decides when each
// of these runs; a placed gauge only knows its own elements.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "frame/records.h"
#include "host/failure.h"
#include "host/layer_cache.h"
#include "host/module.h"
#include "layout/panel_config.h"
#include "render/affine.h"
#include "render/reduce.h"
#include "render/surface.h"
#include "sim/sim_vars.h"

namespace host {

inline constexpr uint32_t kMaxIconImages = 4;

// How the panel is lit. At night the panel lights are on: luminous elements
// (IMG_LUMINOUS) glow in their colour, the others are seen only dimly.
enum class Lighting { Day, Night };
// At night: the panel lights' warm glow on luminous paint, and what little
// of their light reaches the rest of the panel (its background too).
inline constexpr double kPanelLight[3] = {1.0, 0.62, 0.36};
inline constexpr double kNightSpill[3] = {0.13, 0.12, 0.12};

// Copies of an element's pictures reduced to the size they are drawn at,
// made when first drawn shrunk and again when the scale changes (a zoom),
// never per frame.
struct ReducedPictures {
  render::ReducedCopy bitmap, mask;
  std::array<render::ReducedCopy, kMaxIconImages> images;
};

// Host-side state of one element of one placed gauge.
struct ElementSlot {
  ElementHeader* element = nullptr;
  int first_child = -1;
  int next_sibling = -1;
  const Bitmap* bitmap = nullptr;  // the element's own bitmap id
  const Bitmap* mask = nullptr;    // moving images and sprites: bitmap id + 1
  std::array<const Bitmap*, kMaxIconImages> images{};
  // Shown values: needle angle; slider, moving image and sprite x and y;
  // sprite rotation; icon image index.
  double angle_deg = 0.0;
  double x = 0.0;
  double y = 0.0;
  double rotation = 0.0;
  uint32_t image = 0;
  bool shown_once = false;
  FailureEffect failure = FailureEffect::None;  // in force at the last update
};

// What the host did, in order, for tests of the protocol.
struct TraceEntry {
  enum Kind { Service, Routine, Step, Refresh, Callback, InitVar, ReadVar, SendEvent } kind;
  int placement;               // -1 outside any gauge
  uint32_t code;               // service code, ModuleHostCalls::Step, token or event
  const void* what = nullptr;  // element, root, or variable
  uint32_t value = 0;
};

// Where an update records what it did: null when the host is not tracing.
struct UpdateTrace {
  std::vector<TraceEntry>* entries = nullptr;
  int placement = -1;
  void add(TraceEntry::Kind kind, const ElementHeader* e) const {
    if (entries) entries->push_back({kind, placement, e->kind, e});
  }
};

struct PlacedGauge {
  layout::GaugePlacement where;
  std::string label;  // Module!Gauge
  Module* module = nullptr;
  GaugeHeader* gauge = nullptr;                        // null: module or gauge missing, drawn as an outline
  std::string missing;                                 // why it is not drawn: "module not found", "no such gauge"
  int window = -1;                                     // the panel's shown window it lies in
  double x = 0.0, y = 0.0, width = 0.0, height = 0.0;  // as drawn on the panel
  int window_w = 0, window_h = 0;                      // the window that cuts it; 0: a side without a bound
  int design_w = 0, design_h = 0;                      // root bitmap size
  DrawnImage drawn_image{};
  std::vector<ElementSlot> elements;  // depth first, root at 0: the order of drawing
  int static_count = 0;               // the leading static images, drawn into `layer`
  bool set_up = false;
  mutable StaticLayer layer;
  // Each element's pictures reduced to the size drawn, by element index.
  mutable std::vector<ReducedPictures> reduced;

  // The element slots, depth first with children in stored order; a tree
  // beyond the host's limits is cut.
  void build_elements();
  // Finds every element's bitmaps in the module and sizes the gauge: by its
  // root bitmap, or without one by its elements and mouse areas. A bitmap
  // the module carries but that cannot be decoded is added to `problems`.
  void install_bitmaps(Module& module, std::vector<std::string>* problems);
  // The drawn size from the placement's width and height and the design
  // size.
  void size_as_placed();
  // Places the gauge again at once, as a layout line with these numbers
  // would (0 width: the design size; 0 height: the design proportions):
  // the editor's drag moves the drawn gauge without loading it again.
  void place_at(int x, int y, int width, int height);
  // Sizes a gauge that could not be placed, for its placeholder.
  void size_missing();
  void initialize_elements();
  // Hands the gauge its drawn height through the root's image record.
  void attach_drawn_image();
  // Refreshes each element's variables from `vars`, calls each of its
  // callbacks once and keeps what it is to show.
  void update(const sim::SimVars& vars, const std::set<uint32_t>& failures, const UpdateTrace& trace);
  // Draws the element tree onto `t`, the gauge's design pixels placed on
  // the device by `m`. The static images drawn first come from the cached
  // layer. With `damage`, only what reaches one of its boxes is drawn, within
  // them.
  void draw(const render::Target& t, const render::Affine& m, const Damage* damage = nullptr,
            Lighting lighting = Lighting::Day) const;
  // Whether an element is drawn in the next frame: not hidden, not blanked.
  bool element_visible(int index) const;
  // Where an element draws at the values it shows, in device pixels under
  // `m` (the gauge's design pixels to the device).
  render::PixelBox element_box(int index, const render::Affine& m) const;
  // The gauge's design pixels in panel pixels.
  render::Affine to_panel() const;
};

}  // namespace host
