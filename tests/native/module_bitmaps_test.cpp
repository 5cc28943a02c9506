// A native module carries the same bitmaps as the Windows one: its exported
// table holds, sorted by id, the bytes of each committed .bmp file of
// BITMAP_FOLDER after the 14-byte file header, exactly what an RT_BITMAP
// resource holds. Compiled into the tests of both modules.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "frame/native_resources.h"
#include "tests/native/bitmap_files.h"
#include "tests/native/module_suite.h"

namespace {

TEST(SUITE(NativeBitmaps), AreTheCommittedBitmapsSortedById) {
  void* module = dlopen(VALDANE_NATIVE_MODULE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  const auto* table = static_cast<const NativeBitmap*>(dlsym(module, "NativeBitmaps"));
  const auto* count = static_cast<const uint32_t*>(dlsym(module, "NativeBitmapCount"));
  ASSERT_NE(table, nullptr);
  ASSERT_NE(count, nullptr);

  std::vector<uint32_t> ids;
  for (const auto& e :
       std::filesystem::directory_iterator(std::string(VALDANE_SOURCE_DIR) + "/resources/" BITMAP_FOLDER))
    ids.push_back(static_cast<uint32_t>(std::stoul(e.path().stem().string())));
  std::sort(ids.begin(), ids.end());
  ASSERT_EQ(*count, ids.size());
  for (uint32_t i = 0; i < *count; ++i) {
    ASSERT_EQ(table[i].id, ids[i]) << "entry " << i;
    std::vector<uint8_t> file;
    ASSERT_TRUE(painter::read_file(bitmap_path(BITMAP_FOLDER, ids[i]), file));
    ASSERT_EQ(table[i].size, file.size() - painter::kBmpFileHeaderSize) << ids[i];
    EXPECT_TRUE(std::equal(file.begin() + painter::kBmpFileHeaderSize, file.end(), table[i].dib)) << ids[i];
  }
  dlclose(module);
}

}  // namespace
