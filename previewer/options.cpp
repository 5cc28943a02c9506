#include "previewer/options.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "frame/tokens.h"
#include "host/failure.h"
#include "previewer/screenshots.h"
#include "sim/simulation.h"
#include "text/ascii.h"

namespace preview {

namespace {

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

std::string number_text(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// A finite decimal number and nothing else ("nan", "inf" and trailing
// characters are refused).
bool read_number(const std::string& typed, double* out) {
  if (typed.empty() || text::is_blank(typed[0])) return false;
  char* end = nullptr;
  errno = 0;
  *out = std::strtod(typed.c_str(), &end);
  return *end == '\0' && errno == 0 && std::isfinite(*out);
}

bool read_whole(const std::string& text, long* out) {
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
  char* end = nullptr;
  errno = 0;
  *out = std::strtol(text.c_str(), &end, 10);
  return *end == '\0' && errno == 0;
}

bool in_range(const std::string& option, const std::string& text, double lo, double hi, const char* what, double* out,
              std::string* error) {
  if (read_number(text, out) && *out >= lo && *out <= hi) return true;
  *error = option + " " + quoted(text) + ": " + what + " must be a number from " + number_text(lo) + " to " +
           number_text(hi);
  return false;
}

std::string failure_key_list() {
  std::string list;
  for (const host::FailureName& f : host::kFailureNames) list += (list.empty() ? "" : " ") + std::to_string(f.key);
  return list;
}

bool read_failures(const std::string& text, std::vector<uint32_t>* keys, std::string* error) {
  size_t start = 0;
  do {
    const size_t comma = text.find(',', start);
    const std::string key = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    long v = 0;
    if (!read_whole(key, &v) || v < 0 || static_cast<unsigned long long>(v) > UINT32_MAX ||
        host::failure_name(static_cast<uint32_t>(v)) == nullptr) {
      *error = "--fail " + quoted(text) + ": " + (key.empty() ? "an empty key" : quoted(key)) +
               " is not a failure key; the keys are " + failure_key_list() + ", separated by commas";
      return false;
    }
    keys->push_back(static_cast<uint32_t>(v));
    start = comma == std::string::npos ? std::string::npos : comma + 1;
  } while (start != std::string::npos);
  return true;
}

// Options that only a file or only the window uses are refused with the other.
bool check_combination(Options& o, const std::vector<std::string>& given, std::string* error) {
  auto has = [&](const char* name) {
    for (const std::string& g : given)
      if (g == name) return true;
    return false;
  };
  if (!o.gauge.empty()) {
    for (const char* layout_only : {"--panel", "--panel-window"}) {
      if (has(layout_only)) {
        *error = std::string("--gauge draws one gauge alone and takes no layout; ") + layout_only + " does not apply";
        return false;
      }
    }
  }
  if (o.time_lapse) {
    if (!has("--from") || !has("--to") || !has("--step")) {
      *error = "a time-lapse needs --from, --to and --step together";
      return false;
    }
    for (const char* other : {"--at", "--frames"}) {
      if (has(other)) {
        *error = std::string(other) + " does not go with --from, --to and --step, which choose the frames";
        return false;
      }
    }
    if (o.window) {
      *error = "--from, --to and --step write a file and do not apply to --window";
      return false;
    }
    if (o.to_s < o.at_s) {
      *error = "--to " + number_text(o.to_s) + " comes before --from " + number_text(o.at_s);
      return false;
    }
    const double count = std::floor((o.to_s - o.at_s) / o.step_s + 1e-9) + 1;
    if (count > kMaxFrames) {
      *error = "--from " + number_text(o.at_s) + " --to " + number_text(o.to_s) + " --step " + number_text(o.step_s) +
               " makes " + number_text(count) + " frames; at most " + std::to_string(kMaxFrames);
      return false;
    }
    o.frames = static_cast<long>(count);
  }
  if (o.window) {
    if (!o.at_given) o.at_s = 0.0;
    for (const char* file_only : {"--out", "--frames", "--fps"}) {
      if (has(file_only)) {
        *error = std::string(file_only) + " writes a file and does not apply to --window; use one or the other";
        return false;
      }
    }
    // Checked now, not when the first screenshot is taken.
    *error = screenshot_dir_problem(o.screenshots);
    return error->empty();
  }
  if (o.out.empty()) {
    *error = "nothing to do: give --out FILE or --window";
    return false;
  }
  if (has("--screenshots")) {
    *error = "--screenshots applies only to --window";
    return false;
  }
  if (has("--fps") && o.frames < 2 && !o.time_lapse) {
    *error = "--fps applies only to an animation (--frames 2 or more)";
    return false;
  }
  const double last_s = o.at_s + (o.frames - 1) * o.frame_interval_s();
  if (last_s > kMaxAtS) {
    *error = "--at " + number_text(o.at_s) + " with --frames " + std::to_string(o.frames) + " at --fps " +
             number_text(o.fps) + " ends at " + number_text(last_s) + " s, past the last moment " +
             number_text(kMaxAtS) + " s";
    return false;
  }
  return true;
}

}  // namespace

std::string failure_help() {
  std::string help;
  for (const host::FailureName& f : host::kFailureNames) {
    char line[160];
    std::snprintf(line, sizeof line, "                      %2u %-15s (window key %s): %s\n",
                  static_cast<unsigned>(f.key), f.name, f.window_key, f.fails);
    help += line;
  }
  return help;
}

// Options that add to a list (--set, --modules, --fail) may be given more
// than once; any other given twice is refused rather than the last taken.
namespace {
bool repeatable(const std::string& option) { return option == "--set" || option == "--modules" || option == "--fail"; }
}  // namespace

bool parse_options(const std::vector<std::string>& args, Options* o, std::string* error) {
  std::vector<std::string> given;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.rfind("--", 0) == 0 && !repeatable(a))
      for (const std::string& g : given)
        if (g == a) {
          *error = a + " is given twice; give it once";
          return false;
        }
    given.push_back(a);
    const bool takes_value = a == "--at" || a == "--out" || a == "--frames" || a == "--fps" || a == "--panel" ||
                             a == "--modules" || a == "--scale" || a == "--fail" || a == "--screenshots" ||
                             a == "--set" || a == "--gauge" || a == "--panel-window" || a == "--from" || a == "--to" ||
                             a == "--step";
    if (takes_value && i + 1 >= args.size()) {
      *error = a + " needs a value";
      return false;
    }
    const std::string v = takes_value ? args[++i] : std::string();
    if (a == "--at") {
      if (!in_range(a, v, 0.0, kMaxAtS, "the moment in seconds", &o->at_s, error)) return false;
      o->at_given = true;
    } else if (a == "--fps") {
      if (!in_range(a, v, kMinFps, kMaxFps, "frames per second", &o->fps, error)) return false;
    } else if (a == "--scale") {
      if (!in_range(a, v, kMinScale, kMaxScale, "the drawing scale", &o->scale, error)) return false;
    } else if (a == "--frames") {
      if (!read_whole(v, &o->frames) || o->frames < 1 || o->frames > kMaxFrames) {
        *error =
            a + " " + quoted(v) + ": the frame count must be a whole number from 1 to " + std::to_string(kMaxFrames);
        return false;
      }
    } else if (a == "--fail") {
      if (!read_failures(v, &o->failures, error)) return false;
    } else if (a == "--out") {
      o->out = v;
      o->format = output::format_of(v);
      if (o->format == output::Format::None) {
        const bool no_name = v.empty() || v.back() == '/';
        *error = "--out " + quoted(v) +
                 (no_name ? ": a file name is needed"
                          : ": the previewer writes .png (an animated PNG with --frames), .apng, .gif or .mp4");
        return false;
      }
      if (const std::string absent = output::format_problem(o->format); !absent.empty()) {
        *error = "--out " + quoted(v) + ": " + absent;
        return false;
      }
    } else if (a == "--panel" || a == "--modules" || a == "--screenshots") {
      if (v.empty()) {
        *error = a + " needs a non-empty path";
        return false;
      }
      if (a == "--panel") o->panel_path = v;
      if (a == "--modules") o->module_dirs.push_back(v);
      if (a == "--screenshots") o->screenshots = v;
    } else if (a == "--set") {
      const std::optional<host::TokenSetting> s = host::parse_token_setting(v, error);
      if (!s) {
        *error = "--set: " + *error;
        return false;
      }
      for (const host::TokenSetting& earlier : o->settings)
        if (earlier.token == s->token) {
          *error = "--set " + quoted(v) + ": " + host::token_label(s->token) + " is already set to " +
                   number_text(earlier.value) + "; set each token once";
          return false;
        }
      o->settings.push_back(*s);
    } else if (a == "--gauge") {
      const size_t bang = v.find('!');
      if (bang == std::string::npos || bang == 0 || bang + 1 == v.size()) {
        *error = "--gauge " + quoted(v) + ": a gauge is named Module!Gauge, as in Valdane!Clock";
        return false;
      }
      o->gauge = v;
    } else if (a == "--panel-window") {
      if (v.empty()) {
        *error = "--panel-window needs a window number or ident";
        return false;
      }
      o->panel_window = v;
    } else if (a == "--from") {
      if (!in_range(a, v, 0.0, kMaxAtS, "the first moment in seconds", &o->at_s, error)) return false;
      o->at_given = o->time_lapse = true;
    } else if (a == "--to") {
      if (!in_range(a, v, 0.0, kMaxAtS, "the last moment in seconds", &o->to_s, error)) return false;
      o->time_lapse = true;
    } else if (a == "--step") {
      if (!in_range(a, v, 1.0 / sim::kFrameRateHz, 3600.0, "the simulated seconds between frames", &o->step_s, error))
        return false;
      o->time_lapse = true;
    } else if (a == "--overlay") {
      o->overlay = true;
    } else if (a == "--night") {
      o->night = true;
    } else if (a == "--window") {
      o->window = true;
    } else if (a == "--strict") {
      o->strict = true;
    } else if (a == "--list-tokens") {
      o->list_tokens = true;
      return true;
    } else if (a == "--free") {
      o->scenario = false;
    } else if (a == "--help" || a == "-h") {
      o->help = true;
      return true;
    } else {
      *error = "unknown option " + quoted(a);
      return false;
    }
  }
  return check_combination(*o, given, error);
}

}  // namespace preview
