// The committed bitmaps of both modules: the resource format the host reads
// (40-byte header, 8 bits per pixel, uncompressed, 256-entry palette) at
// exactly each bitmap's listed size, pure black only as the see-through
// colour, and no file beyond the listed ones.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "tests/native/bitmap_files.h"

namespace {

// One row drives both tests: the first opens the file and checks its size, the second compares the
// file names. A new bitmap therefore needs its row here as well as its file in the folder.
struct Listed {
  const char* folder;
  uint32_t id;
  int width;
  int height;
};

// Every bitmap each module carries, with its size.
const Listed kListed[] = {
    {"valdane", 100, 278, 314},  {"valdane", 105, 91, 25},   {"valdane", 110, 133, 35},  {"valdane", 115, 182, 17},
    {"valdane", 120, 18, 297},   {"valdane", 121, 18, 27},   {"valdane", 125, 278, 278}, {"valdane", 130, 172, 17},
    {"valdane", 135, 282, 282},  {"valdane", 140, 93, 19},   {"valdane", 145, 101, 19},  {"valdane", 150, 278, 278},
    {"valdane", 155, 112, 35},   {"valdane", 160, 177, 17},  {"valdane", 165, 278, 278}, {"valdane", 170, 172, 17},
    {"valdane", 175, 138, 138},  {"valdane", 180, 79, 11},   {"valdane", 185, 138, 138}, {"valdane", 190, 79, 11},
    {"valdane", 200, 278, 278},  {"valdane", 205, 172, 17},  {"valdane", 210, 138, 138}, {"valdane", 215, 87, 9},
    {"valdane", 220, 256, 256},  {"valdane", 225, 256, 256}, {"valdane", 226, 256, 256}, {"valdane", 230, 110, 15},
    {"valdane", 235, 110, 110},  {"valdane", 240, 720, 32},  {"valdane", 241, 72, 32},   {"valdane", 245, 390, 196},
    {"valdane", 250, 84, 25},    {"valdane", 260, 306, 302}, {"valdane", 265, 88, 23},   {"valdane", 270, 116, 23},
    {"valdane", 275, 155, 15},   {"valdane", 280, 79, 102},  {"valdane", 285, 52, 60},   {"valdane", 290, 52, 60},
    {"valdane", 295, 52, 60},    {"valdane", 300, 52, 60},   {"valdane", 305, 79, 102},  {"valdane", 306, 79, 102},
    {"valdane", 310, 90, 138},   {"valdane", 315, 45, 138},  {"valdane", 316, 45, 138},  {"valdane", 320, 278, 278},
    {"valdane", 325, 189, 27},   {"valdane", 330, 276, 276}, {"valdane", 335, 175, 21},  {"valdane", 340, 306, 302},
    {"valdane", 345, 256, 256},  {"valdane", 346, 51, 57},   {"valdane", 350, 114, 25},  {"valdane", 355, 46, 46},
    {"valdane", 360, 19, 19},    {"valdane", 365, 75, 91},   {"valdane", 370, 75, 91},   {"valdane", 371, 75, 91},
    {"valdane", 375, 46, 46},    {"valdane", 380, 19, 19},   {"valdane", 385, 140, 140}, {"valdane", 390, 68, 11},
    {"valdane", 395, 140, 140},  {"valdane", 400, 86, 25},   {"valdane", 405, 348, 278}, {"valdane", 410, 159, 13},
    {"valdane", 415, 173, 243},  {"valdane", 420, 76, 60},   {"valdane", 425, 47, 68},   {"valdane", 430, 48, 68},
    {"variant", 4608, 251, 251}, {"variant", 4611, 180, 23}, {"variant", 4867, 125, 13},
};

// Builds the number from the lowest byte up, as the format stores it. The bytes are widened before
// shifting, since a byte of 128 or more shifted by 24 would not fit a signed int. There is no
// bounds check, so callers must test the size first.
uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (uint32_t{b[at + 1]} << 8) | (uint32_t{b[at + 2]} << 16) | (uint32_t{b[at + 3]} << 24);
}
uint32_t u16(const std::vector<uint8_t>& b, size_t at) { return b[at] | (uint32_t{b[at + 1]} << 8); }

class CommittedBitmap : public ::testing::TestWithParam<Listed> {};

TEST_P(CommittedBitmap, HasTheResourceFormatAndItsListedSize) {
  const Listed& l = GetParam();
  std::vector<uint8_t> b;
  ASSERT_TRUE(painter::read_file(bitmap_path(l.folder, l.id), b)) << bitmap_path(l.folder, l.id);
  // Must stay an ASSERT: the fixed offsets read below, the last of them ending at byte 50, depend
  // on the file being at least this long.
  ASSERT_GE(b.size(), 14u + 40u + 1024u);
  // Rows are padded to a multiple of four bytes: a width of 91 gives 92 and a width of 278 gives
  // 280.
  const uint32_t stride = (static_cast<uint32_t>(l.width) + 3) & ~3u;
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  EXPECT_EQ(u32(b, 2), b.size()) << "file size field";
  EXPECT_EQ(u32(b, 10), 14u + 40u + 1024u) << "pixels follow the palette";
  EXPECT_EQ(u32(b, 14), 40u) << "info header size";
  EXPECT_EQ(static_cast<int32_t>(u32(b, 18)), l.width);
  // Read as signed, because a negative height would mean rows stored from the top down; the
  // positive listed height rules that out.
  EXPECT_EQ(static_cast<int32_t>(u32(b, 22)), l.height) << "bottom-up rows";
  EXPECT_EQ(u16(b, 26), 1u) << "planes";
  EXPECT_EQ(u16(b, 28), 8u) << "bits per pixel";
  EXPECT_EQ(u32(b, 30), 0u) << "BI_RGB";
  EXPECT_EQ(u32(b, 34), stride * l.height) << "image size";
  EXPECT_EQ(u32(b, 46), 256u) << "palette entries";
  // Together with the size field checked above, this rules out bytes after the last row.
  EXPECT_EQ(b.size(), 14u + 40u + 1024u + stride * l.height);

  painter::IndexedImage image;
  std::string error;
  ASSERT_TRUE(painter::decode_bmp(b, image, error)) << error;
  EXPECT_EQ(image.palette[0], painter::kTransparent) << "index 0 is the see-through black";
  // Collects each index once, so a repeated colour is checked a single time. Palette entries that
  // no pixel uses may still be black.
  std::set<uint8_t> used(image.indices.begin(), image.indices.end());
  for (uint8_t i : used) {
    // Index 0 is required to be the see-through colour, so it is exempt from the check that
    // follows.
    if (i == 0) continue;
    EXPECT_FALSE(image.palette[i] == painter::kTransparent) << "palette entry " << int(i) << " is pure black";
  }
}

// Names each case by folder and id, such as valdane_100. GoogleTest needs these names to be unique
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Listed, CommittedBitmap, ::testing::ValuesIn(kListed), [](const auto& info) {
  return std::string(info.param.folder) + "_" + std::to_string(info.param.id);
});

// Compares complete sets, so a listed file that is absent and a file that no row names both fail.
TEST(CommittedBitmaps, AreExactlyTheListedOnes) {
  for (const char* folder : {"valdane", "variant"}) {
    std::set<std::string> listed, present;
    for (const Listed& l : kListed)
      if (std::string(l.folder) == folder) listed.insert(std::to_string(l.id) + ".bmp");
    // Takes every entry directly inside the folder, whatever its extension, so a stray note or
    // subfolder counts as unlisted.
    for (const auto& e : std::filesystem::directory_iterator(std::string(VALDANE_SOURCE_DIR) + "/resources/" + folder))
      present.insert(e.path().filename().string());
    EXPECT_EQ(present, listed) << folder;
  }
}

}  // namespace
