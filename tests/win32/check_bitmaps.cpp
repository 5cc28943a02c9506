// Bitmap resources of the main module: every bitmap that an element names
// (with the mask id + 1 of moving images and sprites and the further images
// of icons) is an RT_BITMAP resource in US English only, an 8-bit uncompressed
// device-independent bitmap with a 40-byte header and 256 palette entries, at
// its listed size, and the module carries no other. (The variant module's
// three are checked with the rest of the variant.)
#include <set>

#include "tests/win32/win32_host.h"

namespace {

struct Listed {
  uint32_t id;
  int32_t width, height;
};

// An image and its mask have separate rows because their sizes may differ: the compass card 240 is
// 720 by 32, while its mask 241 is only 72 by 32.
const Listed kValdaneBitmaps[] = {
    {100, 278, 314}, {105, 91, 25},   {110, 133, 35},  {115, 182, 17},  {120, 18, 297},  {121, 18, 27},
    {125, 278, 278}, {130, 172, 17},  {135, 282, 282}, {140, 93, 19},   {145, 101, 19},  {150, 278, 278},
    {155, 112, 35},  {160, 177, 17},  {165, 278, 278}, {170, 172, 17},  {175, 138, 138}, {180, 79, 11},
    {185, 138, 138}, {190, 79, 11},   {200, 278, 278}, {205, 172, 17},  {210, 138, 138}, {215, 87, 9},
    {220, 256, 256}, {225, 256, 256}, {226, 256, 256}, {230, 110, 15},  {235, 110, 110}, {240, 720, 32},
    {241, 72, 32},   {245, 390, 196}, {250, 84, 25},   {260, 306, 302}, {265, 88, 23},   {270, 116, 23},
    {275, 155, 15},  {280, 79, 102},  {285, 52, 60},   {290, 52, 60},   {295, 52, 60},   {300, 52, 60},
    {305, 79, 102},  {306, 79, 102},  {310, 90, 138},  {315, 45, 138},  {316, 45, 138},  {320, 278, 278},
    {325, 189, 27},  {330, 276, 276}, {335, 175, 21},  {340, 306, 302}, {345, 256, 256}, {346, 51, 57},
    {350, 114, 25},  {355, 46, 46},   {360, 19, 19},   {365, 75, 91},   {370, 75, 91},   {371, 75, 91},
    {375, 46, 46},   {380, 19, 19},   {385, 140, 140}, {390, 68, 11},   {395, 140, 140}, {400, 86, 25},
    {405, 348, 278}, {410, 159, 13},  {415, 173, 243}, {420, 76, 60},   {425, 47, 68},   {430, 48, 68},
};

const WORD kUsEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

// Ids an element names, and those that follow from it.
void collect(uint8_t* element, std::set<uint32_t>& ids) {
  // The element's own id goes in for every kind; the branches below add only the ids that are
  // implied by it and stored nowhere in the record.
  const uint32_t kind = u32(element, off::kKind), id = u32(element, off::kBitmap);
  ids.insert(id);
  if (kind == 5 || kind == 6) ids.insert(id + 1);  // mask
  // The dword at offset 112 is the icon's image count, and the first image is the id already
  // inserted. Counting therefore starts at 1: a count of 4 adds id + 1 to id + 3.
  if (kind == 4)
    for (uint32_t i = 1; i < u32(element, 112); ++i) ids.insert(id + i);
  // The children are an array of 4-byte pointers closed by a zero entry, and a null array means a
  // leaf. The recursion relies on both to end.
  if (uint8_t* children = ptr(element, off::kChildren))
    for (uint32_t i = 0; u32(children, 4 * i) != 0; ++i) collect(ptr(children, 4 * i), ids);
}

std::set<uint32_t> named_ids(const LoadedModule& module) {
  std::set<uint32_t> ids;
  // The linkage table holds the gauge header pointers from byte 24 on, 4 bytes apart, so gauge 2
  // is read at byte 32.
  for (int i = 0; i < gauge_count(module); ++i) collect(root_of(ptr(module.linkage, 24 + 4 * i)), ids);
  return ids;
}

BOOL CALLBACK note_bitmap(HMODULE, LPCSTR, LPSTR name, LONG_PTR ids) {
  // For a resource with a numeric id the name pointer is the id itself, not a string. Resources
  // named by text are passed over, so they would not show up in the comparison of ids.
  if (IS_INTRESOURCE(name))
    reinterpret_cast<std::set<uint32_t>*>(ids)->insert(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(name)));
  // Returning TRUE keeps the enumeration going; FALSE would end it after the first resource.
  return TRUE;
}

std::set<uint32_t> resource_ids(const LoadedModule& module) {
  std::set<uint32_t> ids;
  EnumResourceNamesA(module.handle, reinterpret_cast<LPCSTR>(RT_BITMAP), note_bitmap, reinterpret_cast<LONG_PTR>(&ids));
  return ids;
}

BOOL CALLBACK note_language(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR languages) {
  reinterpret_cast<std::set<uint32_t>*>(languages)->insert(language);
  return TRUE;
}

void check_bitmap(const LoadedModule& module, const Listed& l, const std::string& module_name) {
  const std::string what = module_name + " bitmap " + std::to_string(l.id);
  std::set<uint32_t> languages;
  EnumResourceLanguagesA(module.handle, reinterpret_cast<LPCSTR>(RT_BITMAP), MAKEINTRESOURCEA(l.id), note_language,
                         reinterpret_cast<LONG_PTR>(&languages));
  // 1033 is 0x409, the same language as kUsEnglish. Comparing whole sets rejects a second language
  // as well as a missing one.
  check(languages == std::set<uint32_t>{1033}, what + " only in language 1033");
  HRSRC found = FindResourceExA(module.handle, reinterpret_cast<LPCSTR>(RT_BITMAP), MAKEINTRESOURCEA(l.id), kUsEnglish);
  check(found != nullptr, what + " is a US English bitmap resource");
  if (found == nullptr) return;
  const uint8_t* dib = static_cast<const uint8_t*>(LockResource(LoadResource(module.handle, found)));
  const uint32_t size = SizeofResource(module.handle, found);
  check(dib != nullptr && size >= 40 + 1024, what + " holds a header and a palette");
  // Leaves before the header reads below, which would otherwise run past a short resource. The
  // 1024 bytes are 256 palette entries of 4 bytes.
  if (dib == nullptr || size < 40 + 1024) return;
  // Rows of a device-independent bitmap are padded to 4 bytes. Bitmap 105 is 91 wide, so its
  // stride is 92 and its expected size 40 + 1024 + 92 x 25 = 3364.
  const uint32_t stride = (static_cast<uint32_t>(l.width) + 3) & ~3u;
  check_eq(u32(dib, 0), 40, what + " info header size");
  check_eq(i32(dib, 4), l.width, what + " width");
  // The height is compared as a signed number: a positive one means the rows are stored bottom-up,
  // and a top-down bitmap would carry it negated.
  check_eq(i32(dib, 8), l.height, what + " height");
  // Planes and bits per pixel are two 16-bit fields read as one dword, planes in the low half, so
  // the expected dword is 0x00080001.
  check_eq(u32(dib, 12) & 0xFFFF, 1, what + " planes");
  check_eq(u32(dib, 12) >> 16, 8, what + " bits per pixel");
  check_eq(u32(dib, 16), 0, what + " uncompressed");
  check_eq(u32(dib, 32), 256, what + " palette entries");
  check_eq(size, 40 + 1024 + stride * l.height, what + " resource size");
  check_eq(u32(dib, 40), 0, what + " palette entry 0 is the see-through black");
}

}  // namespace

CHECK_GROUP(valdane_bitmaps) {
  const std::set<uint32_t> named = named_ids(g_valdane);
  std::set<uint32_t> listed;
  for (const Listed& l : kValdaneBitmaps) {
    listed.insert(l.id);
    check_bitmap(g_valdane, l, "Valdane");
  }
  // This direction only asks that named ids are listed. A listed bitmap that no element names
  // still passes here.
  for (uint32_t id : named)
    check(listed.count(id) == 1, "Valdane names bitmap " + std::to_string(id) + ", a listed one");
  // Set equality catches both a bitmap missing from the module and one added without a row in the
  // table.
  check(resource_ids(g_valdane) == listed, "Valdane carries exactly its listed bitmaps");
}
