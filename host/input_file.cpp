// The parts of reading input files that every platform shares: sizes in
// words, names found in any letter case, UTF-8 names as paths.
#include "host/input_file.h"

#include <filesystem>

#include "text/ascii.h"

namespace host {

std::filesystem::path path_of(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string text_of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::string size_text(uint64_t bytes) {
  constexpr uint64_t kKb = 1024, kMb = 1024 * 1024;
  if (bytes >= 10 * kMb || (bytes >= kMb && bytes % kMb == 0)) return std::to_string(bytes / kMb) + " MB";
  if (bytes >= 10 * kKb) return std::to_string(bytes / kKb) + " KB";
  return std::to_string(bytes) + " bytes";
}

std::string find_any_case(const std::string& folder, const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path dir = folder.empty() ? fs::path(".") : path_of(folder);
  std::error_code ec;
  if (fs::exists(dir / path_of(name), ec)) return text_of(dir / path_of(name));
  for (const fs::directory_entry& e : fs::directory_iterator(dir, ec))
    if (text::iequals(text_of(e.path().filename()), name)) return text_of(e.path());
  return {};
}

}  // namespace host
