// The previewer's command line: every option and its value checked in one
// place, so that nothing the user types reaches the panel host unchecked.
// One table of options drives the reading, which options may repeat, and
// the options' part of --help.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/token_names.h"
#include "layout/edit_command.h"
#include "output/frame_sink.h"
#include "previewer/preview.h"
#include "sim/scenario.h"

namespace preview {

// Bounds of the option values; each message that refuses a value names them.
inline constexpr double kMaxAtS = 100000.0;  // also the last frame of an animation
inline constexpr double kMinFps = 0.1, kMaxFps = 60.0;
inline constexpr long kMaxFrames = 10000;  // about 2.3 GB of file at full size
inline constexpr double kMinScale = 0.1, kMaxScale = 8.0;
inline constexpr double kDefaultFps = 6.0;
inline constexpr double kMaxStepS = 3600.0;  // between the frames of a time-lapse

// The command line's choices: the panel's setup, and what is drawn from it.
struct Options : Setup {
  double at_s = sim::kCruiseTimeS;  // the window starts at 0 unless --at is given
  bool at_given = false;
  double fps = kDefaultFps;
  long frames = 1;  // more than one: an animation
  double scale = 1.0;
  bool window = false, strict = false, help = false, list_tokens = false;
  std::string out;                               // file to write; empty with --window
  output::Format format = output::Format::None;  // chosen by the file name
  std::string screenshots = ".";
  bool overlay = false, night = false;

  // Edits of the --panel file, made and saved without drawing: in the
  // order given, then --save (in place, with a backup) or --save-as.
  std::vector<layout::EditCommand> edits;
  std::vector<std::string> edit_texts;  // as typed, for the messages
  bool save = false;
  std::string save_as;
  bool editing() const { return save || !save_as.empty() || !edits.empty(); }

  // A time-lapse: frames from --from to --to, --step apart in simulated
  // time, played at --fps. Without one, frames are 1/fps apart.
  bool time_lapse = false;
  double to_s = 0.0, step_s = 0.0;
  // Simulated seconds between frames, either way.
  double frame_interval_s() const { return time_lapse ? step_s : 1.0 / fps; }
};

// What --help says that only the program knows.
struct HelpFacts {
  std::string module_file;             // a module's file name, "Module.so"
  std::string default_module_folders;  // where modules are looked for without --modules
};

// Reads the command line (without the program name). False with `error`
// set to a message naming the option, the value and what is accepted.
bool parse_options(const std::vector<std::string>& args, Options* options, std::string* error);

// The options as --help lists them, one entry a listed row, its help
// beside it.
std::string options_help(const HelpFacts& facts);

}  // namespace preview
