/*
 * Decodes image and video files into Image values of tightly packed RGBA bytes, so tests can check
 * pixels the same way for each format. PNG files are read whole and go through decode_png_bytes;
 * an animated PNG is first cut into chunks and its frames rebuilt as single PNGs, which then take
 * the same path. GIF and MP4 files are opened by giflib and FFmpeg themselves. The decoders of
 * several frames clear the caller's vector before filling it, and a reported failure returns false
 * with a message in error.
 */
#include "tests/output/decoders.h"

#include <gif_lib.h>
#include <png.h>
#include <zlib.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <fstream>
#include <sstream>

namespace output_test {

// The caller must keep x and y inside the image. At width 1100, pixel (2, 1) starts at byte (1 *
// 1100 + 2) * 4 = 4408.
Rgba Image::at(int x, int y) const {
  const size_t i = (static_cast<size_t>(y) * width + x) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

namespace {

bool decode_png_bytes(const std::string& bytes, Image* image, std::string* error) {
  png_image png = {};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
    *error = std::string("libpng: ") + png.message;
    return false;
  }
  // Must be set before PNG_IMAGE_SIZE, which works out the buffer size from it. It also has libpng
  // convert other colour types and depths to 8-bit RGBA.
  png.format = PNG_FORMAT_RGBA;
  image->width = static_cast<int>(png.width);
  image->height = static_cast<int>(png.height);
  image->rgba.assign(PNG_IMAGE_SIZE(png), 0);
  // A row stride of 0 means rows without padding, which Image::at relies on.
  if (!png_image_finish_read(&png, nullptr, image->rgba.data(), 0, nullptr)) {
    *error = std::string("libpng: ") + png.message;
    png_image_free(&png);
    return false;
  }
  return true;
}

// Each byte goes through uint8_t first: where char is signed, a byte such as 0x80 would otherwise
// widen to 0xFFFFFF80 and spoil the higher bytes. Four bytes must be present from at.
uint32_t be32(const std::string& s, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(s[at])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[at + 1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[at + 2])) << 8 | static_cast<uint8_t>(s[at + 3]);
}

// The length counts the data alone, while the CRC covers type and data. Both are stored high byte
// first, so 13 bytes of IHDR data give the length bytes 0, 0, 0, 13.
std::string chunk(const std::string& type, const std::string& data) {
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(data.size() >> (24 - 8 * i));
  const std::string body = type + data;
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
  std::string tail(4, '\0');
  for (int i = 0; i < 4; ++i) tail[i] = static_cast<char>(crc >> (24 - 8 * i));
  return out + body + tail;
}

}  // namespace

bool decode_png(const std::string& path, Image* image, std::string* error) {
  return decode_png_bytes(read_file(path), image, error);
}

// Each frame's data (IDAT, or fdAT without its sequence number) put into a
// PNG of its own behind the file's header, for libpng to decode.
bool decode_apng_frames(const std::string& path, std::vector<Image>* frames, std::string* error) {
  const std::string file = read_file(path);
  const std::string signature = file.substr(0, 8);
  std::string ihdr;
  std::vector<std::string> data;  // per frame
  bool in_frame = false;
  // Starts after the 8-byte signature. A chunk takes 12 bytes besides its data (length, type and
  // CRC), so an IHDR with 13 bytes of data moves at from 8 to 33.
  for (size_t at = 8; at + 12 <= file.size();) {
    const uint32_t n = be32(file, at);
    if (at + 12 + n > file.size()) {
      *error = "a chunk runs past the end";
      return false;
    }
    const std::string type = file.substr(at + 4, 4), body = file.substr(at + 8, n);
    if (type == "IHDR") ihdr = body;
    if (type == "fcTL") {
      data.emplace_back();
      in_frame = true;
    }
    // A picture may be split over several IDAT chunks. in_frame stays set after the first, so the
    // rest join the same entry, as they do when an fcTL has already opened it.
    if (type == "IDAT") {
      if (!in_frame) data.emplace_back();  // a default image outside the animation
      in_frame = true;
      data.back() += body;
    }
    if (type == "fdAT") data.back() += body.substr(4);
    at += 12 + n;
  }
  frames->clear();
  for (const std::string& d : data) {
    // IHDR is the only chunk carried over, and the size in fcTL is not read, so each frame must
    // fill the whole canvas and need no palette. The CRCs are computed afresh because the data has
    // been joined.
    const std::string png = signature + chunk("IHDR", ihdr) + chunk("IDAT", d) + chunk("IEND", "");
    Image image;
    if (!decode_png_bytes(png, &image, error)) return false;
    frames->push_back(std::move(image));
  }
  return true;
}

bool decode_gif_frames(const std::string& path, std::vector<Image>* frames, std::string* error) {
  int gif_error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &gif_error);
  // DGifSlurp reads all the images into memory. The error code is in gif->Error once the file is
  // open, but in gif_error when opening failed and there is no gif.
  if (gif == nullptr || DGifSlurp(gif) != GIF_OK) {
    *error = std::string("giflib: ") + GifErrorString(gif ? gif->Error : gif_error);
    if (gif) DGifCloseFile(gif, &gif_error);
    return false;
  }
  frames->clear();
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& saved = gif->SavedImages[i];
    // A frame's own colour map takes precedence over the file's shared one.
    const ColorMapObject* map = saved.ImageDesc.ColorMap ? saved.ImageDesc.ColorMap : gif->SColorMap;
    // The size is that of the frame's own rectangle; frames are not laid over one another.
    Image image{.width = saved.ImageDesc.Width, .height = saved.ImageDesc.Height};
    image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
    for (size_t p = 0; p < static_cast<size_t>(image.width) * image.height; ++p) {
      const GifColorType c = map->Colors[saved.RasterBits[p]];
      image.rgba[p * 4] = c.Red;
      image.rgba[p * 4 + 1] = c.Green;
      image.rgba[p * 4 + 2] = c.Blue;
      image.rgba[p * 4 + 3] = 255;
    }
    frames->push_back(std::move(image));
  }
  // Closing frees the saved images and colour maps, so the pixels are copied out before this.
  DGifCloseFile(gif, &gif_error);
  return true;
}

bool decode_mp4_frames(const std::string& path, std::vector<Image>* frames, std::string* error) {
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) != 0 ||
      avformat_find_stream_info(format, nullptr) < 0) {
    *error = "FFmpeg cannot read " + path;
    avformat_close_input(&format);
    return false;
  }
  const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  // With no video stream the index is negative; codec and then context stay null, and the test
  // below stops before using the index.
  const AVCodec* codec = stream >= 0 ? avcodec_find_decoder(format->streams[stream]->codecpar->codec_id) : nullptr;
  AVCodecContext* context = codec ? avcodec_alloc_context3(codec) : nullptr;
  if (context == nullptr || avcodec_parameters_to_context(context, format->streams[stream]->codecpar) < 0 ||
      avcodec_open2(context, codec, nullptr) < 0) {
    *error = "FFmpeg has no decoder for " + path;
    avcodec_free_context(&context);
    avformat_close_input(&format);
    return false;
  }
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  SwsContext* convert = nullptr;
  frames->clear();
  // Empties the decoder of finished frames. One packet may yield none or several, and the loop
  // ends when the decoder wants more input or has been drained.
  auto take = [&] {
    while (avcodec_receive_frame(context, frame) == 0) {
      Image image{.width = frame->width, .height = frame->height};
      image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
      // The converter is reused while size and pixel format stay the same, and replaced if they
      // change.
      convert =
          sws_getCachedContext(convert, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                               frame->width, frame->height, AV_PIX_FMT_RGBA, SWS_POINT, nullptr, nullptr, nullptr);
      uint8_t* to[] = {image.rgba.data()};
      const int to_stride[] = {image.width * 4};
      sws_scale(convert, frame->data, frame->linesize, 0, frame->height, to, to_stride);
      frames->push_back(std::move(image));
    }
  };
  while (av_read_frame(format, packet) >= 0) {
    if (packet->stream_index == stream) avcodec_send_packet(context, packet);
    // Packets of other streams are released too, since av_read_frame hands over a new reference
    // each time.
    av_packet_unref(packet);
    take();
  }
  // A null packet marks the end of input. Decoders can hold frames back for reordering, so without
  // it and the last take() the final frames could be missing.
  avcodec_send_packet(context, nullptr);
  take();
  sws_freeContext(convert);
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&context);
  avformat_close_input(&format);
  return true;
}

}  // namespace output_test
