/*
 * Converts RGBA pictures to YUV 4:2:0, encodes them as H.264 and muxes the packets into a ".part"
 * file. Open builds the whole chain and writes the header; each AddFrame converts one picture,
 * sends it and drains what the encoder has ready; Finish flushes the encoder, writes the trailer,
 * closes the file and renames it. A non-null impl_ means a recording is open. Failures while one
 * is open go through Fail, which drops it together with its part file.
 */
#include "engine/video/VideoEncoder.h"

#include <string>
#include <system_error>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/video/AvSupport.h"

namespace engine {

namespace {
/// Largest side accepted, pixels (what the players of shared clips decode).
constexpr int kMaxSide = 4096;
/// Threads the H.264 encoder may use.
constexpr int kEncoderThreads = 4;
}  // namespace

struct VideoEncoder::Impl {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    bool fileOpen = false;

    ~Impl() {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        if (format) {
            if (fileOpen) avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    /// Hands every packet the encoder has ready to the file. 0, or a libav error.
    int Drain() {
        for (;;) {
            int ret = avcodec_receive_packet(codec, packet);
            if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF) return 0;
            if (ret < 0) return ret;
            // The encoder counts in frames, while the muxer may have picked a finer time base when
            // the header was written: with 1/15360 at 30 fps, frame 3 becomes 1536.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            ret = av_interleaved_write_frame(format, packet);  // takes the packet's data
            if (ret < 0) return ret;
        }
    }
};

VideoEncoder::VideoEncoder() = default;

VideoEncoder::~VideoEncoder() {
    Abandon();
}

// Records the reason, then drops the recording, so a reference to Impl held by the caller is dead
// afterwards: return the false at once.
bool VideoEncoder::Fail(const std::string& what) {
    error_ = "video " + file_.string() + ": " + what;
    Log::Error("{}", error_);
    Abandon();
    return false;
}

void VideoEncoder::Abandon() {
    // Lets the destructor run after a successful Finish without touching any file.
    if (!impl_) return;
    // Closes the file before it is removed, since Windows refuses to remove an open one.
    impl_.reset();
    std::error_code ec;
    std::filesystem::remove(partFile_, ec);
}

bool VideoEncoder::Open(const std::filesystem::path& file, const VideoEncoderSettings& settings) {
    // Must come before partFile_ changes, or the part file of a recording still open would be left
    // behind.
    Abandon();
    file_ = file;
    partFile_ = file;
    partFile_ += ".part";
    settings_ = settings;
    frames_ = 0;
    error_.clear();
    const int w = settings.width, h = settings.height;
    // 4:2:0 chroma is stored at half size each way (270x480 for 540x960), hence the even sides.
    if (w <= 0 || h <= 0 || w % 2 || h % 2 || w > kMaxSide || h > kMaxSide) {
        error_ = "video " + file.string() + ": the size " + std::to_string(w) + "x" +
                 std::to_string(h) + " is not even or out of range (2 to " +
                 std::to_string(kMaxSide) + " pixels a side)";
        Log::Error("{}", error_);
        return false;
    }
    if (settings.fps < 1 || settings.fps > 240) {
        error_ = "video " + file.string() + ": " + std::to_string(settings.fps) +
                 " frames a second is out of range (1 to 240)";
        Log::Error("{}", error_);
        return false;
    }
    av::RouteLibraryLog();
    impl_ = std::make_unique<Impl>();
    Impl& v = *impl_;

    // The container follows the name asked for (the part file's own name says nothing).
    const AVOutputFormat* container = av_guess_format(nullptr, file.string().c_str(), nullptr);
    if (!container) container = av_guess_format("mp4", nullptr, nullptr);
    int ret =
        avformat_alloc_output_context2(&v.format, container, nullptr, partFile_.string().c_str());
    if (ret < 0 || !v.format) return Fail("no container (" + av::ErrorText(ret) + ")");

    const AVCodec* encoder = avcodec_find_encoder_by_name("libx264");
    if (!encoder) encoder = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!encoder) return Fail("no H.264 encoder in this libavcodec");
    v.stream = avformat_new_stream(v.format, nullptr);
    v.codec = avcodec_alloc_context3(encoder);
    v.packet = av_packet_alloc();
    v.frame = av_frame_alloc();
    if (!v.stream || !v.codec || !v.packet || !v.frame) return Fail("out of memory");

    v.codec->width = w;
    v.codec->height = h;
    v.codec->time_base = AVRational{1, settings.fps};
    v.codec->framerate = AVRational{settings.fps, 1};
    v.codec->pix_fmt = AV_PIX_FMT_YUV420P;
    v.codec->gop_size = settings.fps;  // a key frame a second: a shared clip seeks well
    // A few encoder threads keep up with a game's frames; one per core would hold a frame buffer
    // each (hundreds of MiB at phone size on a many-core machine) for no gain.
    v.codec->thread_count = kEncoderThreads;
    // These tags convert nothing themselves; players decode by them, so they must change together
    // with the scaler's matrix or range.
    v.codec->color_range = AVCOL_RANGE_MPEG;
    v.codec->colorspace = AVCOL_SPC_BT470BG;  // what the RGB to YUV conversion below uses
    // Containers with this flag keep the H.264 parameter sets in their header and not in the
    // stream, and the encoder must know that before it is opened.
    if (v.format->oformat->flags & AVFMT_GLOBALHEADER)
        v.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // avcodec_open2 takes the options it knows and leaves the rest in the dictionary, which is
    // therefore freed on success and failure alike.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "preset", "veryfast", 0);
    av_dict_set(&options, "crf", std::to_string(settings.quality).c_str(), 0);
    ret = avcodec_open2(v.codec, encoder, &options);
    av_dict_free(&options);
    if (ret < 0) return Fail("cannot start the encoder (" + av::ErrorText(ret) + ")");
    // Comes after opening, because the encoder produces its parameter sets there and the
    // container's header needs them.
    ret = avcodec_parameters_from_context(v.stream->codecpar, v.codec);
    if (ret < 0) return Fail("bad stream parameters (" + av::ErrorText(ret) + ")");
    v.stream->time_base = v.codec->time_base;
    v.stream->avg_frame_rate = v.codec->framerate;

    ret = avio_open(&v.format->pb, partFile_.string().c_str(), AVIO_FLAG_WRITE);
    if (ret < 0) return Fail("cannot write the file (" + av::ErrorText(ret) + ")");
    // Set as soon as the file is open, so that a failed header still gets it closed in ~Impl.
    v.fileOpen = true;
    ret = avformat_write_header(v.format, nullptr);
    if (ret < 0) return Fail("cannot write the file's header (" + av::ErrorText(ret) + ")");

    v.frame->format = AV_PIX_FMT_YUV420P;
    v.frame->width = w;
    v.frame->height = h;
    ret = av_frame_get_buffer(v.frame, 0);
    if (ret < 0) return Fail("out of memory (" + av::ErrorText(ret) + ")");
    v.scaler = sws_getContext(w, h, AV_PIX_FMT_RGBA, w, h, AV_PIX_FMT_YUV420P, SWS_BILINEAR,
                              nullptr, nullptr, nullptr);
    if (!v.scaler) return Fail("no RGBA to YUV conversion");
    return true;
}

bool VideoEncoder::AddFrame(const Image& picture) {
    if (!impl_) {
        error_ = "video " + file_.string() + ": no recording is open";
        return false;
    }
    if (picture.width != settings_.width || picture.height != settings_.height ||
        picture.pixels.size() != size_t(picture.width) * picture.height * 4)
        return Fail("a frame of " + std::to_string(picture.width) + "x" +
                    std::to_string(picture.height) + " in a recording of " +
                    std::to_string(settings_.width) + "x" + std::to_string(settings_.height));
    return AddFrame(picture.pixels.data());
}

bool VideoEncoder::AddFrame(const uint8_t* rgba) {
    if (!impl_) {
        error_ = "video " + file_.string() + ": no recording is open";
        return false;
    }
    if (!rgba) return Fail("a frame without pixels");
    Impl& v = *impl_;
    // The encoder may still hold the last picture's buffer for delayed frames; the frame then gets
    // a new buffer, so that picture isn't overwritten.
    int ret = av_frame_make_writable(v.frame);
    if (ret < 0) return Fail("out of memory (" + av::ErrorText(ret) + ")");
    // The engine's pictures run bottom row first; a video's top row first: read the rows
    // backwards.
    const int stride = settings_.width * 4;
    // At 540x960 the stride is 2160 and the top row starts at byte 959 * 2160 = 2071440.
    const uint8_t* top = rgba + size_t(settings_.height - 1) * stride;
    const int negativeStride = -stride;
    sws_scale(v.scaler, &top, &negativeStride, 0, settings_.height, v.frame->data,
              v.frame->linesize);
    // Counted in units of 1/fps: at 30 fps, pts 45 shows at 1.5 s.
    v.frame->pts = frames_;
    ret = avcodec_send_frame(v.codec, v.frame);
    if (ret >= 0) ret = v.Drain();
    if (ret < 0) return Fail("encoding failed (" + av::ErrorText(ret) + ")");
    ++frames_;
    return true;
}

bool VideoEncoder::Finish() {
    if (!impl_) {
        if (error_.empty()) error_ = "video " + file_.string() + ": no recording is open";
        return false;
    }
    if (frames_ == 0) return Fail("no frame was recorded");
    Impl& v = *impl_;
    // The null frame ends the input, so Drain runs until AVERROR_EOF; the trailer has to follow
    // the last packet.
    int ret = avcodec_send_frame(v.codec, nullptr);  // the encoder's delayed frames
    if (ret >= 0) ret = v.Drain();
    if (ret >= 0) ret = av_write_trailer(v.format);
    if (ret < 0) return Fail("cannot finish the file (" + av::ErrorText(ret) + ")");
    // Closed here and not left to ~Impl, which ignores the result: buffered bytes that fail to
    // reach the disk are noticed now.
    ret = avio_closep(&v.format->pb);
    v.fileOpen = false;
    if (ret < 0) return Fail("cannot finish the file (" + av::ErrorText(ret) + ")");
    // From here Abandon has nothing to do, so the renamed file outlives this object.
    impl_.reset();
    std::error_code ec;
    // Both names share a folder, so no data needs copying; an existing file of that name is
    // replaced.
    std::filesystem::rename(partFile_, file_, ec);
    if (ec) {
        std::filesystem::remove(partFile_, ec);
        error_ =
            "video " + file_.string() + ": cannot put the file in place (" + ec.message() + ")";
        Log::Error("{}", error_);
        return false;
    }
    Log::Info("video {}: {} frames at {} fps, {}x{}", file_.string(), frames_, settings_.fps,
              settings_.width, settings_.height);
    return true;
}

}  // namespace engine
