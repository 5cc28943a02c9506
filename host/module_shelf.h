// The gauge modules a panel uses: found by name in the module folders, in
// order, loaded once and kept until the panel goes. A module that cannot be
// found or loaded is remembered, so it is reported once per placement and
// never looked for again.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/module.h"

namespace host {

class ModuleShelf {
 public:
  ModuleShelf(std::vector<std::string> dirs, ModuleHostCalls* calls) : dirs_(std::move(dirs)), calls_(calls) {}

  // The loaded module, loading it on first use; nullptr with `error` saying
  // why when it cannot be had.
  Module* open(const std::string& name, std::string* error);
  // The module if it is already loaded.
  Module* find(const std::string& name) const;
  // Unloads every module (each one's stop routine runs) and forgets the
  // ones that could not be had.
  void clear() {
    modules_.clear();
    failed_.clear();
  }
  // The files behind the modules: each loaded one's, and every place a
  // missing one was looked for.
  std::vector<std::string> files() const;

 private:
  std::vector<std::string> dirs_;
  ModuleHostCalls* calls_;
  std::map<std::string, std::unique_ptr<Module>> modules_;
  std::map<std::string, std::string> failed_;  // name -> why
};

}  // namespace host
