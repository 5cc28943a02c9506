// The per-frame cost of one gauge module on its own: service 6 to every
// gauge callback, then every element's variables refreshed and its callbacks
// called, all through a host table that answers at once. Built once per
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

void refresh(HostVar& var) {
  if (var.token != 0) read_var(&var);
}

// Every element of the module in drawing order, gathered once at start.
std::vector<ElementHeader*> collect() {
  std::vector<ElementHeader*> out;
  std::vector<ElementHeader*> stack;
  for (GaugeHeader* const* g = module_gauge_table; *g; ++g) {
    stack.push_back(gauge_root(*g));
    while (!stack.empty()) {
      ElementHeader* e = stack.back();
      stack.pop_back();
      out.push_back(e);
      if (e->children) {
        int n = 0;
        while (e->children[n]) ++n;
        for (int i = n - 1; i >= 0; --i) stack.push_back(e->children[i]);
      }
    }
  }
  return out;
}

const std::vector<ElementHeader*>& elements() {
  static const std::vector<ElementHeader*> all = collect();
  return all;
}

void set_up() {
  ImportTable.panels_entry.panels = &panels;
  for (int t = 0; t < 1024; ++t) token_values[t] = 100.0 + t;  // plausible, all different
  for (GaugeHeader* const* g = module_gauge_table; *g; ++g) {
    reinterpret_cast<StaticImageElement*>(gauge_root(*g))->image = &drawn_root;
    if ((*g)->callback) (*g)->callback(*g, SERVICE_PRE_INSTALL, 0);
    if ((*g)->callback) (*g)->callback(*g, SERVICE_PRE_INITIALIZE, 0);
  }
}

double frame() {
  double sink = 0;
  token_values[TOKEN_CLOCK_SECOND] += 1.0;  // the host's clock moves on
  for (GaugeHeader* const* g = module_gauge_table; *g; ++g)
    if ((*g)->callback) (*g)->callback(*g, SERVICE_PRE_UPDATE, 0);
  for (ElementHeader* e : elements()) {
    switch (e->kind) {
      case ELEMENT_NEEDLE: {
        auto* n = reinterpret_cast<NeedleElement*>(e);
        refresh(n->var);
        if (n->callback) sink += n->callback(n);
        break;
      }
      case ELEMENT_ICON: {
        auto* i = reinterpret_cast<IconElement*>(e);
        refresh(i->var);
        if (i->callback) sink += i->callback(i);
        break;
      }
      case ELEMENT_SLIDER: {
        auto* s = reinterpret_cast<SliderElement*>(e);
        refresh(s->x_var);
        refresh(s->y_var);
        break;
      }
      case ELEMENT_MOVING_IMAGE: {
        auto* m = reinterpret_cast<MovingImageElement*>(e);
        refresh(m->x_var);
        refresh(m->y_var);
        if (m->x_callback) sink += m->x_callback(m);
        if (m->y_callback) sink += m->y_callback(m);
        break;
      }
      case ELEMENT_SPRITE: {
        auto* s = reinterpret_cast<SpriteElement*>(e);
        refresh(s->x_var);
        refresh(s->y_var);
        refresh(s->rotation_var);
        if (s->x_callback) sink += s->x_callback(s);
        if (s->y_callback) sink += s->y_callback(s);
        if (s->rotation_callback) sink += s->rotation_callback(s);
        break;
      }
      default:
        break;
    }
  }
  return sink;
}

void BM_ModuleFrame(benchmark::State& state) {
  set_up();
  for (auto _ : state) benchmark::DoNotOptimize(frame());
  state.counters["elements"] = static_cast<double>(elements().size());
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
