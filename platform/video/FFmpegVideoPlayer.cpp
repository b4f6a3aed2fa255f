/*
 * Plays video and sound by decoding with FFmpeg on a worker thread while the caller's thread
 * drives the clock through Update(). The two sides meet in Shared: requests go in under its mutex,
 * decoded pictures, sound and events come out, and the condition variable wakes the worker for a
 * request or for free queue space. Each open, stop or seek raises a generation number that is
 * stamped on the results, so what an earlier request left behind is recognised and dropped.
 * Prepare() starts the worker; Update() then hands out events, pictures and due sound.
 */
#include "platform/video/FFmpegVideoPlayer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"

namespace zimbrel {

namespace {

constexpr size_t kMaxQueuedFrames = 4;
// More frames are decoded while the sound lags behind the pictures in the
// file (up to this many), so that the sound can be handed out ahead.
constexpr size_t kMaxQueuedFramesForSound = 16;
constexpr double kSoundAhead = 0.3;
constexpr double kMaxQueuedAudioSeconds = 1.0;
constexpr size_t kMaxPooledBuffers = 6;

// Lower-cases `s` only, so `prefix` has to be given in lower case.
bool StartsWithNoCase(const std::string& s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

bool IsHttp(const std::string& url) { return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://"); }

// Plain http reaches this machine only (the tests' local server); anything
// remote must come over https with its certificate verified.
bool IsLoopbackHttp(const std::string& url) {
    if (!StartsWithNoCase(url, "http://")) return false;
    const size_t start = 7;
    size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // In an authority such as "localhost@example" the part before '@' is user information and the
    // host follows it, so reading the host from the front would give the wrong name.
    if (authority.find('@') != std::string::npos) return false;
    std::string host = authority;
    // Brackets are handled first because an IPv6 host has colons of its own, and cutting at the
    // first one would ruin it. Otherwise the port is cut off: "LocalHost:8080" ends up as
    // "localhost".
    if (!host.empty() && host[0] == '[') {
        size_t close = host.find(']');
        if (close == std::string::npos) return false;
        host = host.substr(1, close - 1);
    } else if (size_t colon = host.find(':'); colon != std::string::npos) {
        host = host.substr(0, colon);
    }
    for (auto& c : host) c = char(std::tolower(static_cast<unsigned char>(c)));
    return host == "127.0.0.1" || host == "localhost" || host == "::1";
}

// The CA bundle for https sources: the setting "net.ca_bundle" (never from
// the data folder's file), else the system's bundle.
std::string CaBundle() { return Settings::TrustedPath("net.ca_bundle", "/etc/ssl/certs/ca-certificates.crt"); }

}  // namespace

// One decoded picture, tightly packed RGBA of w * h * 4 bytes. `pts` is in seconds from the start
// of the video, `gen` names the request it was decoded for, and `afterSeek` marks the first
// picture kept after a seek, which Update() waits for.
struct VideoFrameBuf {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    double pts = 0;
    int gen = 0;
    bool afterSeek = false;
};

namespace {

// Interleaved float samples: `frames` counts samples per channel, so `data` holds frames *
// channels values. `discontinuity` marks the first chunk kept after an open or a seek, where the
// sound does not continue the previous chunk.
struct AudioBuf {
    std::vector<float> data;
    int64_t frames = 0;
    double pts = 0;
    int gen = 0;
    bool discontinuity = false;
};

struct StreamInfo {
    int w = 0, h = 0;
    uint64_t frames = 0;
    float fps = 0;
    double length = 0;
    bool hasVideo = false, hasAudio = false;
};

struct Posted {
    enum Kind { Prepared, Error, SeekDone } kind;
    int gen = 0;
    std::string text;
    StreamInfo info;
};

}  // namespace

// State shared by the player and its worker. Requests, queues and events are guarded by `m`, and
// the helper methods expect the caller to hold it already, as the mutex is not recursive. `abort`
// is atomic because it is polled without the lock.
struct FFmpegVideoPlayer::Shared {
    std::mutex m;
    std::condition_variable cv;
    // Requests from the main thread.
    bool quit = false;
    bool openReq = false, closeReq = false, seekReq = false;
    std::string openUrl;
    int openGen = 0, seekGen = 0;
    double seekTime = 0;
    std::atomic<bool> abort{false};  // breaks blocking reads of the current source
    // Output of the decoder.
    std::deque<VideoFrameBuf> frames;
    std::deque<AudioBuf> audio;
    std::vector<Posted> posted;
    int eofGen = -1;
    int outW = 0, outH = 0;
    std::vector<std::vector<uint8_t>> pool;
    // Set before the first open.
    int audioRate = 44100, audioChannels = 2;
    double timeout = 15;
    std::string caFile;  // CA bundle verifying https sources
    bool hasVideo = true, hasAudio = false;
    double decodedAudioEnd = -1;  // end time of the latest sound decoded

    double QueuedAudioSeconds() const {
        int64_t n = 0;
        for (auto& a : audio) n += a.frames;
        return double(n) / std::max(1, audioRate);
    }
    // Four pictures are enough when the sound is ahead. If the newest picture is at 2.0 s and
    // sound is decoded only to 2.1 s, short of 2.0 + 0.3, decoding goes on. It stops at 16
    // pictures whatever the sound does, so a long gap in the audio cannot pile up pictures without
    // limit.
    bool Full() const {
        if (!hasVideo) return QueuedAudioSeconds() >= kMaxQueuedAudioSeconds;
        if (frames.size() >= kMaxQueuedFramesForSound) return true;
        if (frames.size() < kMaxQueuedFrames) return false;
        return !hasAudio || decodedAudioEnd >= frames.back().pts + kSoundAhead;
    }
    void PurgeStale(int gen) {
        for (auto it = frames.begin(); it != frames.end();) {
            if (it->gen != gen) {
                if (pool.size() < kMaxPooledBuffers) pool.push_back(std::move(it->rgba));
                it = frames.erase(it);
            } else {
                ++it;
            }
        }
        std::erase_if(audio, [gen](const AudioBuf& a) { return a.gen != gen; });
    }
};

namespace {

// FFmpeg calls this during blocking operations; a non-zero result makes them give up, which lets a
// stop or a new open get through while the network stalls.
int InterruptCb(void* p) { return static_cast<FFmpegVideoPlayer::Shared*>(p)->abort.load() ? 1 : 0; }

std::string AvError(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

// Everything the decoder thread owns; touched by that thread only.
class Decoder {
public:
    explicit Decoder(std::shared_ptr<FFmpegVideoPlayer::Shared> s) : s_(std::move(s)) {}
    ~Decoder() { Close(); }

    void Run() {
        for (;;) {
            std::unique_lock lk(s_->m);
            // Without a request the worker reads on only with an open source, short of its end and
            // with room in the queues. Whoever takes pictures or sound out must therefore notify
            // `cv`, or decoding stays asleep.
            s_->cv.wait(lk, [&] {
                return s_->quit || s_->openReq || s_->closeReq || s_->seekReq || (fmt_ && !eof_ && !s_->Full());
            });
            if (s_->quit) break;
            // A close and an open that arrive before the worker wakes are served in one pass, with
            // the latest generation. `abort` is cleared under the lock that also covers raising it
            // together with a request, so the signal of a newer request cannot be wiped out. A
            // waiting seek is dropped because it was meant for the source being closed.
            if (s_->closeReq || s_->openReq) {
                bool open = s_->openReq;
                std::string url = s_->openUrl;
                gen_ = s_->openGen;
                s_->closeReq = s_->openReq = false;
                s_->seekReq = false;
                s_->abort = false;
                s_->PurgeStale(gen_);
                lk.unlock();
                Close();
                if (open) Open(url);
                continue;
            }
            if (s_->seekReq) {
                s_->seekReq = false;
                gen_ = s_->seekGen;
                double t = s_->seekTime;
                s_->PurgeStale(gen_);
                lk.unlock();
                Seek(t);
                continue;
            }
            lk.unlock();
            Step();
        }
        Close();
    }

private:
    void Post(Posted p) {
        p.gen = gen_;
        std::lock_guard lk(s_->m);
        s_->posted.push_back(std::move(p));
    }

    void Fail(const std::string& text) {
        Close();
        Post({Posted::Error, 0, text, {}});
    }

    // Tests each pointer, so it also cleans up a source that failed half way through Open() and
    // may be called twice. The stream indices and `eof_` go back to their closed state for the
    // next Open().
    void Close() {
        if (vdec_) avcodec_free_context(&vdec_);
        if (adec_) avcodec_free_context(&adec_);
        if (fmt_) avformat_close_input(&fmt_);
        if (sws_) sws_freeContext(sws_), sws_ = nullptr;
        if (swr_) swr_free(&swr_);
        if (pkt_) av_packet_free(&pkt_);
        if (frm_) av_frame_free(&frm_);
        vi_ = ai_ = -1;
        eof_ = false;
    }

    AVCodecContext* OpenCodec(int index) {
        AVStream* st = fmt_->streams[index];
        const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
        if (!codec) return nullptr;
        AVCodecContext* c = avcodec_alloc_context3(codec);
        if (!c) return nullptr;
        if (avcodec_parameters_to_context(c, st->codecpar) < 0) {
            avcodec_free_context(&c);
            return nullptr;
        }
        c->thread_count = 1;
        c->pkt_timebase = st->time_base;
        if (avcodec_open2(c, codec, nullptr) < 0) {
            avcodec_free_context(&c);
            return nullptr;
        }
        return c;
    }

    void Open(const std::string& url) {
        fmt_ = avformat_alloc_context();
        if (!fmt_) return Fail("out of memory");
        fmt_->interrupt_callback.callback = InterruptCb;
        fmt_->interrupt_callback.opaque = s_.get();
        AVDictionary* opts = nullptr;
        std::string target = url;
        if (IsHttp(url)) {
            av_dict_set(&opts, "protocol_whitelist", "http,https,tcp,tls,crypto", 0);
            // FFmpeg takes this timeout in microseconds: 15 s becomes 15,000,000.
            av_dict_set_int(&opts, "rw_timeout", int64_t(s_->timeout * 1e6), 0);
            av_dict_set(&opts, "tls_verify", "1", 0);
            if (!s_->caFile.empty()) av_dict_set(&opts, "ca_file", s_->caFile.c_str(), 0);
        } else {
            // Always the file protocol: a path is never read as another protocol's name.
            if (!StartsWithNoCase(url, "file:")) target = "file:" + url;
            av_dict_set(&opts, "protocol_whitelist", "file", 0);
        }
        int r = avformat_open_input(&fmt_, target.c_str(), nullptr, &opts);
        av_dict_free(&opts);
        if (r < 0) {
            fmt_ = nullptr;  // freed by avformat_open_input on failure
            return Fail("cannot open: " + AvError(r));
        }
        if ((r = avformat_find_stream_info(fmt_, nullptr)) < 0) return Fail("no stream info: " + AvError(r));
        vi_ = av_find_best_stream(fmt_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        ai_ = av_find_best_stream(fmt_, AVMEDIA_TYPE_AUDIO, -1, vi_, nullptr, 0);
        // A stream whose codec cannot be opened is treated as absent, so a file with an
        // unsupported sound track still plays its pictures; only losing both is an error.
        if (vi_ >= 0 && !(vdec_ = OpenCodec(vi_))) vi_ = -1;
        if (ai_ >= 0 && !(adec_ = OpenCodec(ai_))) ai_ = -1;
        if (vi_ < 0 && ai_ < 0) return Fail("no playable stream");
        pkt_ = av_packet_alloc();
        frm_ = av_frame_alloc();
        if (!pkt_ || !frm_) return Fail("out of memory");

        StreamInfo info;
        info.hasVideo = vi_ >= 0;
        info.hasAudio = ai_ >= 0;
        if (vi_ >= 0) {
            AVStream* st = fmt_->streams[vi_];
            info.w = vdec_->width;
            info.h = vdec_->height;
            AVRational fr = av_guess_frame_rate(fmt_, st, nullptr);
            info.fps = fr.num > 0 && fr.den > 0 ? float(av_q2d(fr)) : 25.0f;
            if (st->duration > 0 && st->duration != AV_NOPTS_VALUE)
                info.length = double(st->duration) * av_q2d(st->time_base);
            if (st->nb_frames > 0) info.frames = uint64_t(st->nb_frames);
            vStart_ = st->start_time != AV_NOPTS_VALUE ? double(st->start_time) * av_q2d(st->time_base) : 0;
        }
        // What the stream leaves out is worked out in turn: the length from the container, then
        // the frame count from the length (10 s at 25 fps gives 250), and last the length from the
        // frame count when only that is known.
        if (info.length <= 0 && fmt_->duration > 0) info.length = double(fmt_->duration) / AV_TIME_BASE;
        if (info.frames == 0 && info.hasVideo && info.length > 0)
            info.frames = uint64_t(std::llround(info.length * info.fps));
        if (info.hasVideo && info.frames > 0 && info.length <= 0) info.length = double(info.frames) / info.fps;
        if (ai_ >= 0) {
            AVStream* st = fmt_->streams[ai_];
            aStart_ = st->start_time != AV_NOPTS_VALUE ? double(st->start_time) * av_q2d(st->time_base) : vStart_;
            if (vi_ < 0) vStart_ = aStart_;
        }
        fps_ = info.fps > 0 ? info.fps : 25.0f;
        skipBefore_ = -1;
        afterSeek_ = false;
        audioFirst_ = true;
        {
            std::lock_guard lk(s_->m);
            s_->hasVideo = vi_ >= 0;
            s_->hasAudio = ai_ >= 0;
            s_->decodedAudioEnd = -1;
        }
        Post({Posted::Prepared, 0, {}, info});
    }

    void Seek(double t) {
        if (!fmt_) return;
        // `t` counts from the video's start, but the file's clock may not: for a stream starting
        // at 1.4 s, a seek to 2.0 s goes to 3.4 s. `ts` is also passed as the upper limit, which
        // asks for a position at or before the target; the pictures in between are decoded and
        // then dropped through `skipBefore_`.
        int64_t ts = int64_t((t + vStart_) * AV_TIME_BASE);
        int r = avformat_seek_file(fmt_, -1, INT64_MIN, ts, ts, 0);
        if (r < 0) r = av_seek_frame(fmt_, -1, ts, AVSEEK_FLAG_BACKWARD);
        if (r < 0) Log::Warning("video seek failed: " + AvError(r));
        // Codecs and resampler still hold data from the old position; left in, it would come out
        // after the seek. The resampler is freed and built anew with the next sound frame.
        if (vdec_) avcodec_flush_buffers(vdec_);
        if (adec_) avcodec_flush_buffers(adec_);
        if (swr_) swr_free(&swr_);
        skipBefore_ = t;
        afterSeek_ = true;
        audioFirst_ = true;
        eof_ = false;
        std::lock_guard lk(s_->m);
        s_->decodedAudioEnd = -1;
    }

    void Step() {
        int r = av_read_frame(fmt_, pkt_);
        if (r < 0) {
            if (s_->abort) return;  // a new request is waiting
            if (r != AVERROR_EOF) Log::Warning("video read ended: " + AvError(r));
            // A null packet tells the codec that no more input comes, so that the frames it still
            // holds back are delivered before the end is announced.
            if (vdec_ && avcodec_send_packet(vdec_, nullptr) >= 0) Drain(vdec_, true);
            if (adec_ && avcodec_send_packet(adec_, nullptr) >= 0) Drain(adec_, false);
            eof_ = true;
            // A seek near the end may find no picture at or after its target. Nothing then carries
            // the `afterSeek` mark, and SeekDone completes the seek in its place.
            bool seekDone = afterSeek_;
            afterSeek_ = false;
            std::lock_guard lk(s_->m);
            s_->eofGen = gen_;
            if (seekDone) s_->posted.push_back({Posted::SeekDone, gen_, {}, {}});
            return;
        }
        if (pkt_->stream_index == vi_ && vdec_) {
            if (avcodec_send_packet(vdec_, pkt_) >= 0) Drain(vdec_, true);
        } else if (pkt_->stream_index == ai_ && adec_) {
            if (avcodec_send_packet(adec_, pkt_) >= 0) Drain(adec_, false);
        }
        av_packet_unref(pkt_);
    }

    void Drain(AVCodecContext* c, bool video) {
        // One packet can give no frame or several, so the codec is emptied before the next packet
        // goes in. The queues are not checked here and may go past the limits of Full() by what
        // one step yields.
        while (avcodec_receive_frame(c, frm_) >= 0) {
            if (video)
                OnVideo();
            else
                OnAudio();
            av_frame_unref(frm_);
        }
    }

    // Time of the decoded frame on the video's clock; a frame without a
    // time follows on from the previous one of its stream.
    double FrameTime(int stream, double start) const {
        int64_t p = frm_->best_effort_timestamp;
        if (p == AV_NOPTS_VALUE) p = frm_->pts;
        if (p == AV_NOPTS_VALUE) return stream == vi_ ? lastVideoPts_ + 1.0 / fps_ : lastAudioEnd_;
        return double(p) * av_q2d(fmt_->streams[stream]->time_base) - start;
    }

    void OnVideo() {
        double pts = FrameTime(vi_, vStart_);
        lastVideoPts_ = pts;
        // The half frame of tolerance keeps rounding from dropping the target picture itself: at
        // 25 fps a seek to 2.0 s drops pictures before 1.98 s. The time is recorded first because
        // FrameTime() has to continue from dropped pictures too.
        if (skipBefore_ >= 0 && pts < skipBefore_ - 0.5 / fps_) return;
        int w, h;
        std::vector<uint8_t> buf;
        {
            std::lock_guard lk(s_->m);
            w = s_->outW > 0 ? s_->outW : frm_->width;
            h = s_->outH > 0 ? s_->outH : frm_->height;
            if (!s_->pool.empty()) {
                buf = std::move(s_->pool.back());
                s_->pool.pop_back();
            }
        }
        if (w <= 0 || h <= 0) return;
        sws_ = sws_getCachedContext(sws_, frm_->width, frm_->height, AVPixelFormat(frm_->format), w, h,
                                    AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!sws_) return;
        buf.resize(size_t(w) * size_t(h) * 4);
        uint8_t* dst[4] = {buf.data(), nullptr, nullptr, nullptr};
        int lines[4] = {w * 4, 0, 0, 0};
        sws_scale(sws_, frm_->data, frm_->linesize, 0, frm_->height, dst, lines);
        VideoFrameBuf f{std::move(buf), w, h, pts, gen_, afterSeek_};
        afterSeek_ = false;
        std::lock_guard lk(s_->m);
        s_->frames.push_back(std::move(f));
    }

    void OnAudio() {
        int outCh = std::clamp(s_->audioChannels, 1, 8);
        int outRate = std::clamp(s_->audioRate, 8000, 192000);
        if (!swr_) {
            AVChannelLayout out;
            av_channel_layout_default(&out, outCh);
            int r = swr_alloc_set_opts2(&swr_, &out, AV_SAMPLE_FMT_FLT, outRate, &frm_->ch_layout,
                                        AVSampleFormat(frm_->format), frm_->sample_rate, 0, nullptr);
            av_channel_layout_uninit(&out);
            if (r < 0 || swr_init(swr_) < 0) {
                if (swr_) swr_free(&swr_);
                return;
            }
        }
        double pts = FrameTime(ai_, vStart_);  // on the video's clock
        int cap = swr_get_out_samples(swr_, frm_->nb_samples);
        if (cap <= 0) return;
        AudioBuf a;
        a.data.resize(size_t(cap) * size_t(outCh));
        uint8_t* out[1] = {reinterpret_cast<uint8_t*>(a.data.data())};
        int n = swr_convert(swr_, out, cap, const_cast<const uint8_t**>(frm_->extended_data), frm_->nb_samples);
        if (n <= 0) return;
        a.data.resize(size_t(n) * size_t(outCh));
        a.frames = n;
        a.pts = pts;
        a.gen = gen_;
        // A chunk that ends at or before the seek target is dropped; one that spans it is kept
        // whole. The discontinuity flag is used up after this test, so the mark is not lost with a
        // dropped chunk.
        if (skipBefore_ >= 0 && pts + double(n) / outRate <= skipBefore_) return;
        a.discontinuity = audioFirst_;
        audioFirst_ = false;
        lastAudioEnd_ = pts + double(n) / outRate;
        std::lock_guard lk(s_->m);
        s_->decodedAudioEnd = pts + double(n) / outRate;
        s_->audio.push_back(std::move(a));
    }

    std::shared_ptr<FFmpegVideoPlayer::Shared> s_;
    AVFormatContext* fmt_ = nullptr;
    AVCodecContext* vdec_ = nullptr;
    AVCodecContext* adec_ = nullptr;
    SwsContext* sws_ = nullptr;
    SwrContext* swr_ = nullptr;
    AVPacket* pkt_ = nullptr;
    AVFrame* frm_ = nullptr;
    int vi_ = -1, ai_ = -1;
    int gen_ = 0;
    bool eof_ = false, afterSeek_ = false, audioFirst_ = false;
    double skipBefore_ = -1, vStart_ = 0, aStart_ = 0, lastVideoPts_ = 0, lastAudioEnd_ = 0;
    float fps_ = 25;
};

}  // namespace

// ---------------------------------------------------------------------------

bool FFmpegVideoPlayer::IsAcceptedSource(const std::string& url) {
    // FFmpeg receives the source as a C string, which a NUL would cut short, so the text checked
    // here and the text opened would differ.
    if (url.empty() || url.find('\0') != std::string::npos) return false;
    if (StartsWithNoCase(url, "https://")) return url.size() > 8;
    if (IsHttp(url)) return IsLoopbackHttp(url);
    auto scheme = url.find("://");
    if (scheme != std::string::npos) return StartsWithNoCase(url, "file://");
    return true;  // a local path (read through the file protocol only)
}

FFmpegVideoPlayer::FFmpegVideoPlayer() : s_(std::make_shared<Shared>()) {
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_ERROR); });
}

FFmpegVideoPlayer::~FFmpegVideoPlayer() { StopWorker(); }

void FFmpegVideoPlayer::StartWorker() {
    // The worker is started once and its settings are copied below, so rate, channels and timeout
    // have to be set before the first Prepare(). The thread holds its own shared_ptr to the state.
    if (worker_.joinable()) return;
    {
        std::lock_guard lk(s_->m);
        s_->audioRate = std::clamp(audioSampleRate, 8000, 192000);
        s_->audioChannels = std::clamp(audioChannels, 1, 8);
        s_->timeout = networkTimeout > 0 ? networkTimeout : 15;
        s_->caFile = CaBundle();
    }
    worker_ = std::thread([s = s_] {
        Decoder d(s);
        d.Run();
    });
}

void FFmpegVideoPlayer::StopWorker() {
    if (!worker_.joinable()) return;
    {
        std::lock_guard lk(s_->m);
        s_->quit = true;
        // Raising `abort` together with `quit` breaks a read that is blocked on the network;
        // otherwise join() could hang until that read times out.
        s_->abort = true;
    }
    s_->cv.notify_all();
    worker_.join();
}

void FFmpegVideoPlayer::SetUrl(const std::string& url) {
    if (url == url_) return;
    if (prepared_ || preparing_) Stop();
    url_ = url;
}

void FFmpegVideoPlayer::Prepare() {
    if (prepared_) {
        // Answered from the next Update(), so that the handler does not run inside the caller's
        // own call. A refused source is reported the same way, through `errorPending_`.
        rePrepared_ = true;
        return;
    }
    if (preparing_) return;
    if (!IsAcceptedSource(url_)) {
        errorPending_ = "[error] Video source refused: " + url_;
        return;
    }
    StartWorker();
    preparing_ = true;
    ++gen_;
    {
        std::lock_guard lk(s_->m);
        s_->openReq = true;
        s_->openUrl = url_;
        s_->openGen = gen_;
        s_->abort = true;
        s_->PurgeStale(gen_);
    }
    s_->cv.notify_all();
}

void FFmpegVideoPlayer::Play() {
    if (!prepared_ && !preparing_) Prepare();
    if (ended_) {
        ended_ = false;
        RequestSeek(0, true);
    }
    if (!playing_) startPending_ = true;
    playing_ = true;
}

void FFmpegVideoPlayer::Pause() {
    playing_ = false;
    startPending_ = false;
}

void FFmpegVideoPlayer::Stop() {
    playing_ = prepared_ = preparing_ = false;
    startPending_ = seekPending_ = rePrepared_ = ended_ = false;
    clock_ = 0;
    pendingTime_ = -1;
    frame_ = -1;
    ++gen_;
    if (!worker_.joinable()) return;
    {
        std::lock_guard lk(s_->m);
        s_->closeReq = true;
        s_->openReq = false;
        s_->openGen = gen_;
        s_->abort = true;
        s_->PurgeStale(gen_);
    }
    s_->cv.notify_all();
}

void FFmpegVideoPlayer::SetTime(double seconds) { RequestSeek(seconds, false); }

void FFmpegVideoPlayer::SetFrame(int64_t f) {
    float fps = frameRate_ > 0 ? frameRate_ : 25.0f;
    RequestSeek(double(std::max<int64_t>(0, f)) / fps, false);
}

void FFmpegVideoPlayer::RequestSeek(double t, bool silent) {
    if (!std::isfinite(t) || t < 0) t = 0;
    if (!prepared_) {
        // Without a prepared source there is nothing to seek in and no length to limit `t` by; the
        // time is kept and applied when Prepared arrives.
        pendingTime_ = t;
        clock_ = t;
        return;
    }
    // The limit is the start of the last frame, not its end, so that there is a picture to show:
    // 250 frames at 25 fps give 249 / 25 = 9.96 s. Without a frame count the length serves, and if
    // that is unknown too, `t` stays as it is.
    double maxT = frameCount_ > 0 && frameRate_ > 0 ? double(frameCount_ - 1) / frameRate_ : length_;
    if (maxT > 0 && t > maxT) t = maxT;
    ++gen_;
    clock_ = t;
    seekPending_ = true;
    seekSilent_ = silent;
    ended_ = false;
    {
        std::lock_guard lk(s_->m);
        s_->seekReq = true;
        s_->seekTime = t;
        s_->seekGen = gen_;
        s_->PurgeStale(gen_);
    }
    s_->cv.notify_all();
}

void FFmpegVideoPlayer::SetTargetTexture(TexturePtr texture) {
    texture_ = std::move(texture);
    ownTexture_ = false;
    std::lock_guard lk(s_->m);
    s_->outW = texture_ ? texture_->width() : 0;
    s_->outH = texture_ ? texture_->height() : 0;
}

void FFmpegVideoPlayer::Present(VideoFrameBuf& f) {
    frame_ = frameRate_ > 0 ? int64_t(std::llround(f.pts * frameRate_)) : frame_ + 1;
    lastFrameEnd_ = f.pts + (frameRate_ > 0 ? 1.0 / frameRate_ : 0.04);
    // A picture decoded for an earlier output size, or for a texture since destroyed, is not
    // shown, but its frame number and end time still count, so playback goes on.
    if (!texture_ || texture_->destroyed() || texture_->width() != f.w || texture_->height() != f.h) return;
    texture_->mutablePixels().swap(f.rgba);
    texture_->Apply();
    ++presented_;
    std::lock_guard lk(s_->m);
    if (s_->pool.size() < kMaxPooledBuffers) s_->pool.push_back(std::move(f.rgba));
}

void FFmpegVideoPlayer::TakeEvents() {
    std::vector<Posted> posted;
    {
        std::lock_guard lk(s_->m);
        // Taken out under the lock, handled after it: handlers may call Stop(), SetTime() and the
        // like, which lock the same mutex and would deadlock.
        posted.swap(s_->posted);
    }
    for (auto& p : posted) {
        if (p.gen != gen_) continue;  // from a source or position given up since
        switch (p.kind) {
        case Posted::Prepared: {
            if (!preparing_) break;
            preparing_ = false;
            prepared_ = true;
            width_ = p.info.w;
            height_ = p.info.h;
            frameCount_ = p.info.frames;
            frameRate_ = p.info.fps;
            length_ = p.info.length;
            hasVideo_ = p.info.hasVideo;
            if (!texture_ && width_ > 0 && height_ > 0) {
                texture_ = std::make_shared<Texture2D>(width_, height_);
                ownTexture_ = true;
                std::lock_guard lk(s_->m);
                s_->outW = texture_->width();
                s_->outH = texture_->height();
            }
            if (pendingTime_ > 0) RequestSeek(pendingTime_, false);
            pendingTime_ = -1;
            prepareCompleted.Invoke(*this);
            break;
        }
        case Posted::Error:
            preparing_ = prepared_ = playing_ = false;
            Log::Error("[error] Video error: " + p.text);
            errorReceived.Invoke(*this, p.text);
            break;
        case Posted::SeekDone:
            if (seekPending_) {
                seekPending_ = false;
                if (!seekSilent_) seekCompleted.Invoke(*this);
            }
            break;
        }
    }
}

void FFmpegVideoPlayer::DeliverAudio(double upTo) {
    std::vector<AudioBuf> due;
    {
        std::lock_guard lk(s_->m);
        while (!s_->audio.empty()) {
            auto& a = s_->audio.front();
            if (a.gen == gen_ && a.pts > upTo) break;
            if (a.gen == gen_) due.push_back(std::move(a));
            s_->audio.pop_front();
        }
    }
    if (!due.empty()) s_->cv.notify_all();
    if (!sink_) return;
    for (auto& a : due) {
        VideoAudioChunk c{a.data.data(), a.frames, std::clamp(audioChannels, 1, 8),
                          std::clamp(audioSampleRate, 8000, 192000), a.pts, a.discontinuity};
        sink_(c);
    }
}

bool FFmpegVideoPlayer::AudioDrained() {
    std::lock_guard lk(s_->m);
    return s_->audio.empty();
}

void FFmpegVideoPlayer::Update(double dt) {
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    if (!errorPending_.empty()) {
        std::string e = std::move(errorPending_);
        errorPending_.clear();
        Log::Error(e);
        errorReceived.Invoke(*this, e);
    }
    TakeEvents();
    if (rePrepared_) {
        rePrepared_ = false;
        if (prepared_) prepareCompleted.Invoke(*this);
    }
    if (!prepared_) return;

    // Remembered to notice handlers that stop, seek or change the source: these raise `gen_`, and
    // the rest of this update would then act on state that no longer applies.
    int gen = gen_;
    bool wasSeeking = seekPending_;
    bool fireStarted = false;
    std::optional<VideoFrameBuf> show;
    bool eof = false, queueEmpty = true;
    {
        std::lock_guard lk(s_->m);
        s_->PurgeStale(gen);
        eof = s_->eofGen == gen;
        auto& q = s_->frames;
        if (seekPending_) {
            if (!q.empty() && q.front().afterSeek) {
                show = std::move(q.front());
                q.pop_front();
            }
        } else if (playing_) {
            // The clock moves only when there is a picture to go by, the end has been read, or
            // there is no video. If decoding falls behind, time waits instead of running ahead,
            // and `started` waits with it.
            if (!q.empty() || eof || !hasVideo_) {
                if (startPending_) {
                    startPending_ = false;
                    fireStarted = true;
                }
                double target = clock_ + dt;
                // Only the latest due picture is shown. With the clock at 1.00, dt 0.10 and
                // pictures at 1.04, 1.08 and 1.12, the target is 1.10: the buffer of 1.04 goes
                // back to the pool, 1.08 is shown and 1.12 stays queued.
                while (!q.empty() && q.front().pts <= target + 1e-6) {
                    if (show && s_->pool.size() < kMaxPooledBuffers) s_->pool.push_back(std::move(show->rgba));
                    show = std::move(q.front());
                    q.pop_front();
                }
                clock_ = target;
            }
        } else if (frame_ < 0 && !q.empty() && q.front().pts <= clock_ + 0.5 / std::max(1.0f, frameRate_)) {
            // Reached while not playing and before a first picture was presented: a source that is
            // prepared but not started shows its opening picture.
            show = std::move(q.front());
            q.pop_front();
        }
        queueEmpty = q.empty();
    }
    s_->cv.notify_all();
    if (show) Present(*show);
    if (wasSeeking && show) {
        seekPending_ = false;
        if (!seekSilent_) seekCompleted.Invoke(*this);
    }
    if (gen != gen_) return;  // a handler changed the source or position
    if (fireStarted) started.Invoke(*this);
    if (gen != gen_) return;
    // When not playing, -1 holds back the sound of the current position, which stays queued for
    // when playback resumes, while stale chunks in front are still removed.
    DeliverAudio(playing_ ? clock_ + std::max(0.0, audioLead) : -1);
    // The last picture stays up for its full duration: one at 9.96 s with 25 fps ends at 10.00 s,
    // and only then is the loop point reached.
    double end = hasVideo_ ? lastFrameEnd_ : length_;
    if (playing_ && eof && queueEmpty && clock_ + 1e-6 >= end && (hasVideo_ || AudioDrained())) {
        clock_ = end;
        loopPointReached.Invoke(*this);
        // The handler may have stopped, paused or sought; looping or ending now would override it.
        if (gen != gen_ || !playing_) return;
        if (looping_) {
            RequestSeek(0, true);
        } else {
            playing_ = false;
            ended_ = true;
        }
    }
}

}  // namespace zimbrel
