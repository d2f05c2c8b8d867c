/*
 * Decodes one frame ahead of a playback clock. DecodeNext reads packets until a frame lands in
 * `pending`, Advance moves it to `current` once the clock reaches its time, and Present converts
 * that into pixels_. When DecodeNext yields nothing, Advance treats it as the end of the pass and
 * either restarts or finishes. The three private steps use impl_ unchecked, so the public methods
 * that reach them test or create it first.
 */
#include "engine/video/VideoDecoder.h"

#include <cmath>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "engine/base/Log.h"
#include "engine/video/AvSupport.h"

namespace engine {
namespace {

using av::RouteLibraryLog;

std::string AvError(int code) {
    return av::ErrorText(code);
}

}  // namespace

struct VideoDecoder::Impl {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* current = nullptr;  // the frame in pixels()
    AVFrame* pending = nullptr;  // decoded, due later
    SwsContext* scaler = nullptr;
    int stream = -1;
    double timeBase = 0;   // seconds per pts tick
    int64_t startPts = 0;  // pts of the stream's start
    double frameDuration = 1.0 / 30;
    bool hasPending = false;
    double pendingTime = 0;
    // Starts a second below zero, so a first frame without a timestamp comes out negative and
    // DecodeNext clamps it to 0.
    double lastDecodedTime = -1;
    bool demuxEnded = false;
    int decodeErrors = 0;
    int passFrames = 0;  // frames decoded since the start of this pass

    ~Impl() {
        sws_freeContext(scaler);
        av_frame_free(&current);
        av_frame_free(&pending);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

VideoDecoder::VideoDecoder() = default;
VideoDecoder::VideoDecoder(std::filesystem::path file) : file_(std::move(file)) {}
VideoDecoder::~VideoDecoder() = default;

void VideoDecoder::SetFile(std::filesystem::path file) {
    Close();
    file_ = std::move(file);
}

bool VideoDecoder::isPrepared() const {
    return impl_ != nullptr;
}

// serial_ is kept, so the first frame of the next file gets a number that no earlier picture had.
void VideoDecoder::Close() {
    impl_.reset();
    width_ = height_ = 0;
    finished_ = false;
    clock_ = frameTime_ = 0;
    loops_ = 0;
    pixels_.clear();
}

bool VideoDecoder::Prepare() {
    if (impl_) return true;
    const std::string name = file_.string();
    // Destroys impl_, so `m` dangles afterwards: return its result at once.
    auto fail = [&](const std::string& why) {
        Log::Error("video {}: {}", name, why);
        impl_.reset();
        return false;
    };
    RouteLibraryLog();
    impl_ = std::make_unique<Impl>();
    Impl& m = *impl_;
    if (int err = avformat_open_input(&m.format, name.c_str(), nullptr, nullptr); err < 0)
        return fail("cannot open (" + AvError(err) + ")");
    if (int err = avformat_find_stream_info(m.format, nullptr); err < 0)
        return fail("unreadable stream information (" + AvError(err) + ")");
    const AVCodec* decoder = nullptr;
    m.stream = av_find_best_stream(m.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (m.stream < 0 || !decoder) return fail("no decodable video stream");
    AVStream* st = m.format->streams[m.stream];
    m.codec = avcodec_alloc_context3(decoder);
    if (!m.codec) return fail("out of memory");
    if (int err = avcodec_parameters_to_context(m.codec, st->codecpar); err < 0)
        return fail("bad codec parameters (" + AvError(err) + ")");
    if (int err = avcodec_open2(m.codec, decoder, nullptr); err < 0)
        return fail("cannot start the decoder (" + AvError(err) + ")");
    if (m.codec->width <= 0 || m.codec->height <= 0 || m.codec->width > kMaxSide ||
        m.codec->height > kMaxSide)
        return fail("frame size " + std::to_string(m.codec->width) + "x" +
                    std::to_string(m.codec->height) + " outside 1.." + std::to_string(kMaxSide));
    m.timeBase = av_q2d(st->time_base);
    m.startPts = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    // The average rate is preferred and r_frame_rate is the fallback. A rate of 30000/1001 gives
    // about 0.0334 s a frame; if neither is usable, the 1/30 default stays.
    AVRational rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
    if (rate.num > 0 && rate.den > 0) m.frameDuration = 1.0 / av_q2d(rate);
    m.packet = av_packet_alloc();
    m.current = av_frame_alloc();
    m.pending = av_frame_alloc();
    if (!m.packet || !m.current || !m.pending) return fail("out of memory");

    width_ = m.codec->width;
    height_ = m.codec->height;
    pixels_.assign(size_t(width_) * height_ * 4, 0);
    finished_ = false;
    clock_ = 0;
    loops_ = 0;
    // The first frame shows at once, before any time has passed.
    if (!DecodeNext()) return fail("holds no frame that decodes");
    // A first frame stamped 0.1 s would not be due at clock 0, so the clock starts at that frame's
    // time and Advance(0) shows it.
    clock_ = m.pendingTime;
    Advance(0);
    return true;
}

// Asks the decoder for a frame first and feeds it a packet only when it wants more. False means no
// frame now, at the end or after an error alike; callers don't tell the two apart. Call it only
// when `pending` is used up, since receiving overwrites it.
bool VideoDecoder::DecodeNext() {
    Impl& m = *impl_;
    for (;;) {
        int ret = avcodec_receive_frame(m.codec, m.pending);
        if (ret == 0) {
            if (m.pending->width != width_ || m.pending->height != height_) {
                // A stream that changes size mid-way is not drawn past that point.
                Log::Error("video {}: frame size changed to {}x{}", file_.string(),
                           m.pending->width, m.pending->height);
                av_frame_unref(m.pending);
                return false;
            }
            const int64_t pts = m.pending->best_effort_timestamp;
            // Times count from the stream's start. A frame without a timestamp follows the last
            // one by one duration: at 30 fps the first gives -1 + 0.033, clamped to 0, and the
            // next 0.033.
            m.pendingTime = pts != AV_NOPTS_VALUE ? double(pts - m.startPts) * m.timeBase
                                                  : m.lastDecodedTime + m.frameDuration;
            if (m.pendingTime < 0) m.pendingTime = 0;
            m.lastDecodedTime = m.pendingTime;
            m.hasPending = true;
            ++m.passFrames;
            return true;
        }
        if (ret == AVERROR_EOF) return false;
        if (ret != AVERROR(EAGAIN)) {
            Log::Error("video {}: decoding failed ({})", file_.string(), AvError(ret));
            return false;
        }
        if (m.demuxEnded) return false;
        ret = av_read_frame(m.format, m.packet);
        if (ret < 0) {
            if (ret != AVERROR_EOF)
                Log::Error("video {}: read failed ({}); treated as its end", file_.string(),
                           AvError(ret));
            m.demuxEnded = true;
            avcodec_send_packet(m.codec, nullptr);  // drain the frames still inside
            continue;
        }
        if (m.packet->stream_index == m.stream) {
            ret = avcodec_send_packet(m.codec, m.packet);
            // The count rises only on failures and runs on across passes, so a damaged file that
            // loops logs three warnings and no more.
            if (ret < 0 && ret != AVERROR(EAGAIN) && m.decodeErrors++ < 3)
                Log::Warning("video {}: damaged packet skipped ({})", file_.string(), AvError(ret));
        }
        av_packet_unref(m.packet);
    }
}

bool VideoDecoder::Restart() {
    Impl& m = *impl_;
    int err = av_seek_frame(m.format, m.stream, m.startPts, AVSEEK_FLAG_BACKWARD);
    if (err < 0) {
        Log::Error("video {}: cannot go back to the start ({})", file_.string(), AvError(err));
        return false;
    }
    // A drained decoder takes no packets until it is flushed, and one stopped midway could still
    // give out frames from before the seek.
    avcodec_flush_buffers(m.codec);
    m.demuxEnded = false;
    m.hasPending = false;
    m.lastDecodedTime = -1;
    m.passFrames = 0;
    return true;
}

// Leaves loops_ alone. If no frame decodes here, passFrames is still 0, and an Advance that finds
// none either marks the video finished.
void VideoDecoder::Rewind() {
    if (!impl_) return;
    if (!Restart()) {
        finished_ = true;
        return;
    }
    finished_ = false;
    clock_ = 0;
    if (DecodeNext()) {
        clock_ = impl_->pendingTime;
        Advance(0);
    }
}

bool VideoDecoder::Advance(double seconds) {
    if (!impl_ || finished_) return false;
    Impl& m = *impl_;
    // The negated test also catches NaN, which would otherwise stay in clock_ through every later
    // addition.
    if (!(seconds > 0) || !std::isfinite(seconds)) seconds = 0;
    clock_ += seconds;
    bool changed = false;
    for (;;) {
        if (!m.hasPending) {
            if (DecodeNext()) continue;
            if (m.passFrames == 0) {
                // Started over and nothing decodes any more: stop on the frame shown.
                Log::Error("video {}: no frame decodes after starting over", file_.string());
                finished_ = true;
                break;
            }
            // The pass lasts until the last frame's time is up.
            const double length = std::max(m.lastDecodedTime + m.frameDuration, m.frameDuration);
            if (clock_ < length) break;
            if (!looping_ || !Restart()) {
                finished_ = true;
                break;
            }
            // The overshoot carries into the new pass. With a 3 s pass, a clock of 7.5 leaves 4.5,
            // which counts one more loop and becomes 1.5, so a long stall costs one restart and
            // not several.
            clock_ -= length;
            ++loops_;
            if (clock_ >= length) {
                loops_ += int(clock_ / length);
                clock_ = std::fmod(clock_, length);
            }
            continue;
        }
        // The tolerance absorbs rounding in the summed steps, which could otherwise hold a due
        // frame back until the next call.
        if (m.pendingTime > clock_ + 1e-9) break;
        // Due: it becomes the current frame (skipping any frame that is already late).
        av_frame_unref(m.current);
        // av_frame_move_ref overwrites its target without releasing it, hence the unref first; it
        // also leaves `pending` empty for the next receive.
        av_frame_move_ref(m.current, m.pending);
        m.hasPending = false;
        frameTime_ = m.pendingTime;
        changed = true;
    }
    // Only the last due frame is converted; the skipped ones cost decoding but no scaling.
    if (changed) Present();
    return changed;
}

void VideoDecoder::Present() {
    Impl& m = *impl_;
    AVFrame* f = m.current;
    m.scaler =
        sws_getCachedContext(m.scaler, f->width, f->height, AVPixelFormat(f->format), width_,
                             height_, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m.scaler) {
        Log::Error("video {}: cannot convert its pixel format", file_.string());
        finished_ = true;
        return;
    }
    // Written bottom row first: start at the last row and step backwards.
    const int stride = width_ * 4;
    // For a picture 2 wide and 4 high the stride is 8: the top row goes to offset 24, the next
    // ones to 16, 8 and 0.
    uint8_t* dst[4] = {pixels_.data() + size_t(height_ - 1) * stride, nullptr, nullptr, nullptr};
    int dstStride[4] = {-stride, 0, 0, 0};
    sws_scale(m.scaler, f->data, f->linesize, 0, f->height, dst, dstStride);
    ++serial_;
}

}  // namespace engine
