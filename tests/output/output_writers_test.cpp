// The file writers, each file read back by a decoder that shares nothing with
// its writer: every frame there, in order, at its size and pace, each patch
// of known colour (red, green, blue and a mix, so that a channel in the
// wrong place shows) where it was drawn; transparency un-premultiplied; a
// file that cannot be written says why; nothing is left at the name, and an
// earlier file there is untouched, until a writer finishes.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "output/frame_sink.h"
#include "output/png_writer.h"
#include "tests/output/decoders.h"
#include "tests/output/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using output_test::Image;
using output_test::Rgba;
using output_test::TempDir;

// Replaces whatever is at the path: "wb" truncates. The file is closed before returning, so a
// writer or decoder that opens it next sees all the bytes.
void put_file(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// --- Synthetic frames: four upright patches of red, green, blue and a mix,
// over a band where a white bar marks the frame's number.

struct Patch {
  const char* name;
  Rgba colour;
};
// Alpha is left out, so Rgba's default applies. The comparisons include alpha, so these colours
// count on that default being opaque.
constexpr Patch kPatches[] = {
    {"red", {255, 0, 0}},
    {"green", {0, 255, 0}},
    {"blue", {0, 0, 255}},
    {"mix", {200, 120, 40}},
};
constexpr int kPatchPx = 16;  // whole 16 x 16 video blocks: no chroma shared across a patch edge
constexpr int kBandPx = 16;
constexpr int kBarPx = 16;
// 64 x 32 pixels: four patches across the top 16 rows, and below them a band with 64 / 16 = 4
// places for the bar.
constexpr int kFrameW = 4 * kPatchPx, kFrameH = kPatchPx + kBandPx;
constexpr uint32_t kBandArgb = 0xFF202020;

// Packs the channels as they are, without premultiplying, so it suits opaque colours only: red
// gives 0xFFFF0000. Each channel is widened to unsigned before its shift because 255 << 24 does
// not fit a signed int.
uint32_t argb(Rgba c) {
  return static_cast<uint32_t>(c.a) << 24 | static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 |
         static_cast<uint32_t>(c.b);
}

// Pixels with a stride wider than the frame, as a surface's rows may be.
struct Frame {
  // The padding holds magenta, which no patch uses. A writer that steps by width instead of
  // stride_px would pull it into the picture and skew every later row.
  static constexpr int kPadPx = 3;
  std::vector<uint32_t> pixels;
  render::PixelView view;
  // The view points into this object's own vector, so a Frame is used in place: a copy's view
  // would still point at the first one's pixels. A 64 x 32 frame allocates 67 * 32 = 2144 pixels.
  Frame(int w, int h) : pixels(static_cast<size_t>(w + kPadPx) * h, 0xFFFF00FF) {
    view = {.data = pixels.data(), .width = w, .height = h, .stride_px = w + kPadPx};
  }
};

// The bar's place is the frame number modulo 4, so frame 5 lights place 1 again. Sizes other than
// 64 x 32 work too: past column 63 the patch index is held at 3, and a frame of 16 rows or fewer
// has no band, which makes all its frames identical.
void draw_test_frame(const render::PixelView& v, int number) {
  for (int y = 0; y < v.height; ++y)
    for (int x = 0; x < v.width; ++x) {
      const bool in_band = y >= kPatchPx;
      const bool on_bar = in_band && x / kBarPx == number % (kFrameW / kBarPx);
      v.row(y)[x] = !in_band ? argb(kPatches[std::min(x / kPatchPx, 3)].colour) : on_bar ? 0xFFFFFFFF : kBandArgb;
    }
}

// The limit is inclusive and applies to each channel by itself, alpha too; a tolerance of 0 asks
// for exact equality.
bool near(Rgba a, Rgba b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
         std::abs(a.a - b.a) <= tolerance;
}

std::string text(Rgba c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
         std::to_string(c.a) + ")";
}

using Decoder = bool (*)(const std::string&, std::vector<Image>*, std::string*);
// Gives the still decoder the signature of the animation decoders, so one table can drive them
// all. The resize comes first because the decoder writes into element 0.
bool decode_one_png(const std::string& path, std::vector<Image>* frames, std::string* error) {
  frames->resize(1);
  return output_test::decode_png(path, &(*frames)[0], error);
}

struct Written {
  const char* name;
  int frames;
  Decoder decode;
  int tolerance;  // per channel: PNG is exact, GIF keeps 256 colours, MP4 is lossy
};
// The file name alone tells open_frame_sink which format to write, and the upper-case row holds it
// to ignoring case. With four frames, the MP4 row lights each bar place once.
const Written kWritten[] = {
    {"still.png", 1, decode_one_png, 0},
    {"animation.png", 3, output_test::decode_apng_frames, 0},
    {"animation.APNG", 2, output_test::decode_apng_frames, 0},
    {"animation.gif", 3, output_test::decode_gif_frames, 8},
    {"animation.mp4", 4, output_test::decode_mp4_frames, 24},
};

TEST(OutputWriters, EveryFrameDecodesElsewhereToItsColoursInItsPlace) {
  for (const Written& w : kWritten) {
    // A new folder for each row, so that the listing after finish can hold nothing but that row's
    // file.
    TempDir dir;
    const std::string path = dir / w.name;
    std::string error;
    std::unique_ptr<output::FrameSink> sink = output::open_frame_sink(
        path, {.size = {kFrameW, kFrameH}, .frame_count = static_cast<uint32_t>(w.frames), .fps = 6.0}, &error);
    ASSERT_NE(sink, nullptr) << w.name << ": " << error;
    // One buffer serves all the frames and is redrawn after each write. A sink must therefore be
    // done with the pixels when write returns, or an earlier frame would decode with a later
    // frame's bar.
    Frame frame(kFrameW, kFrameH);
    for (int n = 0; n < w.frames; ++n) {
      draw_test_frame(frame.view, n);
      ASSERT_TRUE(sink->write(frame.view, &error)) << w.name << ": " << error;
    }
    ASSERT_TRUE(sink->finish(&error)) << w.name << ": " << error;
    // The sink is still alive here, so finish itself must have moved the file to its final name;
    // the destructor cannot be what does it.
    EXPECT_EQ(dir.names(), std::vector<std::string>{w.name}) << "no temporary file left";

    std::vector<Image> frames;
    ASSERT_TRUE(w.decode(path, &frames, &error)) << w.name << ": " << error;
    ASSERT_EQ(frames.size(), static_cast<size_t>(w.frames)) << w.name;
    for (int n = 0; n < w.frames; ++n) {
      const Image& image = frames[n];
      ASSERT_EQ(image.width, kFrameW) << w.name;
      ASSERT_EQ(image.height, kFrameH) << w.name;
      for (int p = 0; p < 4; ++p) {
        // Samples the middle of the patch, clear of edges that lossy coding blurs: patch 2 is read
        // at (40, 8).
        const Rgba got = image.at(p * kPatchPx + kPatchPx / 2, kPatchPx / 2);
        EXPECT_TRUE(near(got, kPatches[p].colour, w.tolerance))
            << w.name << " frame " << n << ": the " << kPatches[p].name << " patch reads " << text(got);
      }
      for (int bar = 0; bar < kFrameW / kBarPx; ++bar) {
        const Rgba got = image.at(bar * kBarPx + kBarPx / 2, kPatchPx + kBandPx / 2);
        const bool lit = bar == n % (kFrameW / kBarPx);
        // The band is grey 0x20 and the bar white, so one channel tells them apart. The threshold
        // of 128 lies far from both 32 and 255, which leaves room for lossy formats without a
        // tolerance.
        EXPECT_EQ(got.g > 128, lit) << w.name << " frame " << n << ": bar place " << bar << " reads " << text(got);
      }
    }
  }
}

// PNG keeps transparency: premultiplied pixels go out straight.
TEST(OutputWriters, PngUnpremultipliesTransparentPixels) {
  // Straight colour is channel * 255 / alpha, rounded to nearest. In the second case green is 32 *
  // 255 / 64 = 127.5, giving 128, and blue is 16 * 255 / 64 = 63.75, giving 64; truncation would
  // fail both. Zero alpha has no quotient and must come out as all zeros.
  struct Case {
    uint32_t premultiplied;
    Rgba straight;
  } const cases[] = {
      {0x80800000, {255, 0, 0, 128}},    // half-transparent red
      {0x40002010, {0, 128, 64, 64}},    // quarter-opaque green and blue
      {0x00000000, {0, 0, 0, 0}},        // transparent
      {0xFF123456, {0x12, 0x34, 0x56}},  // opaque, each channel its own
  };
  constexpr int n = sizeof cases / sizeof cases[0];
  Frame frame(n, 1);
  for (int i = 0; i < n; ++i) frame.view.row(0)[i] = cases[i].premultiplied;
  TempDir dir;
  std::string error;
  ASSERT_TRUE(output::write_png(dir / "a.png", frame.view, &error)) << error;
  Image image;
  ASSERT_TRUE(output_test::decode_png(dir / "a.png", &image, &error)) << error;
  for (int i = 0; i < n; ++i)
    EXPECT_TRUE(near(image.at(i, 0), cases[i].straight, 0))
        << std::hex << cases[i].premultiplied << " reads " << text(image.at(i, 0));
}

// --- Containers: the frame count and delays a viewer reads.

struct Chunk {
  std::string type;
  // The payload alone, without the length, type or checksum around it, so offsets into it are
  // those of the chunk's own fields.
  std::string data;
};

// Each char passes through uint8_t first: where char is signed, a byte of 0x80 or more would
// otherwise extend its sign over the higher bytes. The caller must make sure that four bytes exist
// from `at`.
uint32_t be32(const std::string& s, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(s[at])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[at + 1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[at + 2])) << 8 | static_cast<uint8_t>(s[at + 3]);
}

// Walks the file chunk by chunk: four bytes of length, four of type, n of data and four of
// checksum, so each step is 12 + n. The signature and every checksum are checked on the way.
std::vector<Chunk> png_chunks(const std::string& file) {
  std::vector<Chunk> chunks;
  EXPECT_EQ(file.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  // Twelve bytes is the smallest chunk, one without data such as IEND, so the loop goes on only
  // while a whole one could still follow.
  for (size_t at = 8; at + 12 <= file.size();) {
    const uint32_t n = be32(file, at);
    EXPECT_LE(at + 12 + n, file.size());
    // Type and data together, because the PNG checksum covers both but not the length before them.
    const std::string body = file.substr(at + 4, 4 + n);
    EXPECT_EQ(be32(file, at + 8 + n),
              crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    chunks.push_back({body.substr(0, 4), body.substr(4)});
    at += 12 + n;
  }
  return chunks;
}

// Hands back the sink unfinished, so the caller decides whether to finish it or drop it. An
// `announced` of 0 means the count is what will be written; a larger value leaves the sink short
// of frames.
std::unique_ptr<output::FrameSink> write_frames(const std::string& path, output::FrameSize size, int count, double fps,
                                                int announced = 0) {
  std::string error;
  auto sink = output::open_frame_sink(
      path, {.size = size, .frame_count = static_cast<uint32_t>(announced ? announced : count), .fps = fps}, &error);
  // EXPECT with an early return, since GoogleTest's ASSERT macros only work in functions that
  // return void.
  EXPECT_NE(sink, nullptr) << error;
  if (!sink) return nullptr;
  Frame frame(size.width, size.height);
  for (int n = 0; n < count; ++n) {
    draw_test_frame(frame.view, n);
    EXPECT_TRUE(sink->write(frame.view, &error)) << error;
  }
  return sink;
}

TEST(OutputWriters, AnAnimatedPngAnnouncesItsFramesAndDelaysInSequence) {
  TempDir dir;
  std::string error;
  auto sink = write_frames(dir / "a.png", {8, 4}, 3, 30.0);
  Frame frame(8, 4);
  // The refused frame must not spoil the sink: finish has to succeed afterwards and the file has
  // to hold exactly three frames.
  EXPECT_FALSE(sink->write(frame.view, &error)) << "a fourth frame of three";
  ASSERT_TRUE(sink->finish(&error)) << error;

  const std::vector<Chunk> chunks = png_chunks(output_test::read_file(dir / "a.png"));
  std::vector<std::string> types;
  for (const Chunk& c : chunks) types.push_back(c.type);
  // At 8 x 4 the three frames are identical, yet each must keep its own control and data chunks.
  // The first frame's pixels go in IDAT, later ones in fdAT.
  EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "acTL", "fcTL", "IDAT", "fcTL", "fdAT", "fcTL", "fdAT", "IEND"}));
  EXPECT_EQ(be32(chunks[1].data, 0), 3u) << "frame count";
  // fcTL and fdAT draw on one shared counter, while IDAT carries no number. Here the run is fcTL
  // 0, fcTL 1, fdAT 2, fcTL 3, fdAT 4.
  uint32_t expected_sequence = 0;
  for (const Chunk& c : chunks) {
    if (c.type == "fcTL" || c.type == "fdAT") {
      EXPECT_EQ(be32(c.data, 0), expected_sequence++) << c.type;
    }
    if (c.type == "fcTL") {
      // The delay is a fraction of two 16-bit big-endian numbers, the numerator at bytes 20 and 21
      // and the denominator at 22 and 23. These are their low bytes.
      EXPECT_EQ(static_cast<uint8_t>(c.data[21]), 1) << "delay 1/30 s";
      EXPECT_EQ(static_cast<uint8_t>(c.data[23]), 30);
    }
  }

  ASSERT_NE(write_frames(dir / "b.png", {5, 3}, 1, 6.0)->finish(&error), false) << error;
  for (const Chunk& c : png_chunks(output_test::read_file(dir / "b.png"))) EXPECT_NE(c.type, "acTL") << "a still";
}

TEST(OutputWriters, GifFramesCarryTheirDelayAndLoop) {
  TempDir dir;
  std::string error;
  ASSERT_TRUE(write_frames(dir / "a.gif", {33, 21}, 3, 5.0)->finish(&error)) << error;
  // umask can only be read by setting it, so the second call puts the old value straight back.
  const mode_t mask = umask(022);
  umask(mask);
  // Checked under the common mask only, as a stricter one may rightly take away reading by others.
  // A file left with owner-only permissions would fail here.
  if (mask == 022) {
    EXPECT_NE(fs::status(dir / "a.gif").permissions() & fs::perms::others_read, fs::perms::none) << "the umask decides";
  }
  int gif_error = 0;
  GifFileType* read = DGifOpenFileName((dir / "a.gif").c_str(), &gif_error);
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(DGifSlurp(read), GIF_OK);
  EXPECT_EQ(read->SWidth, 33);
  EXPECT_EQ(read->SHeight, 21);
  ASSERT_EQ(read->ImageCount, 3);
  for (int i = 0; i < 3; ++i) {
    GraphicsControlBlock control;
    ASSERT_EQ(DGifSavedExtensionToGCB(read, i, &control), GIF_OK);
    // 100 / 5 = 20.
    EXPECT_EQ(control.DelayTime, 20) << "hundredths of a second at 5 frames per second";
  }
  DGifCloseFile(read, &gif_error);
}

TEST(OutputWriters, Mp4KeepsEvenSidesAndEveryFrameAtItsPace) {
  TempDir dir;
  std::string error;
  auto sink = write_frames(dir / "a.mp4", {65, 41}, 12, 6.0);
  // Asked before finish, so the cut to even sides must be known while the file is still being
  // written.
  EXPECT_EQ(sink->stored_size(), (output::FrameSize{64, 40})) << "the size the file holds, as reported";
  ASSERT_TRUE(sink->finish(&error)) << error;

  AVFormatContext* read = nullptr;
  ASSERT_EQ(avformat_open_input(&read, (dir / "a.mp4").c_str(), nullptr, nullptr), 0);
  ASSERT_GE(avformat_find_stream_info(read, nullptr), 0);
  ASSERT_EQ(read->nb_streams, 1u);
  EXPECT_EQ(read->streams[0]->codecpar->width, 64) << "odd sides lose their last column";
  EXPECT_EQ(read->streams[0]->codecpar->height, 40);
  // The duration comes in units of 1 / AV_TIME_BASE second. The last frame must have its own
  // length counted: without it the file would last 11 / 6 = 1.83 seconds.
  EXPECT_NEAR(static_cast<double>(read->duration) / AV_TIME_BASE, 2.0, 0.01) << "12 frames at 6 per second";
  avformat_close_input(&read);
  // Decoding counts the frames themselves, which the container's duration does not prove.
  std::vector<Image> frames;
  ASSERT_TRUE(output_test::decode_mp4_frames(dir / "a.mp4", &frames, &error)) << error;
  EXPECT_EQ(frames.size(), 12u);
}

// --- What a format can hold, checked before a file is made.

TEST(OutputWriters, SizesAFormatCannotHoldAreRefusedWithTheLimit) {
  struct Case {
    output::Format format;
    output::FrameSize size;
    std::string says;  // empty: accepted
  } const cases[] = {
      {output::Format::Png, {8800, 4960}, ""},       {output::Format::Gif, {16384, 16384}, ""},
      {output::Format::Gif, {70000, 10}, "65535"},   {output::Format::Png, {0, 30}, "1 to"},
      {output::Format::Mp4, {8192, 4352}, ""},        // H.264's largest frame, exactly
      {output::Format::Mp4, {8193, 4352}, "139264"},  // one column of blocks more
      {output::Format::Mp4, {8800, 4960}, "139264"},  // --scale 8 of the sample panel
      {output::Format::Mp4, {31, 30}, ""},            // stored as 30 x 30
      {output::Format::Mp4, {1, 30}, "at least 2"},
  };
  // The H.264 limit counts 16 x 16 blocks, part blocks included: 8192 x 4352 is 512 * 272 =
  // 139264, and 8800 x 4960 is 550 * 310 = 170500. The 8193 case shows that the size asked for is
  // judged, not the even size that would be stored.
  for (const Case& c : cases) {
    const std::string why = output::size_problem(c.format, c.size);
    // The accepted cases need a branch of their own, because searching for an empty string
    // succeeds in any message.
    if (c.says.empty()) {
      EXPECT_EQ(why, "") << c.size.width << " x " << c.size.height;
    } else {
      EXPECT_NE(why.find(c.says), std::string::npos) << c.size.width << " x " << c.size.height << ": " << why;
    }
  }
  // Refused before any file is made.
  for (const char* name : {"big.mp4", "a.tiff"}) {
    TempDir dir;
    std::string error;
    EXPECT_EQ(output::open_frame_sink(dir / name, {.size = {8800, 4960}}, &error), nullptr) << name;
    EXPECT_NE(error.find(dir / name), std::string::npos) << error;
    EXPECT_TRUE(dir.names().empty()) << name;
  }
}

// --- No half files.

const char* const kFormats[] = {"png", "gif", "mp4"};

TEST(OutputWriters, APathThatCannotBeWrittenSaysWhy) {
  TempDir dir;
  // A plain file that one of the cases below uses as if it were a folder.
  put_file(dir / "plain", "x");
  for (const char* ext : kFormats) {
    const std::string name = std::string("a.") + ext;
    fs::create_directory(dir / name);
    // The fifo keeps a known extension, so the refusal must come from what is at the path and not
    // from its format. Opening a fifo to write normally waits for a reader, and there is none
    // here.
    const std::string fifo = dir / ("fifo." + std::string(ext));
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    struct Case {
      std::string path, says;
    } const cases[] = {
        {"/nonexistent-folder/" + name, "No such file or directory"},
        {dir / name, "Is a directory"},
        {dir / "plain/" + name, "Not a directory"},
        {fifo, "not a plain file"},
    };
    for (const Case& c : cases) {
      std::string error;
      // The failure must come at opening, before the caller has spent any work on frames.
      EXPECT_EQ(output::open_frame_sink(c.path, {.size = {4, 4}}, &error), nullptr) << c.path;
      EXPECT_NE(error.find(c.path), std::string::npos) << error;
      EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
  }
}

TEST(OutputWriters, AnEarlierFileStaysAsItWasUntilAWriterFinishes) {
  for (const char* ext : kFormats) {
    TempDir dir;
    const std::string path = dir / (std::string("keep.") + ext);
    put_file(path, "earlier");
    std::string error;
    {
      // Two frames are announced and one is written. Leaving the block destroys the sink
      // unfinished, and that alone must remove the temporary file.
      auto sink = write_frames(path, {16, 16}, 1, 6.0, 2);  // never finished
      EXPECT_EQ(output_test::read_file(path), "earlier") << ext << ": nothing touched while frames come";
      EXPECT_EQ(dir.names().size(), 2u) << ext << ": the temporary file beside it";
    }
    EXPECT_EQ(output_test::read_file(path), "earlier") << ext;
    EXPECT_EQ(dir.names().size(), 1u) << ext << ": the temporary file removed";

    if (std::string(ext) == "png") {
      auto sink = write_frames(path, {16, 16}, 1, 6.0, 2);
      EXPECT_FALSE(sink->finish(&error)) << "one frame of two";
      EXPECT_NE(error.find("1 of 2"), std::string::npos) << error;
      EXPECT_EQ(output_test::read_file(path), "earlier");
      // The sink is still in scope, so the failed finish must have removed the temporary file
      // itself.
      EXPECT_EQ(dir.names().size(), 1u);
    }

    // Finished: the new file in its place, with the earlier one's permissions.
    chmod(path.c_str(), 0640);
    // Mode 0640 differs from the 0644 a new file gets under the usual umask, so permissions that
    // were not carried over would show.
    ASSERT_TRUE(write_frames(path, {16, 16}, 2, 6.0)->finish(&error)) << error;
    EXPECT_NE(output_test::read_file(path), "earlier") << ext;
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::mask,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
        << ext;
    EXPECT_EQ(dir.names().size(), 1u) << ext;
  }
}

TEST(OutputWriters, ASymbolicLinkStaysALinkToTheNewFile) {
  TempDir dir;
  fs::create_directory(dir / "elsewhere");
  put_file(dir / "elsewhere/shot.png", "earlier");
  fs::create_symlink(dir / "elsewhere/shot.png", dir / "link.png");
  Frame frame(4, 4);
  draw_test_frame(frame.view, 0);
  std::string error;
  ASSERT_TRUE(output::write_png(dir / "link.png", frame.view, &error)) << error;
  // Renaming a finished file onto the link's own name would replace the link, so the writer has to
  // follow it to its target first.
  EXPECT_TRUE(fs::is_symlink(dir / "link.png"));
  Image image;
  EXPECT_TRUE(output_test::decode_png(dir / "elsewhere/shot.png", &image, &error)) << error;
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"elsewhere", "link.png"}));
}

}  // namespace
