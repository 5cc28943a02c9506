// libFuzzer target over one gauge module: every gauge callback, element
// callback, mouse handler, element-list routine and chain helper, called in
// any order with arbitrary host values, service codes, cursor positions and
// drawn heights. Built once per module; the module's own properties live in
// its *_properties.cpp.
#include <bit>
#include <cfloat>
#include <cmath>
#include <vector>

#include "frame/record_walk.h"
#include "fuzz/byte_reader.h"
#include "fuzz/fuzz_host.h"

namespace {

struct ElementRef {
  GaugeHeader* gauge;
  ElementHeader* element;
  uint32_t initial_flags;
};

struct AreaRef {
  GaugeHeader* gauge;
  const MouseRect* area;
};

std::vector<GaugeHeader*> gauges;
std::vector<ElementRef> elements;  // every element of the module, in drawing order
std::vector<AreaRef> areas;        // every area with a handler
std::vector<uint32_t> tokens;      // every token an element names

void add_token(uint32_t t) {
  if (t != 0) tokens.push_back(t);
}

void collect_module() {
  for (GaugeHeader* const* g = module_gauge_table; *g; ++g) {
    gauges.push_back(*g);
    for_each_element(gauge_root(*g), [&](ElementHeader* e) {
      elements.push_back({*g, e, e->image_flags});
      for_each_var(e, [](HostVar& v) { add_token(v.token); });
    });
    for_each_mouse_rect((*g)->mouse, [&](const PlacedMouseRect& r) {
      if (r.rect->kind == MR_AREA && r.rect->handler) areas.push_back({*g, r.rect});
    });
  }
  // Module-level variables read tokens no element names.
  for (uint32_t t : {3u, 4u, 5u, 333u, 334u, 352u, 405u, 406u, 425u}) tokens.push_back(t);
}

// Operation and value encodings; make_seeds.py writes the same ones.
enum Op : uint8_t {
  OP_SET_VALUE,
  OP_GAUGE_CALLBACK,
  OP_UPDATE,
  OP_MOUSE,
  OP_CHAIN,
  OP_DRAWN_HEIGHT,
  OP_ROUTINE,
  OP_COUNT
};

double consume_value(ByteReader& in) {
  static const double kEdges[] = {0.0,     -0.0,     1.0,   0.5,    -0.001, 0.001, 1049.9, 1050.0, 16372.0, 16383.0,
                                  16384.0, -16384.0, 280.0, 279.99, 1013.0, 960.0, 970.0,  59.0,   60.0,    617.0};
  switch (in.pick(8)) {
    case 0:
      return NAN;
    case 1:
      return in.u8() & 1 ? INFINITY : -INFINITY;
    case 2:
      return 4.9e-324 * static_cast<int8_t>(in.u8());
    case 3:
      return in.u8() & 1 ? DBL_MAX : -DBL_MAX;
    case 4:
      return in.i32() % 70001;
    case 5:
      return kEdges[in.pick(std::size(kEdges))];
    case 6:
      return in.i32() / 1024.0;
    default:
      return in.f64();  // any bit pattern, exact values in seeds
  }
}

GaugeHeader* consume_gauge(ByteReader& in) { return gauges[in.pick(gauges.size())]; }

uint32_t consume_service(ByteReader& in) {
  const uint32_t raw = in.u32();
  return raw & 0x80000000u ? raw : raw % 9;
}

void refresh(HostVar& var) {
  if (var.token != 0) var.value = host_value(var.token);
}

// What any element callback may give: a needle with a table a value on it,
// an icon one of its images.
void check_callback_result(GaugeHeader* g, ElementHeader* e, double result) {
  if (e->kind == ELEMENT_NEEDLE) {
    const auto* n = reinterpret_cast<const NeedleElement*>(e);
    if (n->calibration == nullptr) return;
    double lo = n->calibration[0].value, hi = lo;
    for (uint32_t i = 1; i < n->calibration_count; ++i) {
      lo = std::fmin(lo, n->calibration[i].value);
      hi = std::fmax(hi, n->calibration[i].value);
    }
    FUZZ_REQUIRE(result >= lo && result <= hi, "%s needle gave %g outside its table [%g, %g]", g->name, result, lo, hi);
  } else if (e->kind == ELEMENT_ICON) {
    const uint32_t count = reinterpret_cast<const IconElement*>(e)->image_count;
    FUZZ_REQUIRE(result >= 0.0 && result <= count - 1.0 && result == std::trunc(result), "%s icon gave image %g of %u",
                 g->name, result, count);
  }
}

// The host's update of one gauge: variables refreshed, then each callback
// once, in drawing order.
void update_gauge(GaugeHeader* g) {
  for (const ElementRef& r : elements) {
    if (r.gauge != g) continue;
    ElementHeader* e = r.element;
    for_each_var(e, refresh);
    for_each_callback(e, [&](ElementCallbackThunk callback, ElementValue which) {
      const double result = callback(e);
      check_callback_result(g, e, result);
      module_after_element_callback(g, e, static_cast<int>(which), result);
    });
  }
}

// A chain helper must change at most one element, the one `steps` first-child
// links below the start, and there only the mask's bits.
void chain_helper(ByteReader& in) {
  const ElementRef& start = elements[in.u32() % elements.size()];
  const uint32_t raw_steps = in.u32();
  const uint32_t steps = raw_steps & 0x80000000u ? raw_steps : raw_steps % 8;
  const uint32_t raw_mask = in.u32();
  const uint32_t mask = raw_mask & 1 ? IMG_HIDDEN : raw_mask;
  const bool set = in.u8() & 1;

  std::vector<uint32_t> before;
  for (const ElementRef& r : elements) before.push_back(r.element->image_flags);
  ElementHeader* expected = start.element;
  for (uint32_t i = 0; i < steps && expected; ++i) expected = expected->children ? expected->children[0] : nullptr;

  ElementHeader* reached =
      set ? set_chain_flag(start.element, steps, mask) : clear_chain_flag(start.element, steps, mask);
  FUZZ_REQUIRE(reached == expected, "chain walk of %u steps reached the wrong element", steps);
  for (size_t i = 0; i < elements.size(); ++i) {
    const uint32_t now = elements[i].element->image_flags;
    if (elements[i].element != reached) {
      FUZZ_REQUIRE(now == before[i], "chain helper touched an element outside its walk");
    } else {
      FUZZ_REQUIRE(now == (set ? (before[i] | mask) : (before[i] & ~mask)), "chain helper changed other bits");
    }
  }
}

void mouse(ByteReader& in) {
  if (areas.empty()) return;
  const AreaRef& a = areas[in.pick(areas.size())];
  MousePosition pos{in.i32(), in.i32()};
  if (in.u8() & 1) {  // mostly inside or near the area
    pos.x = static_cast<int32_t>(static_cast<uint32_t>(pos.x) % 64u) - 5;
    pos.y = static_cast<int32_t>(static_cast<uint32_t>(pos.y) % 512u) - 300;
  }
  const uint32_t events_before = fuzz_host.event_count;
  const int32_t result = a.area->handler(&pos, in.u32());
  FUZZ_REQUIRE(result == 0, "%s handler returned %d", a.gauge->name, result);
  module_after_mouse(a.gauge, *a.area, events_before);
}

void element_list_routine(ByteReader& in) {
  GaugeHeader* g = consume_gauge(in);
  const uint32_t arg = in.u32();
  switch (in.pick(7)) {
    case 0:
      g->query();
      break;
    case 1:
      g->install(arg);
      break;
    case 2:
      g->initialize();
      break;
    case 3:
      g->update();
      break;
    case 4:
      g->generate(arg);
      break;
    case 5:
      g->draw();
      break;
    default:
      g->kill();
      break;
  }
}

void reset() {
  for (const ElementRef& r : elements) r.element->image_flags = r.initial_flags;
  for (double& v : fuzz_host.values) v = 0.0;
  fuzz_host.drawn_root = DrawnImage{.height_px = 0};
  fuzz_host.event_count = 0;
  module_properties_reset();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    install_fuzz_host();
    collect_module();
    for (GaugeHeader* g : gauges) reinterpret_cast<StaticImageElement*>(gauge_root(g))->image = &fuzz_host.drawn_root;
    return true;
  }();
  (void)ready;
  reset();

  ByteReader in(data, size);
  for (int step = 0; step < 256 && !in.empty(); ++step) {
    switch (in.pick(OP_COUNT)) {
      case OP_SET_VALUE: {
        const uint32_t raw = in.u32();  // a token the module names, or any token
        const uint32_t token = raw & 0x80000000u ? raw % kMaxToken : tokens[raw % tokens.size()];
        fuzz_host.values[token] = consume_value(in);
        break;
      }
      case OP_GAUGE_CALLBACK: {
        GaugeHeader* g = consume_gauge(in);
        const uint32_t service = consume_service(in);
        if (g->callback) g->callback(g, service, in.u32());
        module_after_gauge_callback(g, service);
        break;
      }
      case OP_UPDATE:
        update_gauge(consume_gauge(in));
        break;
      case OP_MOUSE:
        mouse(in);
        break;
      case OP_CHAIN:
        chain_helper(in);
        break;
      case OP_DRAWN_HEIGHT:
        fuzz_host.drawn_root.height_px = in.i32();
        break;
      default:
        element_list_routine(in);
        break;
    }
    module_check_state();
  }
  return 0;
}
