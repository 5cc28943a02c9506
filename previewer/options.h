// The previewer's command line: every option and its value checked in one
// place, so that nothing the user types reaches the panel host unchecked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/flight_model.h"

namespace preview {

// Bounds of the option values; each message that refuses a value names them.
inline constexpr double kMaxAtS = 100000.0;  // also the last frame of an animation
inline constexpr double kMinFps = 0.1, kMaxFps = 60.0;
inline constexpr long kMaxFrames = 10000;  // about 2.3 GB of file at full size
inline constexpr double kMinScale = 0.1, kMaxScale = 8.0;
inline constexpr double kDefaultFps = 6.0;

enum class OutputKind { None, Png };

struct Options {
  double at_s = host::kCruiseTimeS;  // the window starts at 0 unless --at is given
  bool at_given = false;
  double fps = kDefaultFps;
  long frames = 1;  // more than one: an animation
  double scale = 1.0;
  bool window = false, strict = false, scenario = true, help = false;
  std::string out;  // file to write; empty with --window
  OutputKind kind = OutputKind::None;
  std::string panel_path;  // empty: the built-in layout
  std::vector<std::string> module_dirs;
  std::vector<uint32_t> failures;
  std::string screenshots = ".";
};

// Reads the command line (without the program name). False with `error`
// set to a message naming the option, the value and what is accepted.
bool parse_options(const std::vector<std::string>& args, Options* options, std::string* error);

// The kind of file an output name asks for; None for a name the previewer
// cannot write, with `error` saying why.
OutputKind output_kind(const std::string& path, std::string* error);

// The failure keys the host knows, as the help and the messages list them.
const std::vector<uint32_t>& known_failure_keys();

}  // namespace preview
