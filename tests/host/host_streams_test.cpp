// GIF and MP4 animations written frame by frame, read back with the same
// libraries: every frame there, at its size and pace, in its colours; a file
// that cannot be created says why, and an unfinished one is not left behind.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <filesystem>
#include <string>

#include "host/gif_stream.h"
#include "host/mp4_stream.h"
#include "render/surface.h"

namespace {

namespace fs = std::filesystem;

// The process id keeps test runs going on at the same time from writing to each other's files.
std::string temp_path(const std::string& name) {
  return (fs::temp_directory_path() / ("valdane-" + std::to_string(getpid()) + "-" + name)).string();
}

// A frame of one colour with a white bar whose place moves with `n`.
render::Surface frame(int w, int h, int n, double r, double g, double b) {
  render::Surface s(w, h);
  render::clear(s.target(), {r, g, b});
  // The bar of frame n covers columns 4n to 4n + 2, so column 4n + 1 is its middle.
  render::fill_box(s.target(), {n * 4, 0, n * 4 + 3, h}, {1, 1, 1});
  return s;
}

// Red alternates between 0 and 0.8 from frame to frame, so a repeated or swapped neighbour shows
// up in the colours. A failed assertion returns from this helper only; the calling test goes on.
template <typename Stream>
void write_frames(Stream& stream, int w, int h, int count) {
  for (int n = 0; n < count; ++n) {
    const render::Surface s = frame(w, h, n, 0.8 * (n % 2), 0.3, 0.6);
    std::string error;
    ASSERT_TRUE(stream.add_frame(s.view(), &error)) << error;
  }
}

TEST(GifStream, WritesEveryFrameWithItsDelayAndColours) {
  const std::string path = temp_path("a.gif");
  host::GifStream gif;
  std::string error;
  ASSERT_TRUE(gif.open(path, 33, 21, 5.0, &error)) << error;
  write_frames(gif, 33, 21, 3);
  ASSERT_TRUE(gif.finish(&error)) << error;
  // The umask can only be read by setting it, so the second call puts the old one back. The
  // permission is checked just for 022, which leaves reading by others allowed.
  const mode_t mask = umask(022);
  umask(mask);
  if (mask == 022) {
    EXPECT_NE(fs::status(path).permissions() & fs::perms::others_read, fs::perms::none) << "the umask decides";
  }

  int gif_error = 0;
  GifFileType* read = DGifOpenFileName(path.c_str(), &gif_error);
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(DGifSlurp(read), GIF_OK);
  EXPECT_EQ(read->SWidth, 33);
  EXPECT_EQ(read->SHeight, 21);
  ASSERT_EQ(read->ImageCount, 3);
  for (int i = 0; i < 3; ++i) {
    const SavedImage& image = read->SavedImages[i];
    GraphicsControlBlock control;
    ASSERT_EQ(DGifSavedExtensionToGCB(read, i, &control), GIF_OK);
    // 100 hundredths divided by 5 frames.
    EXPECT_EQ(control.DelayTime, 20) << "hundredths of a second at 5 frames per second";
    const ColorMapObject* map = image.ImageDesc.ColorMap;
    ASSERT_NE(map, nullptr);
    // Row 0, so the index is the column: 1, 5 and 9, the middle of each frame's bar.
    const GifColorType bar = map->Colors[image.RasterBits[i * 4 + 1]];
    EXPECT_GE(bar.Red + bar.Green + bar.Blue, 3 * 245) << "the white bar of frame " << i;
    // Row 20, column 32 is the last pixel of a 33 by 21 frame, well clear of the bar, which
    // reaches column 10 at most.
    const GifColorType ground = map->Colors[image.RasterBits[20 * 33 + 32]];
    EXPECT_NEAR(ground.Green, 0.3 * 255, 6);
    EXPECT_NEAR(ground.Red, 0.8 * 255 * (i % 2), 6);
  }
  DGifCloseFile(read, &gif_error);
  fs::remove(path);
}

TEST(Mp4Stream, WritesEveryFrameAtItsPace) {
  const std::string path = temp_path("a.mp4");
  host::Mp4Stream mp4;
  std::string error;
  ASSERT_TRUE(mp4.open(path, 65, 41, 6.0, &error)) << error;
  write_frames(mp4, 65, 41, 12);
  ASSERT_TRUE(mp4.finish(&error)) << error;

  AVFormatContext* read = nullptr;
  ASSERT_EQ(avformat_open_input(&read, path.c_str(), nullptr, nullptr), 0);
  ASSERT_GE(avformat_find_stream_info(read, nullptr), 0);
  ASSERT_EQ(read->nb_streams, 1u);
  const AVStream* stream = read->streams[0];
  // 65 by 41 becomes 64 by 40.
  EXPECT_EQ(stream->codecpar->width, 64) << "odd sides lose their last column";
  EXPECT_EQ(stream->codecpar->height, 40);
  int packets = 0;
  AVPacket* packet = av_packet_alloc();
  while (av_read_frame(read, packet) >= 0) {
    ++packets;
    // Each packet read holds a reference to its data, which has to be released before the next
    // read.
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  EXPECT_EQ(packets, 12);
  // The container's duration counts in units of `AV_TIME_BASE`, so the division gives seconds.
  EXPECT_NEAR(static_cast<double>(read->duration) / AV_TIME_BASE, 2.0, 0.01) << "12 frames at 6 per second";
  avformat_close_input(&read);
  fs::remove(path);
}

TEST(AnimationStreams, SayWhyAFileCannotBeMadeAndLeaveNoHalfFile) {
  std::string error;
  {
    host::GifStream gif;
    EXPECT_FALSE(gif.open("/nonexistent/a.gif", 10, 10, 6, &error));
    EXPECT_NE(error.find("/nonexistent/a.gif"), std::string::npos) << error;
  }
  {
    host::Mp4Stream mp4;
    EXPECT_FALSE(mp4.open("/nonexistent/a.mp4", 10, 10, 6, &error));
    EXPECT_NE(error.find("/nonexistent/a.mp4: cannot be created"), std::string::npos) << error;
  }
  // Neither stream below is finished before its block ends, so removing the files is left to the
  // destructors.
  const std::string gif_path = temp_path("half.gif"), mp4_path = temp_path("half.mp4");
  {
    host::GifStream gif;
    ASSERT_TRUE(gif.open(gif_path, 10, 10, 6, &error)) << error;
    write_frames(gif, 10, 10, 1);
    host::Mp4Stream mp4;
    ASSERT_TRUE(mp4.open(mp4_path, 10, 10, 6, &error)) << error;
    write_frames(mp4, 10, 10, 1);
    // Shows that the file does exist while it is being written; its absence after the block then
    // means it was removed, not that it was never made.
    EXPECT_TRUE(fs::exists(gif_path));
  }
  EXPECT_FALSE(fs::exists(gif_path)) << "never finished";
  EXPECT_FALSE(fs::exists(mp4_path)) << "never finished";
}

}  // namespace
