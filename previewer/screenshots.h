// Where the window's screenshots go: the folder checked when the window
// opens, and the next free "valdane-N.png" in it, claimed so that no two
// screenshots, and no file already there, share a name.
#pragma once

#include <string>

namespace preview {

// Why screenshots cannot be saved in `dir` (not a folder, not writable);
// empty when they can.
std::string screenshot_dir_problem(const std::string& dir);

// Claims the first "valdane-N.png" in `dir` that does not exist, from N =
// *next on, by creating it; *next moves past it. Empty with `error` set
// when no name can be claimed. An existing file is never overwritten.
std::string claim_screenshot_path(const std::string& dir, int* next, std::string* error);

}  // namespace preview
