/*
 * Reads the command line into Options and prints the option list of --help, both from one table of
 * rows. parse_options looks each argument up in the table, has fill store its value through the
 * row's member pointer or reader, and notes the option's name. When the line is read,
 * check_combination judges the options together, so their order on the line does not matter to it,
 * and derives the fields that depend on several of them. The first problem stops the work with
 * false and a message in `error`; the Options may then be partly filled and should not be used.
 */
#include "previewer/options.h"

#include <algorithm>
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

// Two spaces go before a synopsis and at least two after it, so one of up to 18 characters keeps
// its help in this column.
constexpr size_t kHelpColumn = 22;  // where --help starts each option's text

// How an option's value is read.
enum class ValueKind {
  None,    // a switch: sets its flag
  Number,  // a finite number within the row's range, into its number
  Path,    // a non-empty path, into its path
  Other,   // read by the row's own reader
};

// One option: its name, what it takes, whether it may repeat, the field it
// fills, and its help.
struct OptionSpec {
  // `kind` decides which of the pointers below must be set, and fill uses them without a test: a
  // Number row needs `number`, its range and `what`, a Path row `path`, an Other row `read`, a
  // switch `flag`. They are member pointers, so the table can be constant and still name fields of
  // whatever Options is being filled.
  const char* name;
  ValueKind kind = ValueKind::None;
  bool repeatable = false;        // adds up (--set, --modules, --fail); any other given twice is refused
  bool ends = false;              // the rest of the line is not read (--help, --list-tokens)
  bool Options::*flag = nullptr;  // None: set to flag_value
  bool flag_value = true;
  double Options::*number = nullptr;  // Number: within lo..hi, named by `what`
  double lo = 0.0, hi = 0.0;
  const char* what = nullptr;
  std::string Options::*path = nullptr;                                              // Path
  bool (*read)(Options& o, const std::string& value, std::string* error) = nullptr;  // Other
  // As --help shows it ("--at SECONDS"), and what it says; no synopsis: not
  // listed on its own (an alias, or shown with the option before it).
  const char* synopsis = nullptr;
  // A row with a synopsis needs this or made_help, which wins when both are set; options_help
  // would otherwise build a string from a null pointer.
  const char* help = nullptr;
  std::string (*made_help)(const HelpFacts&) = nullptr;  // a help with the program's numbers in it
};

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

std::string number_text(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// A finite decimal number and nothing else ("nan", "inf" and trailing
// characters are refused).
bool read_number(const std::string& typed, double* out) {
  // An empty text has to be refused here: strtod would stop at its terminator and the test below
  // would accept it as 0. strtod also skips leading blanks, which this keeps out.
  if (typed.empty() || text::is_blank(typed[0])) return false;
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so an earlier error would
  // otherwise refuse a good number.
  errno = 0;
  *out = std::strtod(typed.c_str(), &end);
  // The end test refuses "12s", errno refuses 1e999, and isfinite refuses the "nan" and "inf" that
  // strtod reads as numbers. The value has been written to `out` even when the result is false.
  return *end == '\0' && errno == 0 && std::isfinite(*out);
}

bool read_whole(const std::string& typed, long* out) {
  // Asking for a digit first refuses the blanks and signs that strtol would take (" 5", "+5",
  // "-5"), so an accepted number is not negative.
  if (typed.empty() || !std::isdigit(static_cast<unsigned char>(typed[0]))) return false;
  char* end = nullptr;
  errno = 0;
  *out = std::strtol(typed.c_str(), &end, 10);
  return *end == '\0' && errno == 0;
}

std::string failure_key_list() {
  std::string list;
  for (const host::FailureName& f : host::kFailureNames) list += (list.empty() ? "" : " ") + std::to_string(f.key);
  return list;
}

// --- The readers of the options whose values need more than a range

bool read_frames(Options& o, const std::string& v, std::string* error) {
  // read_whole stores into o.frames before the range is tested, so a refused count stays in the
  // field; the false result is what stops the run.
  if (read_whole(v, &o.frames) && o.frames >= 1 && o.frames <= kMaxFrames) return true;
  *error = "--frames " + quoted(v) + ": the frame count must be a whole number from 1 to " + std::to_string(kMaxFrames);
  return false;
}

// Takes one or more keys separated by commas and adds them to those of earlier --fail options.
bool read_failures(Options& o, const std::string& v, std::string* error) {
  size_t start = 0;
  // Runs at least once, so an empty value is tested as an empty key and refused, as are the gaps
  // in "12,,34" and "12,". For "12,34" the comma at 2 yields "12", then start is 3 and the rest,
  // "34", is the last key.
  do {
    const size_t comma = v.find(',', start);
    const std::string key = v.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    long n = 0;
    // The size is tested before the cast: where long has 64 bits, 4294967299 would otherwise be
    // cut to 3 and could pass for another key.
    if (!read_whole(key, &n) || n < 0 || static_cast<unsigned long long>(n) > UINT32_MAX ||
        host::failure_name(static_cast<uint32_t>(n)) == nullptr) {
      *error = "--fail " + quoted(v) + ": " + (key.empty() ? "an empty key" : quoted(key)) +
               " is not a failure key; the keys are " + failure_key_list() + ", separated by commas";
      return false;
    }
    o.failures.push_back(static_cast<uint32_t>(n));
    start = comma == std::string::npos ? std::string::npos : comma + 1;
  } while (start != std::string::npos);
  return true;
}

// The file name alone chooses the format. An unknown one is refused first, then a known one for
// which format_problem has something to report.
bool read_out(Options& o, const std::string& v, std::string* error) {
  o.out = v;
  o.format = output::format_of(v);
  if (o.format == output::Format::None) {
    // Tells a missing file name ("" or "shots/") from a wrong extension, so that the message fits
    // the mistake.
    const bool no_name = v.empty() || v.back() == '/';
    *error = "--out " + quoted(v) +
             (no_name ? ": a file name is needed"
                      : ": the previewer writes .png (an animated PNG with --frames), .apng, .gif or .mp4");
    return false;
  }
  if (const std::string absent = output::format_problem(o.format); !absent.empty()) {
    *error = "--out " + quoted(v) + ": " + absent;
    return false;
  }
  return true;
}

bool read_module_dir(Options& o, const std::string& v, std::string* error) {
  if (v.empty()) {
    *error = "--modules needs a non-empty path";
    return false;
  }
  o.module_dirs.push_back(v);
  return true;
}

// Parses one TOKEN=VALUE and holds each token to a single setting.
bool read_setting(Options& o, const std::string& v, std::string* error) {
  const std::optional<host::TokenSetting> s = host::parse_token_setting(v, error);
  if (!s) {
    *error = "--set: " + *error;
    return false;
  }
  // --set may repeat, so the duplicate test in parse_options lets it through and the tokens are
  // compared here. The parsed token is what counts, so a name and a number that mean the same
  // token collide.
  for (const host::TokenSetting& earlier : o.settings)
    if (earlier.token == s->token) {
      *error = "--set " + quoted(v) + ": " + host::token_label(s->token) + " is already set to " +
               number_text(earlier.value) + "; set each token once";
      return false;
    }
  o.settings.push_back(*s);
  return true;
}

bool read_gauge(Options& o, const std::string& v, std::string* error) {
  const size_t bang = v.find('!');
  // Both sides of the first '!' must have text: "!Clock" has it at 0, and in "Valdane!" it is the
  // last character. Whether the module and the gauge exist is not looked up here.
  if (bang == std::string::npos || bang == 0 || bang + 1 == v.size()) {
    *error = "--gauge " + quoted(v) + ": a gauge is named Module!Gauge, as in Valdane!Clock";
    return false;
  }
  o.gauge = v;
  return true;
}

bool read_panel_window(Options& o, const std::string& v, std::string* error) {
  if (v.empty()) {
    *error = "--panel-window needs a window number or ident";
    return false;
  }
  // Kept as typed, since it may be a number or an ident; it is not matched against the layout
  // here.
  o.panel_window = v;
  return true;
}

bool read_edit(Options& o, const std::string& v, std::string* error) {
  layout::EditCommand command;
  if (!layout::read_edit_command(v, &command, error)) {
    *error = "--edit " + *error;
    return false;
  }
  // The command and its text are added together, so edits[i] and edit_texts[i] belong to the same
  // --edit, in the order given.
  o.edits.push_back(std::move(command));
  o.edit_texts.push_back(v);
  return true;
}

// --- The helps that carry the program's numbers

std::string printed(const char* format, auto... values) {
  // snprintf cuts the text at 511 characters, so a help made in one call has to fit. The values go
  // through as variadic arguments: each must have the type its specifier names, and a std::string
  // has to be passed as c_str().
  char text[512];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// The made helps print the same constants that the rows and readers test against, so a changed
// limit shows in --help by itself.
std::string at_help(const HelpFacts&) {
  return printed(
      "moment of the scenario, 0 to %.0f (default: %.0f, cruise, for a file;\nthe scenario's start for the window)",
      kMaxAtS, sim::kCruiseTimeS);
}
std::string frames_help(const HelpFacts&) {
  return printed("with --out: N frames (1 to %ld) from --at on", kMaxFrames);
}
std::string fps_help(const HelpFacts&) {
  return printed(
      "frames per second of simulated time for --frames, %g to %g (default %g);\neach frame shows its own moment, "
      "also above the panel's %g updates a second",
      kMinFps, kMaxFps, kDefaultFps, sim::kFrameRateHz);
}
std::string modules_help(const HelpFacts& facts) {
  return printed(
      "where %s files are looked for, in order; a copy that cannot be\nloaded is reported and the next folder tried "
      "(%s)",
      facts.module_file.c_str(), facts.default_module_folders.c_str());
}
std::string scale_help(const HelpFacts&) {
  return printed("drawing scale, %g to %g (default 1)", kMinScale, kMaxScale);
}
std::string edit_help(const HelpFacts&) {
  std::string help = "with --panel: edit the file (repeatable, in order); OP is one of:";
  std::string_view forms = layout::edit_command_forms();
  for (size_t start = 0; start < forms.size();) {
    // The last form may lack a newline; find then gives npos, and the minimum turns that into the
    // end of the text. The next start is one past the end, which stops the loop.
    const size_t end = std::min(forms.find('\n', start), forms.size());
    // The two spaces set the form in from the help's column, which help_entry adds after each
    // newline.
    help += "\n  " + std::string(forms.substr(start, end - start));
    start = end + 1;
  }
  return help + "\ngauges named by section and key as the file writes them, in any case";
}

std::string fail_help(const HelpFacts&) {
  std::string help = "failure keys in force from the start:";
  // One call for each failure, so the buffer limit of `printed` applies to a line and not to the
  // whole list. The fixed widths line up the numbers and names.
  for (const host::FailureName& f : host::kFailureNames)
    help += printed("\n%2u %-15s (window key %s): %s", static_cast<unsigned>(f.key), f.name, f.window_key, f.fails);
  return help;
}

using enum ValueKind;

// In the order --help lists them.
constexpr OptionSpec kOptions[] = {
    {.name = "--at",
     .kind = Number,
     .number = &Options::at_s,
     .lo = 0.0,
     .hi = kMaxAtS,
     .what = "the moment in seconds",
     .synopsis = "--at SECONDS",
     .made_help = at_help},
    {.name = "--out",
     .kind = Other,
     .read = read_out,
     .synopsis = "--out FILE",
     .help = ".png or .apng: the panel at that moment; with --frames an animated PNG;\n.gif or .mp4: an animation (or "
             "one frame); an MP4 (H.264) keeps even\nsides, an odd last column or row left out"},
    {.name = "--frames", .kind = Other, .read = read_frames, .synopsis = "--frames N", .made_help = frames_help},
    {.name = "--fps",
     .kind = Number,
     .number = &Options::fps,
     .lo = kMinFps,
     .hi = kMaxFps,
     .what = "frames per second",
     .synopsis = "--fps F",
     .made_help = fps_help},
    {.name = "--from",
     .kind = Number,
     .number = &Options::at_s,
     .lo = 0.0,
     .hi = kMaxAtS,
     .what = "the first moment in seconds",
     .synopsis = "--from S --to S --step S",
     .help = "a time-lapse: frames from S to S, STEP simulated seconds apart,\nplayed at --fps"},
    {.name = "--to",
     .kind = Number,
     .number = &Options::to_s,
     .lo = 0.0,
     .hi = kMaxAtS,
     .what = "the last moment in seconds"},
    {.name = "--step",
     .kind = Number,
     .number = &Options::step_s,
     .lo = 1.0 / sim::kFrameRateHz,
     .hi = kMaxStepS,
     .what = "the simulated seconds between frames"},
    {.name = "--window",
     .flag = &Options::window,
     .synopsis = "--window",
     .help = "open the interactive window (needs a display)"},
    {.name = "--set",
     .kind = Other,
     .repeatable = true,
     .read = read_setting,
     .synopsis = "--set TOKEN=VALUE",
     .help = "hold a host variable at a value (repeatable); TOKEN is a number or a\nname such as AIRSPEED or "
             "ENGINE_RPM; VALUE is in the token's unit, its\nsymbol optional (OIL_TEMPERATURE=80C, G_FORCE=3g), or "
             "raw with \"raw\"\n(OIL_TEMPERATURE=636raw); a token no placed gauge reads is a warning"},
    {.name = "--list-tokens",
     .ends = true,
     .flag = &Options::list_tokens,
     .synopsis = "--list-tokens",
     .help = "print every token's name, number, unit and conversion, and exit"},
    {.name = "--gauge",
     .kind = Other,
     .read = read_gauge,
     .synopsis = "--gauge MODULE!GAUGE",
     .help = "draw that gauge alone at its design size (or --scale)"},
    {.name = "--panel-window",
     .kind = Other,
     .read = read_panel_window,
     .synopsis = "--panel-window W",
     .help = "only the layout's window W, by number or ident (also a hidden one)"},
    {.name = "--overlay",
     .flag = &Options::overlay,
     .synopsis = "--overlay",
     .help = "draw each gauge's box and mouse areas with what they do"},
    {.name = "--night",
     .flag = &Options::night,
     .synopsis = "--night",
     .help = "the panel at night, lit by its panel lights"},
    {.name = "--panel",
     .kind = Path,
     .path = &Options::panel_path,
     .synopsis = "--panel FILE",
     .help = "panel layout in panel.cfg format (default: the built-in sample)"},
    {.name = "--edit",
     .kind = Other,
     .repeatable = true,
     .read = read_edit,
     .synopsis = "--edit OP",
     .made_help = edit_help},
    {.name = "--save",
     .flag = &Options::save,
     .synopsis = "--save",
     .help = "write the edited --panel file in place, the file as it was kept first as\nFILE.bak (or .bak2, ... : "
             "no backup is overwritten)"},
    {.name = "--save-as",
     .kind = Path,
     .path = &Options::save_as,
     .synopsis = "--save-as OUT",
     .help = "write the edited --panel file as OUT; with no --edit, the same bytes"},
    {.name = "--modules",
     .kind = Other,
     .repeatable = true,
     .read = read_module_dir,
     .synopsis = "--modules DIR",
     .made_help = modules_help},
    {.name = "--scale",
     .kind = Number,
     .number = &Options::scale,
     .lo = kMinScale,
     .hi = kMaxScale,
     .what = "the drawing scale",
     .synopsis = "--scale F",
     .made_help = scale_help},
    {.name = "--fail",
     .kind = Other,
     .repeatable = true,
     .read = read_failures,
     .synopsis = "--fail KEY[,KEY]",
     .made_help = fail_help},
    {.name = "--free",
     .flag = &Options::scenario,
     .flag_value = false,
     .synopsis = "--free",
     .help = "no scripted scenario: the aircraft stays cold and dark"},
    {.name = "--strict",
     .flag = &Options::strict,
     .synopsis = "--strict",
     .help = "any problem with the layout or its modules fails the run: a malformed,\nduplicate or left-out line, a "
             "gauge cut at its window's edge, a\nmissing module, gauge or background"},
    {.name = "--screenshots",
     .kind = Path,
     .path = &Options::screenshots,
     .synopsis = "--screenshots DIR",
     .help = "where the window's S key saves screenshots of the panel's view (default .,\nchecked when the window "
             "opens); an existing valdane-N.png is never\noverwritten"},
    {.name = "--help", .ends = true, .flag = &Options::help},
    {.name = "-h", .ends = true, .flag = &Options::help},
};

// Matches whole names: there are no abbreviations, and "--at=5" is an unknown option.
const OptionSpec* spec_of(const std::string& name) {
  for (const OptionSpec& s : kOptions)
    if (name == s.name) return &s;
  return nullptr;
}

// The checks pass the option names that parse_options noted, without their values, so a file that
// happens to be called "--fps" does not count as that option.
bool given(const std::vector<std::string>& args, const char* name) {
  return std::find(args.begin(), args.end(), name) != args.end();
}

// Fills the row's field from the value; false with `error` set when the
// value is refused.
bool fill(const OptionSpec& s, Options& o, const std::string& v, std::string* error) {
  // Stores one value as the row's kind asks. Messages start with the option's name, which a row's
  // own reader has to see to itself.
  switch (s.kind) {
    case ValueKind::None:
      o.*s.flag = s.flag_value;
      return true;
    case ValueKind::Number:
      // Both limits are allowed. The number goes into the field before it is compared, so a
      // refused one is left there.
      if (read_number(v, &(o.*s.number)) && o.*s.number >= s.lo && o.*s.number <= s.hi) return true;
      *error = std::string(s.name) + " " + quoted(v) + ": " + s.what + " must be a number from " + number_text(s.lo) +
               " to " + number_text(s.hi);
      return false;
    case ValueKind::Path:
      if (v.empty()) {
        *error = std::string(s.name) + " needs a non-empty path";
        return false;
      }
      o.*s.path = v;
      return true;
    case ValueKind::Other:
      return s.read(o, v, error);
  }
  return false;
}

// Options that only a file or only the window uses are refused with the other.
bool check_layout_choice(const Options& o, const std::vector<std::string>& args, std::string* error) {
  // read_gauge refuses an empty text, so an empty field here stands for no --gauge.
  if (o.gauge.empty()) return true;
  for (const char* layout_only : {"--panel", "--panel-window"}) {
    if (given(args, layout_only)) {
      *error = std::string("--gauge draws one gauge alone and takes no layout; ") + layout_only + " does not apply";
      return false;
    }
  }
  return true;
}

// Makes sure the three options came together and turns them into a frame count, which check_file
// and the drawing can treat like that of --frames.
bool check_time_lapse(Options& o, const std::vector<std::string>& args, std::string* error) {
  if (!o.time_lapse) return true;
  if (!given(args, "--from") || !given(args, "--to") || !given(args, "--step")) {
    *error = "a time-lapse needs --from, --to and --step together";
    return false;
  }
  // --at writes the same field as --from, so the later of the two would silently win, and a count
  // from --frames would be overwritten at the end of this function.
  for (const char* other : {"--at", "--frames"}) {
    if (given(args, other)) {
      *error = std::string(other) + " does not go with --from, --to and --step, which choose the frames";
      return false;
    }
  }
  if (o.window) {
    *error = "--from, --to and --step write a file and do not apply to --window";
    return false;
  }
  // Equal moments pass and give a single frame.
  if (o.to_s < o.at_s) {
    *error = "--to " + number_text(o.to_s) + " comes before --from " + number_text(o.at_s);
    return false;
  }
  // Both ends count: 0 to 10 by 2.5 gives floor(4) + 1 = 5 frames. The 1e-9 makes up for rounding:
  // 0.3 / 0.1 comes out just below 3 in doubles, and without it the frame at 0.3 would be lost.
  // The row's lower limit keeps the step above zero, so the division is sound.
  const double count = std::floor((o.to_s - o.at_s) / o.step_s + 1e-9) + 1;
  // Compared while still a double, so the conversion to long below sees a small number.
  if (count > kMaxFrames) {
    *error = "--from " + number_text(o.at_s) + " --to " + number_text(o.to_s) + " --step " + number_text(o.step_s) +
             " makes " + number_text(count) + " frames; at most " + std::to_string(kMaxFrames);
    return false;
  }
  o.frames = static_cast<long>(count);
  return true;
}

bool check_window(Options& o, const std::vector<std::string>& args, std::string* error) {
  // With no moment given, the window starts at 0 whatever at_s held before. This must follow the
  // setting of at_given in check_combination.
  if (!o.at_given) o.at_s = 0.0;
  for (const char* file_only : {"--out", "--frames", "--fps"}) {
    if (given(args, file_only)) {
      *error = std::string(file_only) + " writes a file and does not apply to --window; use one or the other";
      return false;
    }
  }
  // Checked now, not when the first screenshot is taken.
  *error = screenshot_dir_problem(o.screenshots);
  // The text from screenshot_dir_problem serves as message and result at once: empty means there
  // is nothing to refuse. The folder is tested even when --screenshots was not given.
  return error->empty();
}

// Runs when --window is absent, so a missing --out means that nothing was asked for.
bool check_file(const Options& o, const std::vector<std::string>& args, std::string* error) {
  if (o.out.empty()) {
    *error = "nothing to do: give --out FILE or --window";
    return false;
  }
  if (given(args, "--screenshots")) {
    *error = "--screenshots applies only to --window";
    return false;
  }
  // A time-lapse may come down to one frame, when --to equals --from or the step is longer than
  // the span; --fps is still accepted then.
  if (given(args, "--fps") && o.frames < 2 && !o.time_lapse) {
    *error = "--fps applies only to an animation (--frames 2 or more)";
    return false;
  }
  // N frames span N - 1 intervals: 31 frames half a second apart from 100 s end at 115 s. A start
  // within the range can thus still run past the last moment.
  const double last_s = o.at_s + (o.frames - 1) * o.frame_interval_s();
  if (last_s > kMaxAtS) {
    *error = "--at " + number_text(o.at_s) + " with --frames " + std::to_string(o.frames) + " at --fps " +
             number_text(o.fps) + " ends at " + number_text(last_s) + " s, past the last moment " +
             number_text(kMaxAtS) + " s";
    return false;
  }
  return true;
}

// Edits change the layout file and draw nothing.
bool check_editing(const Options& o, const std::vector<std::string>& args, std::string* error) {
  // A branch that finds a problem sets its message and falls through to the false at the end; the
  // last branch is the one that can return true.
  if (o.panel_path.empty()) {
    *error = "--edit, --save and --save-as edit a layout file: give it with --panel FILE";
  } else if (o.save && !o.save_as.empty()) {
    *error = "--save writes the --panel file in place and --save-as another file; give one of them";
  } else if (!o.save && o.save_as.empty()) {
    *error = "--edit needs --save (in place, with a backup) or --save-as OUT";
  } else {
    // Reached with a --panel file and exactly one of --save and --save-as.
    for (const char* drawing : {"--out", "--window", "--gauge", "--frames", "--from"}) {
      if (given(args, drawing)) {
        *error = std::string(drawing) + " draws the panel; edits with --save or --save-as draw nothing";
        return false;
      }
    }
    return true;
  }
  return false;
}

// Besides judging the options it completes them: at_given and time_lapse are set here, and the
// checks may change at_s and frames.
bool check_combination(Options& o, const std::vector<std::string>& args, std::string* error) {
  // Comes first because an edit needs neither --out nor --window, one of which the later checks
  // demand.
  if (o.editing()) return check_editing(o, args, error);
  // --from counts as a given moment, since it fills at_s just as --at does.
  o.at_given = given(args, "--at") || given(args, "--from");
  o.time_lapse = given(args, "--from") || given(args, "--to") || given(args, "--step");
  // The time-lapse check has to run before check_file, which reads the frame count it works out.
  if (!check_layout_choice(o, args, error) || !check_time_lapse(o, args, error)) return false;
  return o.window ? check_window(o, args, error) : check_file(o, args, error);
}

// An option's help under its synopsis: lines after the first start at the
// help's column.
std::string help_entry(const std::string& synopsis, const std::string& help) {
  std::string out = "  " + synopsis;
  // "--at SECONDS" makes 14 characters with its indent and gets 8 spaces, up to column 22.
  // "--gauge MODULE!GAUGE" makes 22, so two spaces follow and its first help line starts further
  // right than the rest.
  out += out.size() + 2 <= kHelpColumn ? std::string(kHelpColumn - out.size(), ' ') : "  ";
  for (char c : help) out += c == '\n' ? "\n" + std::string(kHelpColumn, ' ') : std::string(1, c);
  return out + "\n";
}

}  // namespace

// `o` comes in holding the defaults, and options that are not on the line leave their fields as
// they are.
bool parse_options(const std::vector<std::string>& args, Options* o, std::string* error) {
  std::vector<std::string> seen;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const OptionSpec* s = spec_of(a);
    // An unknown name is refused further down, so `s` may still be null and is tested before use.
    // The name is noted after this test, or an option would count as its own duplicate.
    if (a.rfind("--", 0) == 0 && !(s && s->repeatable) && given(seen, a.c_str())) {
      *error = a + " is given twice; give it once";
      return false;
    }
    seen.push_back(a);
    if (s == nullptr) {
      *error = "unknown option " + quoted(a);
      return false;
    }
    const bool takes_value = s->kind != ValueKind::None;
    if (takes_value && i + 1 >= args.size()) {
      *error = a + " needs a value";
      return false;
    }
    // The argument after the option is its value whatever it looks like, and stepping `i` keeps it
    // from being read as an option itself. In "--out --night" the text "--night" is the file name.
    if (!fill(*s, *o, takes_value ? args[++i] : std::string(), error)) return false;
    // Skips the combination checks, so --help works without --out or --window. A mistake earlier
    // on the line has already been reported by then.
    if (s->ends) return true;
  }
  return check_combination(*o, seen, error);
}

std::string options_help(const HelpFacts& facts) {
  std::string out;
  // Rows without a synopsis are passed over: --to and --step appear in the line of --from, and
  // --help and -h are not listed.
  for (const OptionSpec& s : kOptions)
    if (s.synopsis) out += help_entry(s.synopsis, s.made_help ? s.made_help(facts) : s.help);
  return out;
}

}  // namespace preview
