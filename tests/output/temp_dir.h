// A fresh folder for one test's files, removed with them.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace output_test {

class TempDir {
 public:
  TempDir() {
    char name[] = "/tmp/valdane-output-test-XXXXXX";
    path_ = mkdtemp(name);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }
  // The names in the folder, sorted: to see that no temporary file is left.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(path_)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  // A writer's temporary file, once it is there.
  std::string temporary() const {
    for (const std::string& n : names())
      if (n.ends_with(".tmp")) return path_ + "/" + n;
    return "";
  }

 private:
  std::string path_;
};

}  // namespace output_test
