// One loaded gauge module: the library opened by the platform's loader, its
// exported Linkage and ImportTable, its bitmaps, and the host function table
// written into its ImportTable before anything of it runs. Each module gets a
// table of its own, whose operations know which module called them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "frame/host_panels.h"
#include "host/bitmap.h"
#include "host/module_loader.h"

namespace host {

// What a module's host table calls back into, with the module it came from.
class ModuleHostCalls {
 public:
  virtual ~ModuleHostCalls() = default;
  enum class Step { Query, Install, Initialize, Update, Generate, Draw, Kill };
  virtual void element_step(int module_slot, Step step, ElementHeader* root, uint32_t arg) = 0;
  virtual void send_event(int module_slot, uint32_t event, uint32_t value) = 0;
  virtual void init_var(int module_slot, HostVar* var) = 0;
  virtual void read_var(int module_slot, HostVar* var) = 0;
};

inline constexpr int kMaxModules = 8;
inline constexpr const char* kSimulatorWindowClass = "MSCFSMAIN";
inline constexpr const char* kSimulatorWindowTitle = "Microsoft Combat Flight Simulator";

class Module {
 public:
  // Opens `path`, reads its exports, writes the host table into its
  // ImportTable and calls its start routine. nullptr with `error` set when the
  // file cannot be loaded or lacks an export, or when every slot is taken.
  static std::unique_ptr<Module> open(const std::string& path, const std::string& name, ModuleHostCalls* calls,
                                      std::string* error);
  ~Module();  // the stop routine, then the library is let go
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }
  int slot() const { return slot_; }
  GaugeHeader* find_gauge(const std::string& gauge_name) const;
  GaugeHeader* first_gauge() const { return gauges_[0]; }
  GaugeHeader* const* gauges() const { return gauges_; }
  const HostPanels* panels() const { return &panels_; }
  ImportTableRecord* import_table() const { return import_table_; }

  // The bitmap with this resource id, decoded once. nullptr when the module
  // carries none (drawn as a placeholder; `error` left empty) or when the
  // bitmap it carries cannot be decoded (`error` says why).
  const Bitmap* bitmap(uint32_t id, std::string* error = nullptr);

 private:
  Module() = default;
  std::string name_;
  std::string path_;
  std::unique_ptr<LoadedLibrary> library_;
  int slot_ = -1;
  LinkageHead* linkage_ = nullptr;
  GaugeHeader** gauges_ = nullptr;
  ImportTableRecord* import_table_ = nullptr;
  HostPanels panels_{};
  struct Decoded {
    std::unique_ptr<Bitmap> bitmap;
    std::string why;  // empty when decoded or not carried
  };
  std::map<uint32_t, Decoded> bitmaps_;
};

}  // namespace host
