// valdane-preview: renders the Valdane panel at a moment of the scenario to a
// PNG, a run of frames to an animated PNG, or opens an interactive window.
#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/anim_png.h"
#include "previewer/preview.h"

namespace {

void usage(FILE* to) {
  std::fprintf(to,
               "usage: valdane-preview [options]\n"
               "  --at SECONDS        moment of the scenario to render (default %.0f, cruise)\n"
               "  --out FILE.png      write the panel at that moment to a PNG\n"
               "  --frames N          with --out: N frames from --at on, as an animated PNG\n"
               "  --fps F             frames per second of simulated time for --frames (default 6)\n"
               "  --window            open the interactive window (SDL2)\n"
               "  --panel FILE        panel layout in panel.cfg format (default: the built-in sample)\n"
               "  --modules DIR       where Module.so files are looked for (repeatable; default: %s)\n"
               "  --scale F           drawing scale (default 1 for files, 1 for the window)\n"
               "  --fail KEY[,KEY]    failure keys in force from the start (3 6 7 8 10 11 18 19 20)\n"
               "  --free              no scripted scenario: the aircraft stays cold and dark\n"
               "  --strict            any problem with the layout or its modules fails the run (exit 1)\n"
               "  --screenshots DIR   where the window's S key saves screenshots (default .)\n",
               host::kCruiseTimeS, VALDANE_MODULE_DIR);
}

bool number(const char* s, double* out) {
  char* end = nullptr;
  *out = std::strtod(s, &end);
  return end != s && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
  preview::Setup setup;
  double at_s = host::kCruiseTimeS, fps = 6.0, scale = 1.0;
  int frames = 0;
  bool window = false, strict = false;
  std::string out, screenshots = ".";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "valdane-preview: %s needs %s\n", a.c_str(), what);
        std::exit(2);
      }
      return argv[++i];
    };
    auto num = [&](const char* what) {
      double v;
      const char* text = value(what);
      if (!number(text, &v)) {
        std::fprintf(stderr, "valdane-preview: %s wants %s, got \"%s\"\n", a.c_str(), what, text);
        std::exit(2);
      }
      return v;
    };
    if (a == "--at") {
      at_s = num("seconds");
    } else if (a == "--out") {
      out = value("a file name");
    } else if (a == "--frames") {
      frames = static_cast<int>(num("a frame count"));
    } else if (a == "--fps") {
      fps = num("frames per second");
    } else if (a == "--window") {
      window = true;
    } else if (a == "--panel") {
      setup.panel_path = value("a file");
    } else if (a == "--modules") {
      setup.module_dirs.push_back(value("a folder"));
    } else if (a == "--scale") {
      scale = num("a scale");
    } else if (a == "--fail") {
      std::string keys = value("failure keys");
      for (char* k = std::strtok(keys.data(), ","); k; k = std::strtok(nullptr, ","))
        setup.failures.push_back(static_cast<uint32_t>(std::strtoul(k, nullptr, 10)));
    } else if (a == "--strict") {
      strict = true;
    } else if (a == "--free") {
      setup.scenario = false;
    } else if (a == "--screenshots") {
      screenshots = value("a folder");
    } else if (a == "--help" || a == "-h") {
      usage(stdout);
      return 0;
    } else {
      std::fprintf(stderr, "valdane-preview: unknown option %s\n", a.c_str());
      usage(stderr);
      return 2;
    }
  }
  if (!window && out.empty()) {
    usage(stderr);
    return 2;
  }
  if (scale <= 0.0 || at_s < 0.0 || fps <= 0.0 || frames < 0) {
    std::fprintf(stderr, "valdane-preview: scale and fps must be above 0, --at and --frames not negative\n");
    return 2;
  }
  if (setup.module_dirs.empty()) setup.module_dirs.push_back(VALDANE_MODULE_DIR);

  std::unique_ptr<host::Cockpit> cockpit = preview::make_cockpit(setup);
  host::Panel& panel = cockpit->panel;
  // An installation check: a placeholder where a gauge should be is a failure.
  if (strict && !panel.messages().empty()) return 1;
  if (window) return preview::run_window(*cockpit, scale, screenshots);

  std::fprintf(stderr, "valdane-preview: flying the scenario to %.1f s\n", at_s);
  cockpit->sim.run_to(at_s);
  if (frames <= 1) {
    cairo_surface_t* image = preview::render(panel, scale);
    const cairo_status_t status = cairo_surface_write_to_png(image, out.c_str());
    cairo_surface_destroy(image);
    if (status != CAIRO_STATUS_SUCCESS) {
      std::fprintf(stderr, "valdane-preview: cannot write %s: %s\n", out.c_str(), cairo_status_to_string(status));
      return 1;
    }
  } else {
    host::AnimatedPng anim(static_cast<int>(panel.width() * scale + 0.5),
                           static_cast<int>(panel.height() * scale + 0.5), static_cast<int>(1000.0 / fps));
    for (int f = 0; f < frames; ++f) {
      if (f > 0) cockpit->sim.run_to(at_s + f / fps);
      cairo_surface_t* image = preview::render(panel, scale);
      anim.add_frame(image);
      cairo_surface_destroy(image);
    }
    std::string error;
    if (!anim.write(out, &error)) {
      std::fprintf(stderr, "valdane-preview: %s\n", error.c_str());
      return 1;
    }
  }
  std::fprintf(stderr, "valdane-preview: wrote %s (%d x %d)\n", out.c_str(),
               static_cast<int>(panel.width() * scale + 0.5), static_cast<int>(panel.height() * scale + 0.5));
  return 0;
}
