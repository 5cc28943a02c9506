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

// What the host does for one element callback, flattened at set-up so the
// frame walks three short lists instead of the element trees.
enum class CallKind : uint8_t { needle, icon, moving_x, moving_y, sprite_x, sprite_y, sprite_rotation };
struct ElementCall {
  CallKind kind;
  ElementHeader* element;
};

constexpr int kMaxEntries = 256;
struct FramePlan {
  GaugeHeader* gauges[kMaxEntries];
  int gauge_count = 0;
  HostVar* vars[kMaxEntries];
  int var_count = 0;
  ElementCall calls[kMaxEntries];
  int call_count = 0;
  int element_count = 0;
};
FramePlan plan;

void add_var(HostVar& var) {
  if (var.token != 0 && plan.var_count < kMaxEntries) plan.vars[plan.var_count++] = &var;
}

void add_call(bool present, CallKind kind, ElementHeader* e) {
  if (present && plan.call_count < kMaxEntries) plan.calls[plan.call_count++] = {kind, e};
}

void add_element(ElementHeader* e) {
  ++plan.element_count;
  switch (e->kind) {
    case ELEMENT_NEEDLE: {
      auto* n = reinterpret_cast<NeedleElement*>(e);
      add_var(n->var);
      add_call(n->callback, CallKind::needle, e);
      break;
    }
    case ELEMENT_ICON: {
      auto* i = reinterpret_cast<IconElement*>(e);
      add_var(i->var);
      add_call(i->callback, CallKind::icon, e);
      break;
    }
    case ELEMENT_SLIDER: {
      auto* s = reinterpret_cast<SliderElement*>(e);
      add_var(s->x_var);
      add_var(s->y_var);
      break;
    }
    case ELEMENT_MOVING_IMAGE: {
      auto* m = reinterpret_cast<MovingImageElement*>(e);
      add_var(m->x_var);
      add_var(m->y_var);
      add_call(m->x_callback, CallKind::moving_x, e);
      add_call(m->y_callback, CallKind::moving_y, e);
      break;
    }
    case ELEMENT_SPRITE: {
      auto* s = reinterpret_cast<SpriteElement*>(e);
      add_var(s->x_var);
      add_var(s->y_var);
      add_var(s->rotation_var);
      add_call(s->x_callback, CallKind::sprite_x, e);
      add_call(s->y_callback, CallKind::sprite_y, e);
      add_call(s->rotation_callback, CallKind::sprite_rotation, e);
      break;
    }
    default:
      break;
  }
}

// Every element of the module in drawing order: an element before its
// children, children in their stored order.
void add_tree(ElementHeader* e) {
  add_element(e);
  if (e->children)
    for (ElementHeader* const* c = e->children; *c; ++c) add_tree(*c);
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
      plan.gauges[plan.gauge_count++] = *g;
    }
    add_tree(gauge_root(*g));
  }
}

double call(const ElementCall& c) {
  switch (c.kind) {
    case CallKind::needle: {
      auto* n = reinterpret_cast<NeedleElement*>(c.element);
      return n->callback(n);
    }
    case CallKind::icon: {
      auto* i = reinterpret_cast<IconElement*>(c.element);
      return i->callback(i);
    }
    case CallKind::moving_x: {
      auto* m = reinterpret_cast<MovingImageElement*>(c.element);
      return m->x_callback(m);
    }
    case CallKind::moving_y: {
      auto* m = reinterpret_cast<MovingImageElement*>(c.element);
      return m->y_callback(m);
    }
    case CallKind::sprite_x: {
      auto* s = reinterpret_cast<SpriteElement*>(c.element);
      return s->x_callback(s);
    }
    case CallKind::sprite_y: {
      auto* s = reinterpret_cast<SpriteElement*>(c.element);
      return s->y_callback(s);
    }
    case CallKind::sprite_rotation: {
      auto* s = reinterpret_cast<SpriteElement*>(c.element);
      return s->rotation_callback(s);
    }
  }
  return 0;
}

double frame() {
  token_values[TOKEN_CLOCK_SECOND] += 1.0;  // the host's clock moves on
  for (int i = 0; i < plan.gauge_count; ++i) plan.gauges[i]->callback(plan.gauges[i], SERVICE_PRE_UPDATE, 0);
  for (int i = 0; i < plan.var_count; ++i) read_var(plan.vars[i]);
  double sink = 0;
  for (int i = 0; i < plan.call_count; ++i) sink += call(plan.calls[i]);
  return sink;
}

void BM_ModuleFrame(benchmark::State& state) {
  set_up();
  for (auto _ : state) benchmark::DoNotOptimize(frame());
  state.counters["elements"] = plan.element_count;
  state.counters["callbacks"] = plan.gauge_count + plan.call_count;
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
