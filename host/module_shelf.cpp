#include "host/module_shelf.h"

#include <unistd.h>

namespace host {

Module* ModuleShelf::find(const std::string& name) const {
  auto it = modules_.find(name);
  return it == modules_.end() ? nullptr : it->second.get();
}

std::vector<std::string> ModuleShelf::files() const {
  std::vector<std::string> out;
  for (const auto& [name, module] : modules_) out.push_back(module->path());
  for (const auto& [name, why] : failed_)
    for (const std::string& dir : dirs_) out.push_back(dir + "/" + name + ".so");
  return out;
}

Module* ModuleShelf::open(const std::string& name, std::vector<std::string>* problems) {
  if (Module* m = find(name)) return m;
  if (auto it = failed_.find(name); it != failed_.end()) {
    problems->insert(problems->end(), it->second.begin(), it->second.end());
    return nullptr;
  }
  std::vector<std::string> why;
  std::string looked;
  for (const std::string& dir : dirs_) {
    const std::string path = dir + "/" + name + ".so";
    looked += (looked.empty() ? "" : ", ") + path;
    if (access(path.c_str(), R_OK) != 0) continue;
    std::string error;
    std::unique_ptr<Module> loaded = Module::open(path, name, calls_, &error);
    if (!loaded) {
      why.push_back("module " + name + " at " + path + " cannot be loaded: " + error);
      continue;
    }
    problems->insert(problems->end(), why.begin(), why.end());
    Module* m = loaded.get();
    modules_[name] = std::move(loaded);
    return m;
  }
  if (why.empty())
    why.push_back("module " + name + " not found (looked for " + (looked.empty() ? name + ".so" : looked) + ")");
  problems->insert(problems->end(), why.begin(), why.end());
  failed_[name] = why;
  return nullptr;
}

}  // namespace host
