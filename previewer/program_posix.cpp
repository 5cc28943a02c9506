// The previewer's platform layer on Linux and other POSIX systems.
#include <unistd.h>

#include "previewer/program.h"

namespace preview {

std::vector<std::string> program_arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

bool stderr_is_terminal() { return isatty(STDERR_FILENO) != 0; }

std::vector<std::string> module_folders(std::vector<std::string> given, const std::string&) {
  if (given.empty()) given.push_back(VALDANE_MODULE_DIR);
  return given;
}

std::string default_module_folders_help() { return std::string("default: ") + VALDANE_MODULE_DIR; }

}  // namespace preview
