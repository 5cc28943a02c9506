#include "previewer/preview.h"

#include <cstdio>

#include "previewer/embedded_panel.h"

namespace preview {

const char* embedded_panel_config() { return kEmbeddedPanelConfig; }

std::unique_ptr<host::Cockpit> make_cockpit(const Setup& setup) {
  host::PanelConfig config = setup.panel_path.empty()
                                 ? host::parse_panel_config(embedded_panel_config(), "<built-in panel.cfg>")
                                 : host::load_panel_config(setup.panel_path);
  auto cockpit = std::make_unique<host::Cockpit>(setup.module_dirs);
  cockpit->sim.scenario_enabled = setup.scenario;
  host::Panel& panel = cockpit->panel;
  panel.load(config);
  panel.set_up();
  for (uint32_t key : setup.failures) panel.set_failure(key, true);
  for (const std::string& m : panel.messages()) std::fprintf(stderr, "valdane-preview: %s\n", m.c_str());
  return cockpit;
}

cairo_surface_t* render(host::Panel& panel, double scale) {
  const int w = static_cast<int>(panel.width() * scale + 0.5);
  const int h = static_cast<int>(panel.height() * scale + 0.5);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w > 0 ? w : 1, h > 0 ? h : 1);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0.16, 0.17, 0.15);  // panel paint
  cairo_paint(cr);
  cairo_scale(cr, scale, scale);
  panel.draw(cr);
  cairo_destroy(cr);
  return surface;
}

}  // namespace preview
