/*
 * Encodes frames into an MP4 file with the FFmpeg libraries. open() sets up the muxer, encoder and
 * colour converter, add_frame() converts and encodes one picture at a time, and finish() drains
 * the encoder and completes the file. A non-null format_ marks a file that is not finished, which
 * the destructor deletes. A step that fails in open() leaves what it had made for release() to
 * free.
 */
#include "host/mp4_stream.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cstdio>

namespace host {

Mp4Stream::~Mp4Stream() {
  // Must be read before release(), which sets format_ to null.
  const bool unfinished = format_ != nullptr;
  release();
  if (unfinished) std::remove(path_.c_str());
}

// Copes with a half-done open() and with being called twice. The output is closed first because it
// is reached through format_; stream_ belongs to format_ and goes with it.
void Mp4Stream::release() {
  if (format_ && format_->pb) avio_closep(&format_->pb);
  if (format_) avformat_free_context(format_);
  format_ = nullptr;
  avcodec_free_context(&codec_);
  av_frame_free(&frame_);
  av_packet_free(&packet_);
  sws_freeContext(scale_);
  scale_ = nullptr;
}

// Returns false so that callers can return its result directly. An av_error of 0 means that FFmpeg
// gave no reason of its own.
bool Mp4Stream::fail(const std::string& what, int av_error, std::string* error) {
  if (error) {
    char why[AV_ERROR_MAX_STRING_SIZE] = "";
    if (av_error < 0) av_strerror(av_error, why, sizeof why);
    *error = path_ + ": " + what + (av_error < 0 ? std::string(": ") + why : std::string());
  }
  return false;
}

const char* Mp4Stream::encoder() const { return codec_ && codec_->codec ? codec_->codec->name : ""; }

bool Mp4Stream::open(const std::string& path, int width, int height, double fps, std::string* error) {
  path_ = path;
  width_ = width;
  height_ = height;
  // YUV 4:2:0 halves the colour planes both ways, so the size is rounded down to even: 641 x 481
  // becomes 640 x 480, without the last column and row.
  const int out_w = width & ~1, out_h = height & ~1;
  if (out_w < 2 || out_h < 2) return fail("a video needs at least 2 x 2 pixels", 0, error);
  int status = avformat_alloc_output_context2(&format_, nullptr, "mp4", path.c_str());
  if (status < 0) return fail("cannot start an MP4 file", status, error);
  const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
  if (codec == nullptr) codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (codec == nullptr) return fail("the codec library has no H.264 or MPEG-4 encoder", 0, error);
  stream_ = avformat_new_stream(format_, nullptr);
  codec_ = avcodec_alloc_context3(codec);
  frame_ = av_frame_alloc();
  packet_ = av_packet_alloc();
  if (!stream_ || !codec_ || !frame_ || !packet_) return fail("out of memory", AVERROR(ENOMEM), error);
  codec_->width = out_w;
  codec_->height = out_h;
  codec_->pix_fmt = AV_PIX_FMT_YUV420P;
  codec_->framerate = av_d2q(fps, 100000);
  // One tick is one frame, 1/30 s at 30 fps, so timestamps are plain frame numbers.
  codec_->time_base = av_inv_q(codec_->framerate);
  codec_->gop_size = 12;
  // MP4 keeps the codec's headers once for the whole file; the flag has to be set before the
  // encoder is opened.
  if (format_->oformat->flags & AVFMT_GLOBALHEADER) codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  // Fine needles and scale marks want a low quantiser.
  if (std::string(codec->name) == "libx264") {
    av_opt_set(codec_->priv_data, "crf", "18", 0);
    av_opt_set(codec_->priv_data, "preset", "medium", 0);
  } else {
    // Eight bits per second for each pixel: 640 x 480 gives 2,457,600. The cast comes first so
    // that the product is computed in 64 bits.
    codec_->bit_rate = static_cast<int64_t>(out_w) * out_h * 8;
  }
  if ((status = avcodec_open2(codec_, codec, nullptr)) < 0) return fail("cannot start the encoder", status, error);
  if ((status = avcodec_parameters_from_context(stream_->codecpar, codec_)) < 0)
    return fail("cannot describe the stream", status, error);
  // Only a wish: writing the header may change the stream's time base, which is why encode()
  // rescales.
  stream_->time_base = codec_->time_base;
  if ((status = avio_open(&format_->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0)
    return fail("cannot be created", status, error);
  if ((status = avformat_write_header(format_, nullptr)) < 0) return fail("cannot write the header", status, error);
  frame_->format = codec_->pix_fmt;
  frame_->width = out_w;
  frame_->height = out_h;
  if ((status = av_frame_get_buffer(frame_, 0)) < 0) return fail("out of memory", status, error);
  // Premultiplied ARGB32 is B, G, R, A in memory on a little-endian machine.
  scale_ = sws_getContext(out_w, out_h, AV_PIX_FMT_BGRA, out_w, out_h, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr,
                          nullptr, nullptr);
  if (scale_ == nullptr) return fail("cannot convert the frames' colours", 0, error);
  return true;
}

// One frame sent may yield no packet or several, so packets are read until the encoder wants more
// input (EAGAIN) or is drained (EOF). A null frame starts the draining.
bool Mp4Stream::encode(AVFrame* frame, std::string* error) {
  int status = avcodec_send_frame(codec_, frame);
  if (status < 0) return fail("cannot encode a frame", status, error);
  for (;;) {
    status = avcodec_receive_packet(codec_, packet_);
    if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return true;
    if (status < 0) return fail("cannot encode a frame", status, error);
    packet_->duration = 1;  // one frame, so the last one is shown for its time too
    // From frame numbers to the muxer's ticks: with 1/30 and 1/15360, a duration of 1 becomes 512.
    av_packet_rescale_ts(packet_, codec_->time_base, stream_->time_base);
    packet_->stream_index = stream_->index;
    // The muxer takes over the packet's data and leaves it blank for the next round.
    status = av_interleaved_write_frame(format_, packet_);
    if (status < 0) return fail("cannot write a frame", status, error);
  }
}

bool Mp4Stream::add_frame(const render::PixelView& frame, std::string* error) {
  // The encoder may still hold the buffers of the last frame, which must not be overwritten.
  int status = av_frame_make_writable(frame_);
  if (status < 0) return fail("out of memory", status, error);
  const uint8_t* source[] = {reinterpret_cast<const uint8_t*>(frame.data)};
  // The stride is given in pixels, and the converter wants bytes. The picture must be at least as
  // large as the even size set in open().
  const int source_stride[] = {frame.stride_px * 4};
  sws_scale(scale_, source, source_stride, 0, frame_->height, frame_->data, frame_->linesize);
  frame_->pts = written_;
  if (!encode(frame_, error)) return false;
  ++written_;
  return true;
}

bool Mp4Stream::finish(std::string* error) {
  bool ok = encode(nullptr, error);
  if (ok) {
    const int status = av_write_trailer(format_);
    if (status < 0) ok = fail("cannot finish the file", status, error);
  }
  // Closes the file before a failed one is removed, and clears format_ so that the destructor
  // leaves a finished file alone.
  release();
  if (!ok) std::remove(path_.c_str());
  return ok;
}

}  // namespace host
