/*
 * Encodes a synthetic clip and muxes it into an MP4 with FFmpeg. WriteTestMp4 opens the encoders,
 * writes the header, then feeds one flat grey picture at a time, followed by enough tone to reach
 * that picture's end. Both encoders pass their packets through Writer::Send, which rescales the
 * timestamps and interleaves the streams. At the end the encoders are drained before the trailer
 * is written. Writer owns the FFmpeg contexts, so an early return releases them.
 */
#include "tests/platform/video/Mp4Writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cmath>

namespace zimbrel::test {

// Integer steps from 30 to 220 over the clip: with 10 frames, frame 1 is 30 + 190 / 9 = 51 and
// frame 9 is 220. A single frame gets 30, which avoids dividing by zero.
int LumaOf(int i, int frames) { return 30 + (frames > 1 ? i * 190 / (frames - 1) : 0); }
// Expands video-range luma to full-range grey: 30 becomes 16 and 220 becomes 237, both cut to
// whole numbers.
int GreyOf(int i, int frames) { return std::clamp((LumaOf(i, frames) - 16) * 255 / 219, 0, 255); }

namespace {

struct Writer {
    AVFormatContext* oc = nullptr;
    AVCodecContext* venc = nullptr;
    AVCodecContext* aenc = nullptr;
    AVStream* vs = nullptr;
    AVStream* as = nullptr;
    AVPacket* pkt = av_packet_alloc();
    // The output file is closed before its context goes, because avformat_free_context does not
    // close pb. The streams belong to oc and are freed with it, so vs and as need no release.
    ~Writer() {
        avcodec_free_context(&venc);
        avcodec_free_context(&aenc);
        if (oc) {
            if (oc->pb) avio_closep(&oc->pb);
            avformat_free_context(oc);
        }
        av_packet_free(&pkt);
    }
    // Sends one frame and writes out whatever packets are ready; a null frame drains the encoder.
    // The receive loop ends when the encoder wants more input or has nothing left.
    // av_interleaved_write_frame takes over the packet's data and leaves pkt blank for the next
    // round.
    bool Send(AVCodecContext* c, AVStream* st, AVFrame* f) {
        if (avcodec_send_frame(c, f) < 0) return false;
        while (avcodec_receive_packet(c, pkt) >= 0) {
            // Every packet lasts one frame (one for video, frame_size for sound),
            // so the container's length covers the last frame.
            if (pkt->duration <= 0) pkt->duration = c->codec_type == AVMEDIA_TYPE_VIDEO ? 1 : c->frame_size;
            // The duration above is in codec units, so it has to be set before this rescale. The
            // stream's time base is read here each time because avformat_write_header may have
            // changed it.
            av_packet_rescale_ts(pkt, c->time_base, st->time_base);
            pkt->stream_index = st->index;
            if (av_interleaved_write_frame(oc, pkt) < 0) return false;
        }
        return true;
    }
};

}  // namespace

bool WriteTestMp4(const std::string& path, const Mp4Spec& media, std::string* err) {
    av_log_set_level(AV_LOG_ERROR);
    auto fail = [&](const char* m) {
        if (err) *err = m;
        return false;
    };
    Writer w;
    if (avformat_alloc_output_context2(&w.oc, nullptr, "mp4", path.c_str()) < 0) return fail("no muxer");
    const AVCodec* vc = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!vc) return fail("no mpeg4 encoder");
    w.vs = avformat_new_stream(w.oc, nullptr);
    w.venc = avcodec_alloc_context3(vc);
    w.venc->width = media.width;
    w.venc->height = media.height;
    w.venc->time_base = AVRational{1, media.fps};
    w.venc->framerate = AVRational{media.fps, 1};
    w.venc->pix_fmt = AV_PIX_FMT_YUV420P;
    w.venc->gop_size = media.gop;
    // Without B-frames, packets leave the encoder in display order.
    w.venc->max_b_frames = 0;
    w.venc->bit_rate = 400000;
    // The muxer wants the codec headers in the stream parameters, so the flag must be set before
    // the encoder is opened.
    if (w.oc->oformat->flags & AVFMT_GLOBALHEADER) w.venc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(w.venc, vc, nullptr) < 0) return fail("mpeg4 open");
    // Copied only after opening, since the encoder fills in its header data then.
    avcodec_parameters_from_context(w.vs->codecpar, w.venc);
    w.vs->time_base = w.venc->time_base;

    if (media.audio) {
        const AVCodec* ac = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!ac) return fail("no aac encoder");
        w.as = avformat_new_stream(w.oc, nullptr);
        w.aenc = avcodec_alloc_context3(ac);
        w.aenc->sample_fmt = AV_SAMPLE_FMT_FLTP;
        w.aenc->sample_rate = 44100;
        av_channel_layout_default(&w.aenc->ch_layout, 2);
        w.aenc->bit_rate = 96000;
        w.aenc->time_base = AVRational{1, 44100};
        if (w.oc->oformat->flags & AVFMT_GLOBALHEADER) w.aenc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(w.aenc, ac, nullptr) < 0) return fail("aac open");
        avcodec_parameters_from_context(w.as->codecpar, w.aenc);
        w.as->time_base = w.aenc->time_base;
    }
    if (avio_open(&w.oc->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return fail("cannot create file");
    if (avformat_write_header(w.oc, nullptr) < 0) return fail("header");

    AVFrame* f = av_frame_alloc();
    f->format = AV_PIX_FMT_YUV420P;
    f->width = media.width;
    f->height = media.height;
    // Rows may be padded, so linesize can exceed the width; the fills below step by linesize for
    // that reason.
    av_frame_get_buffer(f, 0);
    AVFrame* a = nullptr;
    int64_t audioDone = 0;
    if (w.aenc) {
        a = av_frame_alloc();
        a->format = AV_SAMPLE_FMT_FLTP;
        a->sample_rate = 44100;
        av_channel_layout_copy(&a->ch_layout, &w.aenc->ch_layout);
        a->nb_samples = w.aenc->frame_size;
        av_frame_get_buffer(a, 0);
    }
    bool ok = true;
    for (int i = 0; i < media.frames && ok; ++i) {
        // The encoder may still hold a reference to the previous picture; this gives the frame its
        // own buffer before it is overwritten.
        av_frame_make_writable(f);
        for (int y = 0; y < media.height; ++y)
            std::fill_n(f->data[0] + y * f->linesize[0], media.width, uint8_t(LumaOf(i, media.frames)));
        // The two chroma planes are half size in 4:2:0, and 128 is neutral, which leaves pure
        // grey.
        for (int p = 1; p < 3; ++p)
            for (int y = 0; y < media.height / 2; ++y) std::fill_n(f->data[p] + y * f->linesize[p], media.width / 2, 128);
        f->pts = i;
        ok = w.Send(w.venc, w.vs, f);
        // Sound up to the end of this video frame.
        int64_t until = int64_t(i + 1) * 44100 / media.fps;
        // At 10 fps the first picture ends at sample 4410, so blocks of 1024 samples run to 5120.
        // The surplus counts towards the next picture, whose end is 8820.
        while (ok && a && audioDone < until) {
            av_frame_make_writable(a);
            for (int s = 0; s < a->nb_samples; ++s) {
                // The phase comes from the absolute sample position, so the tone continues without
                // a jump between blocks.
                float v = 0.5f * std::sin(2.0f * 3.14159265f * 440.0f * float(audioDone + s) / 44100.0f);
                for (int c = 0; c < 2; ++c) reinterpret_cast<float*>(a->data[c])[s] = v;
            }
            a->pts = audioDone;
            audioDone += a->nb_samples;
            ok = w.Send(w.aenc, w.as, a);
        }
    }
    // Draining both encoders releases the packets they still hold; it has to precede the trailer.
    if (ok) ok = w.Send(w.venc, w.vs, nullptr);
    if (ok && w.aenc) ok = w.Send(w.aenc, w.as, nullptr);
    // Freed before the result is checked, so failed encodes release them too. A null audio frame
    // is accepted.
    av_frame_free(&f);
    av_frame_free(&a);
    if (!ok) return fail("encode");
    // The trailer step writes the MP4 index, without which players cannot open the file.
    if (av_write_trailer(w.oc) < 0) return fail("trailer");
    return true;
}

}  // namespace zimbrel::test
