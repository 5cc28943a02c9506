// A fresh folder under the system's temporary folder for one canopy test,
// removed with everything in it afterwards.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace canopy_test {

namespace fs = std::filesystem;

class TestFolder {
 public:
  TestFolder() {
    std::string pattern = (fs::temp_directory_path() / "valdane-canopy-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
  }
  ~TestFolder() {
    std::error_code ignored;
    // Unreadable files and folders must not keep the removal out.
    for (const auto& entry : fs::recursive_directory_iterator(path_, ignored)) {
      if (!entry.is_symlink()) fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(path_, ignored);
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

inline void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The bytes of a file, even one whose read permission was taken away; none
// when no file of that name exists.
inline std::optional<std::string> file_bytes(const fs::path& path) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  const mode_t mode = status.st_mode & 07777;
  chmod(path.c_str(), mode | S_IRUSR);
  std::ifstream in(path, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  chmod(path.c_str(), mode);
  return bytes;
}

// Runs the test from another folder and comes back afterwards.
class WorkingFolder {
 public:
  explicit WorkingFolder(const fs::path& path) : previous_(fs::current_path()) { fs::current_path(path); }
  ~WorkingFolder() { fs::current_path(previous_); }

 private:
  fs::path previous_;
};

}  // namespace canopy_test
