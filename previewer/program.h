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

// The program's own folders for modules, looked in after the layout's
// (preview::module_search_folders): on Windows the program's folder; on
// Linux the build's module folder, when no --modules folder is given.
std::vector<std::string> own_module_folders(bool modules_given);
// The same in words, for --help.
std::string own_module_folders_help();

}  // namespace preview
