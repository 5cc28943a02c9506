/*
 * Finds modules by name across the folders and keeps both the loaded ones and the failures, each
 * under its lower-case name. open() tries these two maps before it touches the disk.
 */
#include "host/module_shelf.h"

#include "host/input_file.h"
#include "host/module_loader.h"
#include "text/ascii.h"

namespace host {

namespace {

// Module names are kept in one case: the simulator's folders are case-blind.
std::string folded(std::string_view s) { return text::ascii_lower(s); }

}  // namespace

Module* ModuleShelf::find(const std::string& name) const {
  auto it = modules_.find(folded(name));
  return it == modules_.end() ? nullptr : it->second.get();
}

std::vector<std::string> ModuleShelf::files() const {
  std::vector<std::string> out;
  for (const auto& [key, module] : modules_) out.push_back(module->path());
  // A failed module has no path of its own, so each folder's would-be path is listed, whether a
  // file is there or not.
  for (const auto& [key, failure] : failed_)
    for (const std::string& dir : dirs_) out.push_back(dir + "/" + module_file_name(failure.name));
  return out;
}

Module* ModuleShelf::open(const std::string& name, std::vector<std::string>* problems) {
  if (Module* m = find(name)) return m;
  // The stored reasons are reported again, without another search.
  if (auto it = failed_.find(folded(name)); it != failed_.end()) {
    problems->insert(problems->end(), it->second.why.begin(), it->second.why.end());
    return nullptr;
  }
  std::vector<std::string> why;
  std::string looked;
  const std::string file_name = module_file_name(name);
  for (const std::string& dir : dirs_) {
    looked += (looked.empty() ? "" : ", ") + dir + "/" + file_name;
    const std::string path = find_any_case(dir, file_name);
    if (path.empty() || !readable_file(path)) continue;
    std::string error;
    std::unique_ptr<Module> loaded = Module::open(path, name, calls_, &error);
    if (!loaded) {
      why.push_back("module " + name + " at " + path + " cannot be loaded: " + error);
      continue;
    }
    // Reasons from earlier folders are passed on even on success: with a broken copy in the first
    // folder and a good one in the second, the caller gets the module and one problem.
    problems->insert(problems->end(), why.begin(), why.end());
    Module* m = loaded.get();
    modules_[folded(name)] = std::move(loaded);
    return m;
  }
  // Said only when no copy was tried; otherwise the load errors already explain the failure.
  if (why.empty())
    why.push_back("module " + name + " not found (looked for " + (looked.empty() ? file_name : looked) +
                  ", in any case)");
  problems->insert(problems->end(), why.begin(), why.end());
  failed_[folded(name)] = {name, why};
  return nullptr;
}

}  // namespace host
