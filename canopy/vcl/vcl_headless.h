// What the native tests see of the headless form library beyond its common
// interface: the program path they pretend to run from, the exceptions shown,
// the program's resources, and the conversions between its wide strings and
// the file system's UTF-8.
#pragma once

#include <span>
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

// The program's RCDATA resources, which a native build embeds in place of a
// resource section; the program defines this table.
struct EmbeddedResource {
  const wchar_t* name;
  std::string_view bytes;
};
extern const std::span<const EmbeddedResource> kProgramResources;

// Other bytes in place of a program resource while this lives, as a test of a
// faulty design needs.
class ReplacedResource {
 public:
  ReplacedResource(const String& name, std::string bytes);
  ~ReplacedResource();
  ReplacedResource(const ReplacedResource&) = delete;
  ReplacedResource& operator=(const ReplacedResource&) = delete;

 private:
  String name_;
};

std::string ToUtf8(std::wstring_view text);
String FromUtf8(std::string_view text);

}  // namespace vcl::headless
