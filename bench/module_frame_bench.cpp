// The per-frame cost of one gauge module on its own: service 6 to every
// gauge callback, then every element's variables refreshed and its callbacks
// called, all through a host table that answers at once. The host's share is
// kept small by flattening the element trees once at set-up. Built once per
// module.
//
//   module_frame_bench                 Google Benchmark
//   module_frame_bench --frames N      N frames and nothing else, for
//                                      instruction counts under callgrind
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "frame/frame.h"
#include "frame/record_walk.h"

namespace {

double token_values[1024];
DrawnImage drawn_root{.height_px = 243};

void GAUGE_CALL element_op(ElementHeader*) {}
void GAUGE_CALL element_arg_op(ElementHeader*, uint32_t) {}
void GAUGE_CALL send_event(uint32_t, uint32_t) {}
void GAUGE_CALL read_var(HostVar* var) { var->value = token_values[var->token & 1023]; }

HostPanels panels = [] {
  HostPanels p{};
  p.host_query_elements = p.host_initialize_elements = p.host_update_elements = element_op;
  p.host_draw_elements = p.host_kill_elements = element_op;
  p.host_install_elements = p.host_generate_elements = element_arg_op;
  p.host_send_event = send_event;
  p.host_init_var = p.host_read_var = read_var;
  return p;
}();

// One element callback as the host makes it: the element and a thunk that
// calls the right callback field with the element's own type.
struct ElementCall {
  ElementCallbackThunk invoke;
  ElementHeader* element;
};

// The frame's work, flattened at set-up so the frame walks three short lists
// instead of the element trees.
struct FramePlan {
  std::vector<GaugeHeader*> gauges;  // those with a callback
  std::vector<HostVar*> vars;        // those bound to a token
  std::vector<ElementCall> calls;
  int element_count = 0;
};
FramePlan plan;

void add_element(ElementHeader* e) {
  ++plan.element_count;
  for_each_var(e, [](HostVar& var) {
    if (var.token != 0) plan.vars.push_back(&var);
  });
  for_each_callback(e, [e](ElementCallbackThunk callback, ElementValue) { plan.calls.push_back({callback, e}); });
}

void set_up() {
  ImportTable.panels_entry.panels = &panels;
  for (int t = 0; t < 1024; ++t) token_values[t] = 100.0 + t;  // plausible, all different
  plan = FramePlan{};
  for (GaugeHeader* const* g = module_gauge_table; *g; ++g) {
    reinterpret_cast<StaticImageElement*>(gauge_root(*g))->image = &drawn_root;
    if ((*g)->callback) {
      (*g)->callback(*g, SERVICE_PRE_INSTALL, 0);
      (*g)->callback(*g, SERVICE_PRE_INITIALIZE, 0);
      plan.gauges.push_back(*g);
    }
    for_each_element(gauge_root(*g), add_element);
  }
}

double frame() {
  token_values[TOKEN_CLOCK_SECOND] += 1.0;  // the host's clock moves on
  for (GaugeHeader* g : plan.gauges) g->callback(g, SERVICE_PRE_UPDATE, 0);
  for (HostVar* var : plan.vars) read_var(var);
  double sink = 0;
  for (const ElementCall& c : plan.calls) sink += c.invoke(c.element);
  return sink;
}

void BM_ModuleFrame(benchmark::State& state) {
  set_up();
  for (auto _ : state) benchmark::DoNotOptimize(frame());
  state.counters["elements"] = plan.element_count;
  state.counters["callbacks"] = static_cast<double>(plan.gauges.size() + plan.calls.size());
}
BENCHMARK(BM_ModuleFrame);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--frames") == 0) {
    set_up();
    const long frames = std::atol(argv[2]);
    double sink = 0;
    for (long i = 0; i < frames; ++i) sink += frame();
    return sink == 12345.678 ? 1 : 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
