// The browser page's shell: the panel flown in a canvas. The page's script
// hands its events in through these calls, in canvas pixels, and copies the
// boxes that changed to the canvas with putImageData; the window's logic
// (keys, view, controls, token panel, workbench, the window's picture) is the
// previewer's own. This file is all that knows the page.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "host/cockpit.h"
#include "host/failure.h"
#include "host/layout_file.h"
#include "previewer/controls.h"
#include "previewer/keys.h"
#include "previewer/preview.h"
#include "previewer/window_frame.h"
#include "previewer/workbench.h"

namespace {

// Where the page's script puts the module files before the host starts; a
// flight flown again from the start takes a fresh copy of each module from
// /modules/N (its statics as they were before anything ran): the browser's
// dlclose lets nothing go, so the first copy would carry its state on.
constexpr const char* kModuleDir = "/modules";

// A changed box as the script reads it: four int32 values.
struct PageBox {
  int32_t x, y, width, height;
};

struct Page {
  std::string panel_path;  // empty: the built-in sample layout
  std::unique_ptr<host::Cockpit> cockpit;
  std::unique_ptr<preview::Workbench> bench;
  std::unique_ptr<preview::WindowControls> controls;
  preview::WindowFrame frame;
  int geometry = -1;
  std::vector<uint8_t> rgba;  // the frame as the canvas takes it
  std::vector<PageBox> boxes;
  preview::KeyOutcome outcome;  // of the last key
  uint32_t frames_drawn = 0;    // draws that changed a pixel
};

Page* page = nullptr;
// Why the last panel asked for was not opened, or what its layout and
// modules reported (a module the page does not have): one line each.
std::string report;

std::string module_dir(int generation) {
  return generation == 0 ? kModuleDir : std::string(kModuleDir) + "/" + std::to_string(generation);
}

// A page flown to `at_s` with its frame `width` x `height`; nullptr when the
// panel has nothing to draw (the reason printed).
std::unique_ptr<Page> build_page(preview::Setup setup, double at_s, int width, int height) {
  auto built = std::make_unique<Page>();
  const layout::PanelConfig layout = preview::layout_of(setup);
  built->cockpit = preview::make_cockpit(setup, layout);
  built->panel_path = setup.panel_path;
  report.clear();
  for (const std::string& m : built->cockpit->panel.messages()) report += m + "\n";
  const std::string empty = preview::nothing_to_draw(built->cockpit->panel);
  if (!empty.empty()) {
    std::fprintf(stderr, "valdane page: %s\n", empty.c_str());
    report += empty + "\n";
    return nullptr;
  }
  built->cockpit->sim.run_to(at_s);  // as the previewer flies to --at
  built->bench = std::make_unique<preview::Workbench>(*built->cockpit, setup, layout);
  built->controls = std::make_unique<preview::WindowControls>(*built->cockpit, *built->bench, 1.0);
  built->controls->resize(width, height);
  built->boxes.reserve(64);
  return built;
}

// Premultiplied ARGB32 (the window is opaque) to the canvas's RGBA bytes, for
// one box.
void copy_box(const render::PixelBox& b) {
  const uint8_t* pixels = page->frame.pixels();
  const int stride = page->frame.stride();
  const int width = page->frame.width();
  for (int y = b.y0; y < b.y1; ++y) {
    const uint32_t* from = reinterpret_cast<const uint32_t*>(pixels + y * stride);
    uint8_t* to = page->rgba.data() + (static_cast<size_t>(y) * width + b.x0) * 4;
    for (int x = b.x0; x < b.x1; ++x, to += 4) {
      const uint32_t p = from[x];
      to[0] = static_cast<uint8_t>(p >> 16);
      to[1] = static_cast<uint8_t>(p >> 8);
      to[2] = static_cast<uint8_t>(p);
      to[3] = 0xFF;
    }
  }
}

// (Re)makes the frame when the controls' geometry changed.
void follow_geometry() {
  if (page->controls->geometry() == page->geometry) return;
  page->geometry = page->controls->geometry();
  std::string error;
  if (!page->frame.make(*page->controls, &error)) page->controls->set_status(error);
  page->rgba.assign(static_cast<size_t>(page->frame.width()) * page->frame.height() * 4, 0);
}

}  // namespace

extern "C" {

// Builds the panel from the layout at `panel_path` (empty: the built-in
// sample) and the modules in /modules/`generation`, and flies it to `at_s`;
// the frame is `width` x `height` canvas pixels. 0 when the panel has nothing
// to draw (page_report says why; the panel open before stays).
EMSCRIPTEN_KEEPALIVE int page_open(const char* panel_path, int generation, double at_s, int width, int height) {
  std::unique_ptr<Page> fresh =
      build_page({.panel_path = panel_path,
                  .module_dirs = preview::module_search_folders({}, panel_path, {module_dir(generation)})},
                 at_s, width, height);
  if (!fresh) return 0;
  delete page;
  page = fresh.release();
  return 1;
}

// Room for a text the page hands in (a layout's path), `bytes` long with its
// terminating zero; valid until the next call.
EMSCRIPTEN_KEEPALIVE char* page_text_buffer(int bytes) {
  static std::vector<char> text;
  text.assign(static_cast<size_t>(std::max(bytes, 1)), '\0');
  return text.data();
}

// What the last page_open or page_restart reported, one line each.
EMSCRIPTEN_KEEPALIVE const char* page_report() { return report.c_str(); }

// The background bitmaps the layout at `panel_path` names, one a line as
// written there, for the page to fetch beside it.
EMSCRIPTEN_KEEPALIVE const char* page_layout_bitmaps(const char* panel_path) {
  std::vector<std::string> seen;
  static std::string names;
  names.clear();
  for (const layout::PanelWindow& w : host::load_panel_config(panel_path).windows) {
    // The high-resolution background too: drawn in place of file= when it is there.
    for (const std::string& name : {w.background, w.background_1024}) {
      if (name.empty() || std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
      seen.push_back(name);
      names += name + "\n";
    }
  }
  return names.c_str();
}

// Fits the whole panel in the canvas: one larger than the page opens fitted.
EMSCRIPTEN_KEEPALIVE void page_fit() { page->controls->fit(); }
EMSCRIPTEN_KEEPALIVE double page_zoom() { return page->controls->view().zoom(); }

// The panel's size at 1:1, for the page to size its canvas.
EMSCRIPTEN_KEEPALIVE int page_panel_width() { return page->cockpit->panel.width(); }
EMSCRIPTEN_KEEPALIVE int page_panel_height() { return page->cockpit->panel.height(); }

EMSCRIPTEN_KEEPALIVE void page_resize(int width, int height) { page->controls->resize(width, height); }

// A key as the key table names it; returns how much wider the canvas must
// become (the docked token panel), 0 for no change.
EMSCRIPTEN_KEEPALIVE int page_key(int32_t key, int shift) {
  page->outcome = page->controls->key(key, shift != 0);
  return page->outcome.widen_px;
}
// Whether the last key asked for a screenshot of the panel's view.
EMSCRIPTEN_KEEPALIVE int page_key_screenshot() { return page->outcome.screenshot ? 1 : 0; }
// The panel's view in the canvas (without the token panel and status line):
// x, y, width, height.
EMSCRIPTEN_KEEPALIVE const PageBox* page_view_box() {
  static PageBox box;
  const preview::Rect v = page->controls->layout().view;
  box = {v.x, v.y, v.width, v.height};
  return &box;
}

// Toggles a failure through its key in the key table, as its key would.
EMSCRIPTEN_KEEPALIVE int page_failure(uint32_t failure) {
  const preview::KeyBinding* k = preview::binding_of(preview::Action::Failure, failure);
  if (k == nullptr) return 0;
  page->controls->key(k->key, k->shift);
  return 1;
}
// The failures the host knows, for the page's switches.
EMSCRIPTEN_KEEPALIVE int page_failure_count() { return static_cast<int>(std::size(host::kFailureNames)); }
EMSCRIPTEN_KEEPALIVE uint32_t page_failure_key(int i) { return host::kFailureNames[i].key; }
EMSCRIPTEN_KEEPALIVE const char* page_failure_label(int i) { return host::kFailureNames[i].window_key; }
EMSCRIPTEN_KEEPALIVE const char* page_failure_name(int i) { return host::kFailureNames[i].name; }
EMSCRIPTEN_KEEPALIVE const char* page_failure_fails(int i) { return host::kFailureNames[i].fails; }
EMSCRIPTEN_KEEPALIVE int page_failure_on(uint32_t failure) { return page->cockpit->panel.failure(failure) ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE void page_press(double x, double y, int middle, int shift) {
  page->controls->press(x, y, middle ? preview::MouseButton::Middle : preview::MouseButton::Left, shift != 0);
}
EMSCRIPTEN_KEEPALIVE void page_move(double x, double y) { page->controls->move(x, y); }
EMSCRIPTEN_KEEPALIVE void page_release(int middle) {
  page->controls->release(middle ? preview::MouseButton::Middle : preview::MouseButton::Left);
}
EMSCRIPTEN_KEEPALIVE void page_leave() { page->controls->leave(); }
EMSCRIPTEN_KEEPALIVE void page_wheel(double x, double y, int steps) { page->controls->wheel(x, y, steps); }
EMSCRIPTEN_KEEPALIVE int page_cursor() { return page->controls->cursor(); }

// Flies the panel on to `time_s`, a moment not yet passed.
EMSCRIPTEN_KEEPALIVE void page_seek(double time_s) {
  preview::step_to(page->cockpit->sim, time_s);
  page->geometry = -1;  // drawn whole at the new moment
}

// Flies the panel again from the start to `time_s` with the fresh modules in
// /modules/`generation`, keeping what the visitor chose: failures, held
// readings, the layout's window, overlay, night, token panel, pause and
// speed. 0 when the panel has nothing to draw (the old one stays).
EMSCRIPTEN_KEEPALIVE int page_restart(double time_s, int generation) {
  const host::Cockpit& old = *page->cockpit;
  preview::Setup setup{.panel_path = page->panel_path,
                       .module_dirs = preview::module_search_folders({}, page->panel_path, {module_dir(generation)}),
                       .panel_window = page->bench->panel_window()};
  setup.failures.assign(old.panel.failures().begin(), old.panel.failures().end());
  for (uint32_t token = 0; token < sim::kTokenSlots; ++token)
    if (old.aircraft.vars.held(token)) setup.settings.push_back({token, old.aircraft.vars.get(token)});
  std::unique_ptr<Page> fresh = build_page(setup, time_s, page->controls->width(), page->controls->height());
  if (!fresh) return 0;
  fresh->bench->set_view(page->bench->view());
  if (page->bench->tokens_shown()) fresh->bench->act(preview::Action::TokenPanel);
  if (page->controls->paused()) fresh->controls->key(preview::kKeySpace, false);
  while (fresh->controls->speed() < page->controls->speed()) fresh->controls->key('+', false);
  while (fresh->controls->speed() > page->controls->speed()) fresh->controls->key('-', false);
  fresh->controls->set_status("");
  delete page;
  page = fresh.release();
  return 1;
}

EMSCRIPTEN_KEEPALIVE double page_time_s() { return page->cockpit->sim.time_s(); }
EMSCRIPTEN_KEEPALIVE double page_speed() { return page->controls->speed(); }
EMSCRIPTEN_KEEPALIVE int page_paused() { return page->controls->paused() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int page_overlay() { return page->bench->view().overlay ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int page_night() { return page->bench->view().night ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int page_tokens_shown() { return page->bench->tokens_shown() ? 1 : 0; }

// Milliseconds until the page must step again; -1 when nothing is due (paused,
// no held area, no tooltip coming), so the page does no frame work at all.
EMSCRIPTEN_KEEPALIVE int page_next_ms() { return page->controls->idle() ? -1 : page->controls->wait_ms(); }

// Moves the panel on by `real_dt` seconds of wall time and draws what
// changed; returns the number of changed boxes (page_boxes), each already in
// page_rgba.
EMSCRIPTEN_KEEPALIVE int page_step(double real_dt) {
  page->controls->step(real_dt);
  const bool whole = page->controls->geometry() != page->geometry;
  follow_geometry();
  page->frame.draw(*page->cockpit, *page->bench, *page->controls);
  page->boxes.clear();
  const render::PixelBox all{0, 0, page->frame.width(), page->frame.height()};
  auto add = [](const render::PixelBox& box) {
    const render::PixelBox b = box.clipped({0, 0, page->frame.width(), page->frame.height()});
    if (b.empty()) return;
    copy_box(b);
    page->boxes.push_back({b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0});
  };
  if (whole) {
    add(all);
  } else {
    for (const render::PixelBox& box : page->frame.changed()) add(box);
  }
  if (!page->boxes.empty()) ++page->frames_drawn;
  return static_cast<int>(page->boxes.size());
}

EMSCRIPTEN_KEEPALIVE const PageBox* page_boxes() { return page->boxes.data(); }
EMSCRIPTEN_KEEPALIVE const uint8_t* page_rgba() { return page->rgba.data(); }
EMSCRIPTEN_KEEPALIVE int page_width() { return page->frame.width(); }
EMSCRIPTEN_KEEPALIVE int page_height() { return page->frame.height(); }
EMSCRIPTEN_KEEPALIVE uint32_t page_frames_drawn() { return page->frames_drawn; }

}  // extern "C"
