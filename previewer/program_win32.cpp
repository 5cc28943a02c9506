// The previewer's platform layer on Windows: the command line read again in
// UTF-16 (the narrow one is in the system's code page), and the module
// folders a simmer's installation has.
#include <io.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <cstdio>

#include "previewer/program.h"
#include "text/wide.h"

namespace preview {

std::vector<std::string> program_arguments(int, char**) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 1; wide != nullptr && i < count; ++i) args.push_back(text::utf8_text(wide[i]));
  if (wide) ::LocalFree(wide);
  return args;
}

bool stderr_is_terminal() { return ::_isatty(::_fileno(stderr)) != 0; }

namespace {

// The folder this program was started from.
std::string program_folder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return "";
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? "." : text::utf8_text(path.substr(0, slash));
}

}  // namespace

std::vector<std::string> own_module_folders(bool) { return {program_folder()}; }

std::string own_module_folders_help() { return "then this program's own folder"; }

}  // namespace preview
