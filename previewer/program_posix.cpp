// The previewer's platform layer on Linux and other POSIX systems.
#include <unistd.h>

#include "previewer/program.h"

namespace preview {

std::vector<std::string> program_arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

bool stderr_is_terminal() { return isatty(STDERR_FILENO) != 0; }

std::vector<std::string> own_module_folders(bool modules_given) {
  if (modules_given) return {};
  return {VALDANE_MODULE_DIR};
}

std::string own_module_folders_help() {
  return std::string("then, without --modules, the build's ") + VALDANE_MODULE_DIR;
}

}  // namespace preview
