// Records that the panel host reads in place: the module descriptor, the
// import table, gauge headers, drawing elements, calibration points, failure
// lists and mouse areas.
//
// The host reads these at fixed byte offsets (little-endian, 32-bit integers
// and pointers, 64-bit floats packed to 4 bytes). Every offset is checked at
// compile time whenever pointers are 32 bits wide, so the Win32 build fails on
// any drift. The native build keeps the same field order with wider pointers;
// only native hosts read it.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
#define GAUGE_CALL __stdcall
#else
#define GAUGE_CALL
#endif

#if defined(_WIN32)
#define GAUGE_EXPORT __declspec(dllexport)
#else
#define GAUGE_EXPORT __attribute__((visibility("default")))
#endif

inline constexpr bool kHostLayout = sizeof(void*) == 4;

#define CHECK_HOST_OFFSET(type, field, offset) \
  static_assert(!kHostLayout || offsetof(type, field) == (offset), #type "." #field)
#define CHECK_HOST_SIZE(type, size) static_assert(!kHostLayout || sizeof(type) == (size), #type)

// 4-byte packing is the host's layout, for every 32-bit build (Win32 and
// WebAssembly's wasm32); native 64-bit builds keep natural alignment so that
// no pointer is ever misaligned.
#if defined(__i386__) || defined(_M_IX86) || defined(__wasm32__)
#pragma pack(push, 4)
#define VALDANE_PACKED_LAYOUT 1
#endif

struct GaugeHeader;
struct ElementHeader;

// ---------------------------------------------------------------------------
// Host variables, calibration, failures

struct HostVar {
  uint32_t token;  // 0 means no variable
  uint32_t host_4[2];
  double value;
  uint32_t host_20[3];
};
CHECK_HOST_OFFSET(HostVar, value, 12);
CHECK_HOST_SIZE(HostVar, 32);

struct NonlinearityPoint {
  int32_t x;
  int32_t y;
  double value;
  double angle;  // the host's
};
static_assert(sizeof(NonlinearityPoint) == 24);
static_assert(offsetof(NonlinearityPoint, value) == 8);
static_assert(offsetof(NonlinearityPoint, angle) == 16);

struct FailureEntry {
  uint32_t key;  // 0 ends the list
  uint32_t action;
  uint32_t reserved;
};
static_assert(sizeof(FailureEntry) == 12);

// ---------------------------------------------------------------------------
// Elements

enum ElementKind : uint32_t {
  ELEMENT_STATIC_IMAGE = 0,
  ELEMENT_NEEDLE = 1,
  ELEMENT_SLIDER = 3,
  ELEMENT_ICON = 4,
  ELEMENT_MOVING_IMAGE = 5,
  ELEMENT_SPRITE = 6,
};

// Image flag bits. Only IMG_HIDDEN is ever changed at run time; the others
// are drawing options handed to the host as stored.
// Named for where they are set.
inline constexpr uint32_t IMG_BASE = 0x1;             // every element
inline constexpr uint32_t IMG_CHILD = 0x2;            // every element below a root
inline constexpr uint32_t IMG_LAMP = 0x4;             // lamps that gauge code shows and hides
inline constexpr uint32_t IMG_VARIANT_NEEDLE = 0x80;  // needles of the variant module
inline constexpr uint32_t IMG_LUMINOUS =
    0x4000;  // lit by the panel lights: main module, but the compass case and lamps
inline constexpr uint32_t IMG_HIDDEN = 0x40000000;  // not drawn; children still are

inline constexpr uint32_t IMG_FLAGS_ROOT = IMG_LUMINOUS | IMG_BASE;                       // 0x4001
inline constexpr uint32_t IMG_FLAGS_CHILD = IMG_LUMINOUS | IMG_CHILD | IMG_BASE;          // 0x4003
inline constexpr uint32_t IMG_FLAGS_LAMP = IMG_HIDDEN | IMG_LAMP | IMG_CHILD | IMG_BASE;  // 0x40000007
static_assert(IMG_FLAGS_ROOT == 0x4001 && IMG_FLAGS_CHILD == 0x4003 && IMG_FLAGS_LAMP == 0x40000007);

struct Point32 {
  int32_t x;
  int32_t y;
};

struct ElementHeader {
  ElementKind kind;
  uint32_t bitmap_id;
  Point32 position;
  uint32_t host_16[2];
  Point32 offset;  // needle pivot or sprite centre within the bitmap
  GaugeHeader* gauge;
  void* host_36;
  ElementHeader** children;  // null-terminated, or null
  FailureEntry* failures;
  uint32_t image_flags;
  uint32_t host_52;
  uint32_t reserved;
};
CHECK_HOST_OFFSET(ElementHeader, bitmap_id, 4);
CHECK_HOST_OFFSET(ElementHeader, position, 8);
CHECK_HOST_OFFSET(ElementHeader, offset, 24);
CHECK_HOST_OFFSET(ElementHeader, gauge, 32);
CHECK_HOST_OFFSET(ElementHeader, host_36, 36);
CHECK_HOST_OFFSET(ElementHeader, children, 40);
CHECK_HOST_OFFSET(ElementHeader, failures, 44);
CHECK_HOST_OFFSET(ElementHeader, image_flags, 48);
CHECK_HOST_OFFSET(ElementHeader, reserved, 56);
CHECK_HOST_SIZE(ElementHeader, 60);

// The host's record of a bitmap as drawn; gauges read only its height.
struct DrawnImage {
  uint32_t host_0[2];
  int32_t height_px;
};
static_assert(offsetof(DrawnImage, height_px) == 8);

struct StaticImageElement {
  ElementHeader header;
  DrawnImage* image;  // the host's
  uint32_t host_64[8];
};
CHECK_HOST_OFFSET(StaticImageElement, image, 60);
CHECK_HOST_SIZE(StaticImageElement, 96);

struct NeedleElement;
using NeedleCallback = double(GAUGE_CALL*)(NeedleElement*);

struct NeedleElement {
  ElementHeader header;
  HostVar var;
  uint32_t host_92[5];
  NonlinearityPoint* calibration;
  uint32_t calibration_count;
  uint32_t max_deg_per_tick;  // 0: no limit
  uint32_t host_124[25];
  NeedleCallback callback;
  uint32_t host_228[3];
};
CHECK_HOST_OFFSET(NeedleElement, var, 60);
CHECK_HOST_OFFSET(NeedleElement, calibration, 112);
CHECK_HOST_OFFSET(NeedleElement, calibration_count, 116);
CHECK_HOST_OFFSET(NeedleElement, max_deg_per_tick, 120);
CHECK_HOST_OFFSET(NeedleElement, callback, 224);
CHECK_HOST_SIZE(NeedleElement, 240);

struct SliderElement {
  ElementHeader header;
  HostVar x_var;
  double x_scale;  // pixels per unit
  const void* x_unused;
  HostVar y_var;
  double y_scale;
  const void* y_unused;
  uint32_t host_148[11];
};
CHECK_HOST_OFFSET(SliderElement, x_var, 60);
CHECK_HOST_OFFSET(SliderElement, x_scale, 92);
CHECK_HOST_OFFSET(SliderElement, x_unused, 100);
CHECK_HOST_OFFSET(SliderElement, y_var, 104);
CHECK_HOST_OFFSET(SliderElement, y_scale, 136);
CHECK_HOST_OFFSET(SliderElement, y_unused, 144);
CHECK_HOST_SIZE(SliderElement, 192);

struct IconElement;
using IconCallback = double(GAUGE_CALL*)(IconElement*);

struct IconElement {
  ElementHeader header;
  HostVar var;
  uint32_t mode;
  uint32_t host_96[4];
  uint32_t image_count;
  uint32_t host_116[4];
  IconCallback callback;
};
CHECK_HOST_OFFSET(IconElement, var, 60);
CHECK_HOST_OFFSET(IconElement, mode, 92);
CHECK_HOST_OFFSET(IconElement, image_count, 112);
CHECK_HOST_OFFSET(IconElement, callback, 132);
CHECK_HOST_SIZE(IconElement, 136);

struct MovingImageElement;
using MovingImageCallback = double(GAUGE_CALL*)(MovingImageElement*);

struct MovingImageElement {
  ElementHeader header;
  HostVar x_var;
  double x_min;
  double x_max;
  uint32_t host_108;
  HostVar y_var;
  double y_min;
  double y_max;
  uint32_t host_160[21];
  MovingImageCallback x_callback;
  MovingImageCallback y_callback;
  uint32_t host_252[5];
};
CHECK_HOST_OFFSET(MovingImageElement, x_var, 60);
CHECK_HOST_OFFSET(MovingImageElement, x_min, 92);
CHECK_HOST_OFFSET(MovingImageElement, x_max, 100);
CHECK_HOST_OFFSET(MovingImageElement, y_var, 112);
CHECK_HOST_OFFSET(MovingImageElement, y_min, 144);
CHECK_HOST_OFFSET(MovingImageElement, y_max, 152);
CHECK_HOST_OFFSET(MovingImageElement, x_callback, 244);
CHECK_HOST_OFFSET(MovingImageElement, y_callback, 248);
CHECK_HOST_SIZE(MovingImageElement, 272);

struct SpriteElement;
using SpriteCallback = double(GAUGE_CALL*)(SpriteElement*);

struct SpriteElement {
  ElementHeader header;
  HostVar x_var;
  double x_scale;
  HostVar y_var;
  double y_scale;
  HostVar rotation_var;
  double rotation_scale;  // degrees per unit, counter-clockwise when positive
  float texture_scale_x;
  float texture_scale_y;
  uint32_t host_188[32];
  SpriteCallback x_callback;
  SpriteCallback y_callback;
  SpriteCallback rotation_callback;
  uint32_t host_328[6];
};
CHECK_HOST_OFFSET(SpriteElement, x_var, 60);
CHECK_HOST_OFFSET(SpriteElement, x_scale, 92);
CHECK_HOST_OFFSET(SpriteElement, y_var, 100);
CHECK_HOST_OFFSET(SpriteElement, y_scale, 132);
CHECK_HOST_OFFSET(SpriteElement, rotation_var, 140);
CHECK_HOST_OFFSET(SpriteElement, rotation_scale, 172);
CHECK_HOST_OFFSET(SpriteElement, texture_scale_x, 180);
CHECK_HOST_OFFSET(SpriteElement, texture_scale_y, 184);
CHECK_HOST_OFFSET(SpriteElement, x_callback, 316);
CHECK_HOST_OFFSET(SpriteElement, y_callback, 320);
CHECK_HOST_OFFSET(SpriteElement, rotation_callback, 324);
CHECK_HOST_SIZE(SpriteElement, 352);

// ---------------------------------------------------------------------------
// Mouse areas

enum MouseRectKind : uint32_t {
  MR_END_OF_LIST = 0,
  MR_REGION = 1,
  MR_AREA = 2,
  MR_END_REGION = 3,
};

struct MousePosition {
  int32_t x;
  int32_t y;
};

using MouseHandler = int32_t(GAUGE_CALL*)(MousePosition* position, uint32_t flags);

struct MouseRect {
  MouseRectKind kind;
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
  int32_t cursor;  // -1: none
  uint32_t help_id;
  uint32_t flags;
  uint32_t event;
  MouseHandler handler;
  uint32_t reserved;
};
CHECK_HOST_OFFSET(MouseRect, cursor, 20);
CHECK_HOST_OFFSET(MouseRect, help_id, 24);
CHECK_HOST_OFFSET(MouseRect, flags, 28);
CHECK_HOST_OFFSET(MouseRect, event, 32);
CHECK_HOST_OFFSET(MouseRect, handler, 36);
CHECK_HOST_SIZE(MouseRect, 44);

// ---------------------------------------------------------------------------
// Gauges and the module

using GaugeCallback = void(GAUGE_CALL*)(GaugeHeader* gauge, uint32_t service, uint32_t extra);
using ElementListRoutine = void(GAUGE_CALL*)();
using ElementListArgRoutine = void(GAUGE_CALL*)(uint32_t arg);
using ModuleRoutine = void(GAUGE_CALL*)();

struct GaugeHeader {
  uint32_t version;
  const char* name;
  ElementHeader** elements;  // exactly one: the root
  ElementListRoutine query;
  ElementListArgRoutine install;
  ElementListRoutine initialize;
  ElementListRoutine update;
  ElementListArgRoutine generate;
  ElementListRoutine draw;
  ElementListRoutine kill;
  uint32_t reserved;
  uint32_t default_size;
  uint32_t host_48[8];
  MouseRect* mouse;
  GaugeCallback callback;
  uint32_t host_88[7];
};
CHECK_HOST_OFFSET(GaugeHeader, name, 4);
CHECK_HOST_OFFSET(GaugeHeader, elements, 8);
CHECK_HOST_OFFSET(GaugeHeader, query, 12);
CHECK_HOST_OFFSET(GaugeHeader, install, 16);
CHECK_HOST_OFFSET(GaugeHeader, initialize, 20);
CHECK_HOST_OFFSET(GaugeHeader, update, 24);
CHECK_HOST_OFFSET(GaugeHeader, generate, 28);
CHECK_HOST_OFFSET(GaugeHeader, draw, 32);
CHECK_HOST_OFFSET(GaugeHeader, kill, 36);
CHECK_HOST_OFFSET(GaugeHeader, reserved, 40);
CHECK_HOST_OFFSET(GaugeHeader, default_size, 44);
CHECK_HOST_OFFSET(GaugeHeader, host_48, 48);
CHECK_HOST_OFFSET(GaugeHeader, mouse, 80);
CHECK_HOST_OFFSET(GaugeHeader, callback, 84);
CHECK_HOST_OFFSET(GaugeHeader, host_88, 88);
CHECK_HOST_SIZE(GaugeHeader, 116);

// A gauge's root element: the first of its element list.
inline ElementHeader* gauge_root(GaugeHeader* gauge) { return gauge->elements[0]; }

struct LinkageHead {
  uint32_t module_id;
  ModuleRoutine start;
  ModuleRoutine stop;
  uint32_t flags;
  uint32_t priority;
  uint32_t version;
};
CHECK_HOST_SIZE(LinkageHead, 24);

// The exported descriptor: the head, then the gauge table ending in null.
template <std::size_t GaugeCount>
struct LinkageRecord {
  LinkageHead head;
  GaugeHeader* gauges[GaugeCount + 1];
};
CHECK_HOST_OFFSET(LinkageRecord<1>, gauges, 24);

struct HostPanels;

struct ImportEntry {
  uint32_t id;
  HostPanels* panels;
};

struct ImportTableRecord {
  ImportEntry panels_entry;
  ImportEntry end;
};
CHECK_HOST_OFFSET(ImportTableRecord, panels_entry.panels, 4);
CHECK_HOST_OFFSET(ImportTableRecord, end, 8);
CHECK_HOST_SIZE(ImportTableRecord, 16);

#if VALDANE_PACKED_LAYOUT
#pragma pack(pop)
#endif
