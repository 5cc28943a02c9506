// The MP4 writer (FFmpeg's libraries): each frame converted to YUV 4:2:0 and
// encoded as it comes, H.264 where the system's codec library has it,
// MPEG-4 Part 2 otherwise. YUV 4:2:0 wants even sides: an odd last column
// or row is left out, and stored_size() says so.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <string>

#include "output/safe_file.h"
#include "output/video_writers.h"

namespace output {

namespace {

// Encodes a run of equal-sized pictures into an MP4 under a temporary name. open() sets up the
// muxer, the encoder, one reusable frame and packet, and the colour converter; write() converts a
// picture into that frame and stamps it with the running count; finish() drains the encoder,
// writes the trailer and renames the file. Both of the latter go through encode(), which hands
// finished packets to the muxer. fail() frees everything and drops the file, and a null codec_
// then makes later calls refuse.
constexpr int kGopFrames = 12;
// Fine needles and scale marks want a low quantiser.
constexpr const char* kX264Quality = "18";
// Bits per second for each pixel of the picture, not for each frame: 640 x 480 gives 2,457,600
// bit/s at any frame rate.
constexpr int kMpeg4BitsPerPixel = 8;

class Mp4Sink final : public FrameSink {
 public:
  bool open(const std::string& path, const FrameSpec& plan, std::string* error);
  bool write(const render::PixelView& frame, std::string* error) override;
  bool finish(std::string* error) override;
  // Clearing the lowest bit rounds down to even, so 279 x 201 is stored as 278 x 200.
  FrameSize stored_size() const override { return {size_.width & ~1, size_.height & ~1}; }
  // Runs before file_ is destroyed, so FFmpeg's handle is closed by the time the temporary file is
  // removed.
  ~Mp4Sink() override { release(); }

 private:
  bool encode(AVFrame* frame, std::string* error);
  bool fail(const std::string& what, int av_error, std::string* error);
  void release();

  PendingFile file_;
  FrameSize size_;  // of the frames handed in
  // Also the next frame's timestamp, as the encoder's clock ticks once a frame.
  int64_t written_ = 0;
  AVFormatContext* format_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  // Belongs to format_ and is freed with it.
  AVStream* stream_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwsContext* scale_ = nullptr;
};

// Copes with a half-built or already released sink, since each pointer it frees is null before it
// is set and again afterwards.
void Mp4Sink::release() {
  // Freeing the format context does not close its output handle, so this comes first.
  if (format_ && format_->pb) avio_closep(&format_->pb);
  if (format_) avformat_free_context(format_);
  format_ = nullptr;
  avcodec_free_context(&codec_);
  av_frame_free(&frame_);
  av_packet_free(&packet_);
  sws_freeContext(scale_);
  scale_ = nullptr;
}

// Builds the message, then closes FFmpeg's handle before the file is removed. An av_error of 0
// means the library gave no reason. The result is false so that callers can return it directly.
bool Mp4Sink::fail(const std::string& what, int av_error, std::string* error) {
  char why[AV_ERROR_MAX_STRING_SIZE] = "";
  if (av_error < 0) av_strerror(av_error, why, sizeof why);
  *error = file_.path() + ": " + what + (av_error < 0 ? std::string(": ") + why : std::string());
  release();
  file_.discard();
  return false;
}

bool Mp4Sink::open(const std::string& path, const FrameSpec& plan, std::string* error) {
  // The libraries' own progress and settings lines are not the user's
  // business; their errors are.
  av_log_set_level(AV_LOG_ERROR);
  if (!file_.create(path, error)) return false;
  size_ = plan.size;
  const FrameSize out = stored_size();
  const std::string& temp = file_.temp_path();
  // The format is named outright because the temporary name ends in .tmp, which tells FFmpeg
  // nothing.
  int status = avformat_alloc_output_context2(&format_, nullptr, "mp4", temp.c_str());
  if (status < 0) return fail("cannot start an MP4 file", status, error);
  const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
  if (codec == nullptr) codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (codec == nullptr) return fail("the codec library has no H.264 or MPEG-4 encoder", 0, error);
  stream_ = avformat_new_stream(format_, nullptr);
  codec_ = avcodec_alloc_context3(codec);
  frame_ = av_frame_alloc();
  packet_ = av_packet_alloc();
  if (!stream_ || !codec_ || !frame_ || !packet_) return fail("out of memory", AVERROR(ENOMEM), error);
  codec_->width = out.width;
  codec_->height = out.height;
  codec_->pix_fmt = AV_PIX_FMT_YUV420P;
  // 29.97 becomes 2997/100 and the time base 100/2997, so one tick is one frame.
  codec_->framerate = av_d2q(plan.fps, 100000);
  codec_->time_base = av_inv_q(codec_->framerate);
  codec_->gop_size = kGopFrames;
  // MP4 keeps the codec's setup data in its header, not in the packets. The encoder must know this
  // before it is opened.
  if (format_->oformat->flags & AVFMT_GLOBALHEADER) codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  // The options below are libx264's own. It aims at a quality, while the other encoder is given a
  // bit rate.
  if (std::string(codec->name) == "libx264") {
    av_opt_set(codec_->priv_data, "crf", kX264Quality, 0);
    av_opt_set(codec_->priv_data, "preset", "medium", 0);
  } else {
    codec_->bit_rate = static_cast<int64_t>(out.width) * out.height * kMpeg4BitsPerPixel;
  }
  if ((status = avcodec_open2(codec_, codec, nullptr)) < 0) return fail("cannot start the encoder", status, error);
  // Only after the encoder is opened is its setup data there to copy.
  if ((status = avcodec_parameters_from_context(stream_->codecpar, codec_)) < 0)
    return fail("cannot describe the stream", status, error);
  // Only a wish: writing the header may change it, which is why encode() rescales.
  stream_->time_base = codec_->time_base;
  if ((status = avio_open(&format_->pb, temp.c_str(), AVIO_FLAG_WRITE)) < 0)
    return fail("cannot be created", status, error);
  if ((status = avformat_write_header(format_, nullptr)) < 0) return fail("cannot write the header", status, error);
  frame_->format = codec_->pix_fmt;
  frame_->width = out.width;
  frame_->height = out.height;
  if ((status = av_frame_get_buffer(frame_, 0)) < 0) return fail("out of memory", status, error);
  // RGB32 is FFmpeg's name for a native-endian 0xAARRGGBB word, the pixel
  // view's layout; the frames are opaque.
  scale_ = sws_getContext(out.width, out.height, AV_PIX_FMT_RGB32, out.width, out.height, AV_PIX_FMT_YUV420P,
                          SWS_BICUBIC, nullptr, nullptr, nullptr);
  if (scale_ == nullptr) return fail("cannot convert the frames' colours", 0, error);
  return true;
}

// Sends one frame, or null to drain the encoder, then takes packets until it has no more. One
// frame may yield none or several, as encoders hold frames back. Emptying it each time leaves room
// for the next send.
bool Mp4Sink::encode(AVFrame* frame, std::string* error) {
  int status = avcodec_send_frame(codec_, frame);
  if (status < 0) return fail("cannot encode a frame", status, error);
  for (;;) {
    status = avcodec_receive_packet(codec_, packet_);
    if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return true;
    if (status < 0) return fail("cannot encode a frame", status, error);
    packet_->duration = 1;  // one frame, so the last one is shown for its time too
    // With a stream time base of 1/15360, frame 3 at 30 fps moves from 3 to 1536. The duration is
    // rescaled too, so it is set first.
    av_packet_rescale_ts(packet_, codec_->time_base, stream_->time_base);
    packet_->stream_index = stream_->index;
    // Takes over the packet's data and leaves packet_ blank for the next round.
    status = av_interleaved_write_frame(format_, packet_);
    if (status < 0) return fail("cannot write a frame", status, error);
  }
}

bool Mp4Sink::write(const render::PixelView& frame, std::string* error) {
  if (codec_ == nullptr || frame.width != size_.width || frame.height != size_.height) {
    *error = file_.path() + ": a frame of another size than announced, or after the end";
    return false;
  }
  // The encoder may still hold the last picture's buffer; without this, the new one would
  // overwrite it.
  int status = av_frame_make_writable(frame_);
  if (status < 0) return fail("out of memory", status, error);
  const uint8_t* source[] = {reinterpret_cast<const uint8_t*>(frame.data)};
  const int source_stride[] = {frame.stride_px * static_cast<int>(sizeof(uint32_t))};
  // The height is the even one, so an odd last row is never read.
  sws_scale(scale_, source, source_stride, 0, frame_->height, frame_->data, frame_->linesize);
  frame_->pts = written_;
  if (!encode(frame_, error)) return false;
  ++written_;
  return true;
}

bool Mp4Sink::finish(std::string* error) {
  if (codec_ == nullptr) {
    *error = "nothing was written to " + file_.path();
    return false;
  }
  // Brings out the frames the encoder still holds, which must be in the file before the trailer.
  if (!encode(nullptr, error)) return false;
  int status = av_write_trailer(format_);
  if (status < 0) return fail("cannot finish the file", status, error);
  // FFmpeg's own handle on the temporary file, closed before the rename.
  if ((status = avio_closep(&format_->pb)) < 0) return fail("cannot finish the file", status, error);
  release();
  return file_.commit(error);
}

}  // namespace

std::unique_ptr<FrameSink> open_mp4_sink(const std::string& path, const FrameSpec& plan, std::string* error) {
  auto sink = std::make_unique<Mp4Sink>();
  if (!sink->open(path, plan, error)) return nullptr;
  return sink;
}

}  // namespace output
