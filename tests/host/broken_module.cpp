// A module for the host's tests whose one gauge names a bitmap that the
// module carries in a form no decoder takes: the host must say why it shows
// a placeholder rather than drop the decoder's reason.
#include "frame/frame.h"
#include "frame/native_resources.h"

extern GaugeHeader broken_gauge;

namespace {

StaticImageElement broken_face = {
    .header = {.kind = ELEMENT_STATIC_IMAGE,
               .bitmap_id = 1,
               .position = {0, 0},
               .gauge = &broken_gauge,
               .image_flags = IMG_FLAGS_ROOT},
};
ElementHeader* broken_elements[] = {&broken_face.header, nullptr};
MouseRect broken_mouse[] = {mouse_region(0, 0, 0, 0), mouse_end_region(), mouse_end_list()};

// Ten bytes: shorter than a bitmap's header.
constexpr uint8_t kTruncated[10] = {40, 0, 0, 0, 1, 0, 0, 0, 1, 0};

}  // namespace

constinit GaugeHeader broken_gauge = gauge_header("Face", broken_elements, broken_mouse, default_gauge_callback);

extern "C" {
GAUGE_EXPORT constinit LinkageRecord<1> Linkage = {
    .head = linkage_head(),
    .gauges = {&broken_gauge, nullptr},
};
}
extern "C" __attribute__((visibility("default")))
const NativeBitmap NativeBitmaps[] = {{1, kTruncated, sizeof kTruncated}};
extern "C" __attribute__((visibility("default"))) const uint32_t NativeBitmapCount = 1;

GaugeHeader* const* const module_gauge_table = Linkage.gauges;
