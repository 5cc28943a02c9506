// The one place a file name becomes a writer: a table of the names each
// format answers to, and one of what each format can store and who writes it.
#include "output/frame_sink.h"

#include <cstdio>

#include "output/png_writer.h"
#include "output/video_writers.h"
#include "text/ascii.h"

namespace output {

namespace {

// Turns a file name into an open writer through checks that can each refuse: the extension gives a
// Format, the Format is looked up among the writers this build has, and the planned size is held
// against that writer's limits before its open function is called. Names and writers sit in
// separate tables, so a format can be recognised by name and still have no writer here.
struct Extension {
  std::string_view name;  // without the dot; a file name's matches in any letter case
  Format format;
};
constexpr Extension kExtensions[] = {
    {"png", Format::Png},
    {"apng", Format::Png},
    {"gif", Format::Gif},
    {"mp4", Format::Mp4},
};

using Opener = std::unique_ptr<FrameSink> (*)(const std::string&, const FrameSpec&, std::string*);
struct Writer {
  Format format;
  Opener open;
  int max_side_px;
};
constexpr int kPngMaxSide = 0x7FFFFFFF;
constexpr int kGifMaxSide = 0xFFFF;  // 16-bit screen sizes
constexpr int kMp4MaxSide = 16384;
// GIF and MP4 need giflib and FFmpeg, which only the Linux build links.
constexpr Writer kWriters[] = {
    {Format::Png, open_png_sink, kPngMaxSide},
#if VALDANE_VIDEO_WRITERS
    {Format::Gif, open_gif_sink, kGifMaxSide},
    {Format::Mp4, open_mp4_sink, kMp4MaxSide},
#endif
};

// Null for None and for a format whose row the build left out, so callers test the result before
// reading a limit from it.
const Writer* writer_for(Format format) {
  for (const Writer& w : kWriters)
    if (w.format == format) return &w;
  return nullptr;
}

constexpr int kMacroblockPx = 16;
// Rounds each side up to whole blocks: 1920 x 1080 counts 120 x 68 = 8160.
long long macroblocks(FrameSize size) {
  return static_cast<long long>((size.width + kMacroblockPx - 1) / kMacroblockPx) *
         ((size.height + kMacroblockPx - 1) / kMacroblockPx);
}

}  // namespace

Format format_of(std::string_view path) {
  // Folders are cut off first, at either kind of slash, so that the dot in "out.gif/frame" is not
  // taken for an extension.
  const size_t slash = path.find_last_of("/\\");
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // The last dot counts: "a.png.gif" is a GIF, and "shot." has an empty extension that matches no
  // row.
  const size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return Format::None;
  const std::string_view extension = name.substr(dot + 1);
  for (const Extension& e : kExtensions)
    if (text::iequals(e.name, extension)) return e.format;
  return Format::None;
}

std::string format_problem(Format format) {
  if (format == Format::None || writer_for(format) != nullptr) return "";
  return std::string(format == Format::Gif ? "GIF" : "MP4") +
         " files are written only by the Linux previewer; this one writes .png (an animated PNG with --frames) "
         "and .apng";
}

std::string size_problem(Format format, FrameSize size) {
  const Writer* writer = writer_for(format);
  if (writer == nullptr) return "no format chosen";
  char text[240];
  if (size.width < 1 || size.height < 1 || size.width > writer->max_side_px || size.height > writer->max_side_px) {
    std::snprintf(text, sizeof text, "a picture of %d x %d pixels cannot be stored: 1 to %d pixels a side", size.width,
                  size.height, writer->max_side_px);
    return text;
  }
  if (format != Format::Mp4) return "";
  if (size.width < 2 || size.height < 2) {
    std::snprintf(text, sizeof text, "a video of %d x %d pixels cannot be stored: at least 2 pixels a side", size.width,
                  size.height);
    return text;
  }
  // The side limits do not bound the area: 16384 x 16384 passes them but counts 1024 x 1024 =
  // 1048576 blocks.
  if (macroblocks(size) > kMaxMp4Macroblocks) {
    std::snprintf(text, sizeof text,
                  "a video of %d x %d pixels is larger than H.264 allows (%lld blocks of 16 x 16 pixels, about %.1f "
                  "million pixels, such as 8192 x 4352)",
                  size.width, size.height, kMaxMp4Macroblocks, kMaxMp4Macroblocks * 256 / 1e6);
    return text;
  }
  return "";
}

std::unique_ptr<FrameSink> open_frame_sink(const std::string& path, const FrameSpec& plan, std::string* error) {
  const Format format = format_of(path);
  // Asked before the writer lookup below, which also finds nothing for a format left out of the
  // build and would report its name as unknown.
  if (const std::string absent = format_problem(format); !absent.empty()) {
    *error = path + ": " + absent;
    return nullptr;
  }
  const Writer* writer = writer_for(format);
  if (writer == nullptr) {
    *error = path + ": not a name of a file that can be written (.png, .apng, .gif or .mp4)";
    return nullptr;
  }
  const std::string too_big = size_problem(writer->format, plan.size);
  if (!too_big.empty()) {
    *error = path + ": " + too_big;
    return nullptr;
  }
  return writer->open(path, plan, error);
}

}  // namespace output
