/*
 * Loads a gauge module, gives it a slot and a host function table, and forwards the calls it makes
 * through that table to its ModuleHostCalls. Module::open() needs a strict order: exports are
 * checked first, then the slot and table are put in place, and only then does the module's start
 * routine run. The destructor takes this apart again, stop routine first and library last. The
 * slot array is shared by all modules of the process.
 */
#include "host/module.h"

#include <cstddef>
#include <cstring>
#include <utility>

namespace host {

namespace {

// The module that each slot's host table belongs to, and where its calls go.
ModuleHostCalls* slot_calls[kMaxModules] = {};

// The table's functions have no argument that names the calling module, so each slot gets its own
// set with the number compiled in. A draw call through slot 2's table arrives as element_step(2,
// Step::Draw, root, 0).
template <int Slot>
struct SlotOps {
  using Step = ModuleHostCalls::Step;
  // A call that comes while the slot has no receiver is dropped.
  static void step(Step s, ElementHeader* root, uint32_t arg) {
    if (slot_calls[Slot]) slot_calls[Slot]->element_step(Slot, s, root, arg);
  }
  static void GAUGE_CALL query(ElementHeader* root) { step(Step::Query, root, 0); }
  static void GAUGE_CALL install(ElementHeader* root, uint32_t arg) { step(Step::Install, root, arg); }
  static void GAUGE_CALL initialize(ElementHeader* root) { step(Step::Initialize, root, 0); }
  static void GAUGE_CALL update(ElementHeader* root) { step(Step::Update, root, 0); }
  static void GAUGE_CALL generate(ElementHeader* root, uint32_t arg) { step(Step::Generate, root, arg); }
  static void GAUGE_CALL draw(ElementHeader* root) { step(Step::Draw, root, 0); }
  static void GAUGE_CALL kill(ElementHeader* root) { step(Step::Kill, root, 0); }
  static void GAUGE_CALL send_event(uint32_t event, uint32_t value) {
    if (slot_calls[Slot]) slot_calls[Slot]->send_event(Slot, event, value);
  }
  static void GAUGE_CALL init_var(HostVar* var) {
    if (slot_calls[Slot] && var) slot_calls[Slot]->init_var(Slot, var);
  }
  static void GAUGE_CALL read_var(HostVar* var) {
    if (slot_calls[Slot] && var) slot_calls[Slot]->read_var(Slot, var);
  }
  static HostPanels table() {
    HostPanels p{};
    p.host_query_elements = query;
    p.host_install_elements = install;
    p.host_initialize_elements = initialize;
    p.host_update_elements = update;
    p.host_generate_elements = generate;
    p.host_draw_elements = draw;
    p.host_kill_elements = kill;
    p.host_send_event = send_event;
    p.host_init_var = init_var;
    p.host_read_var = read_var;
    return p;
  }
};

// A template argument must be known at compile time but the slot is not, so the tables of all
// slots are built and one is picked.
template <int... Slots>
HostPanels slot_table(int slot, std::integer_sequence<int, Slots...>) {
  HostPanels tables[] = {SlotOps<Slots>::table()...};
  return tables[slot];
}

}  // namespace

std::unique_ptr<Module> Module::open(const std::string& path, const std::string& name, ModuleHostCalls* calls,
                                     std::string* error) {
  // Takes the lowest free slot. Null marks a slot as free, so `calls` must not be null.
  int slot = 0;
  while (slot < kMaxModules && slot_calls[slot] != nullptr) ++slot;
  if (slot == kMaxModules) {
    *error = "too many modules loaded";
    return nullptr;
  }
  std::unique_ptr<LoadedLibrary> library = load_library(path, error);
  if (library == nullptr) return nullptr;
  auto* linkage = library->symbol_as<LinkageHead>("Linkage");
  auto* import_table = library->symbol_as<ImportTableRecord>("ImportTable");
  if (linkage == nullptr || import_table == nullptr) {
    *error = "exports no Linkage or no ImportTable";
    return nullptr;
  }
  // The gauge pointers start at the same offset however many there are, so the one-gauge record
  // serves to find them. A null pointer ends the list, and find_gauge() relies on that.
  auto* gauges = reinterpret_cast<GaugeHeader**>(reinterpret_cast<char*>(linkage) + offsetof(LinkageRecord<1>, gauges));
  if (gauges[0] == nullptr) {
    *error = "its gauge table is empty";
    return nullptr;
  }

  auto module = std::unique_ptr<Module>(new Module());
  module->name_ = name;
  module->path_ = path;
  module->slot_ = slot;
  module->linkage_ = linkage;
  module->gauges_ = gauges;
  module->import_table_ = import_table;
  module->panels_ = slot_table(slot, std::make_integer_sequence<int, kMaxModules>());
  // The host stands in for the simulator, whose main window the starter
  // switch looks for.
  stand_in_for_main_window(*library, kSimulatorWindowClass, kSimulatorWindowTitle);
  module->library_ = std::move(library);
  slot_calls[slot] = calls;
  // The table is in place before the module runs anything.
  import_table->panels_entry.panels = &module->panels_;
  // The start routine may already call the host, which works because the slot and the table are
  // set by now.
  if (linkage->start) linkage->start();
  return module;
}

// The stop routine runs while the host table still works. The library goes last, because linkage_
// and import_table_ point into it.
Module::~Module() {
  if (linkage_ && linkage_->stop) linkage_->stop();
  if (import_table_) import_table_->panels_entry.panels = nullptr;
  if (slot_ >= 0) slot_calls[slot_] = nullptr;
  library_.reset();
}

GaugeHeader* Module::find_gauge(const std::string& gauge_name) const {
  for (GaugeHeader* const* g = gauges_; *g != nullptr; ++g)
    if ((*g)->name && gauge_name == (*g)->name) return *g;
  return nullptr;
}

// Failures are kept as well as pictures, so an id is looked up and decoded once. The pointer
// returned stays good as long as the module lives.
const Bitmap* Module::bitmap(uint32_t id, std::string* error) {
  auto found = bitmaps_.find(id);
  if (found == bitmaps_.end()) {
    Decoded d;
    if (const BitmapResource carried = library_->bitmap(id); carried.dib != nullptr) {
      std::string why;
      d.bitmap = Bitmap::decode(carried.dib, carried.size, &why);
      d.why = d.bitmap ? "" : "bitmap " + std::to_string(id) + " cannot be decoded: " + why;
    }
    found = bitmaps_.emplace(id, std::move(d)).first;
  }
  if (error) *error = found->second.why;
  return found->second.bitmap.get();
}

}  // namespace host
