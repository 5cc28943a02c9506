// The gauge modules a panel uses: found by name in the module folders, in
// order and in any letter case (as on the simulator's case-blind folders),
// loaded once and kept until the panel goes. A module that cannot be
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

  // The loaded module, loading it on first use from the first folder with a
  // copy that loads: a broken copy does not hide a good one in a later
  // folder. What went wrong on the way is added to `problems`, also when a
  // later copy loads; nullptr when none could be had.
  Module* open(const std::string& name, std::vector<std::string>* problems);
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
  // Both by the name in lower case.
  std::map<std::string, std::unique_ptr<Module>> modules_;
  struct Failure {
    std::string name;  // as first written
    std::vector<std::string> why;
  };
  std::map<std::string, Failure> failed_;
};

}  // namespace host
