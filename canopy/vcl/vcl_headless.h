// What the native tests see of the headless form library beyond its common
// interface: the program path they pretend to run from, the exceptions shown,
// and the conversions between its wide strings and the file system's UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "canopy/vcl/vcl.h"

namespace vcl::headless {

// The full path that Application->ExeName() reports.
void SetExeName(const String& exe_name);

// Destroys every form the application created and starts it afresh.
void ResetApplication();

// The texts that the exception display has shown, oldest first.
const std::vector<String>& ShownExceptions();

std::string ToUtf8(std::wstring_view text);
String FromUtf8(std::string_view text);

}  // namespace vcl::headless
