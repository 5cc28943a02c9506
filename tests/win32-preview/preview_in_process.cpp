// The Windows viewer's program logic as a DLL, built from the same library
// as valdane-preview.exe: the driver runs most of its cases through it in
// its own process, where each start of the real program would cost a minute
// under qemu.
#include <string>
#include <vector>

#include "previewer/run.h"

// Runs the viewer on UTF-8 arguments (without the program's name) and
// returns its exit status; its messages go to the process's stdout and
// stderr.
extern "C" __declspec(dllexport) int valdane_preview_run(int argc, const char* const* args) {
  try {
    return preview::run(std::vector<std::string>(args, args + argc));
  } catch (...) {
    return 70;  // what the program would end with: an uncaught exception is a crash
  }
}
