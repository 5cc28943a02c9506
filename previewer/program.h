// What the previewer program takes from its platform: the command line as
// UTF-8, whether its messages go to a terminal, and the folders where gauge
// modules are looked for. One source file per platform (program_posix.cpp,
// program_win32.cpp), chosen by CMake.
#pragma once

#include <string>
#include <vector>

namespace preview {

// The arguments after the program's name, as UTF-8.
std::vector<std::string> program_arguments(int argc, char** argv);

// Whether standard error shows on a terminal (for a progress line).
bool stderr_is_terminal();

// Every folder where modules are looked for, in order: the --modules
// folders `given`, then the platform's own. On Linux the build's module
// folder when none is given; on Windows the simulator's Gauges folder found
// from the layout's place, then the program's own folder.
std::vector<std::string> module_folders(std::vector<std::string> given, const std::string& panel_path);
// The same rule in words, for --help.
std::string default_module_folders_help();

}  // namespace preview
