/*
 * Produces 16-bit PCM and WAV output by three routes: an MP3 decoded on a worker and written by a
 * coroutine, a mono stream doubled to two channels, and several stereo streams summed into one.
 * Save queues SaveTask, which waits for the decoder, reserves the header, writes the samples and
 * then fills the header in, in that order. SaveTask and the mixer write a temporary file and pass
 * it to ReplaceFile, so a failed run does not leave a half-written target.
 */
#include "device/wav/SavWav.h"

#include "platform/audio/AudioDecoder.h"
#include "platform/core/FileUtil.h"


#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/core/Log.h"
#include "shell/core/ZTimer.h"

namespace zimbrel {
namespace {

// Low byte first, as WAV stores its numbers: 44100 (0xAC44) becomes the bytes 44 AC 00 00.
void PutU32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + size_t(i)] = char((v >> (8 * i)) & 0xff);
}
void PutU16(std::string& s, size_t at, uint16_t v) {
    s[at] = char(v & 0xff);
    s[at + 1] = char(v >> 8);
}
int16_t GetS16(const unsigned char* p) { return int16_t(uint16_t(p[0] | (p[1] << 8))); }
void SetS16(unsigned char* p, int32_t v) {
    uint16_t u = uint16_t(int16_t(v));
    p[0] = uint8_t(u & 0xff);
    p[1] = uint8_t(u >> 8);
}

bool ReplaceFile(const std::filesystem::path& tmp, const std::filesystem::path& dst) {
    std::error_code ec;
    std::filesystem::rename(tmp, dst, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

// A fresh private file beside path (created exclusively, never through a link).
std::filesystem::path TempName(const std::string& path) { return CreateTempBeside(path); }

// Shared by the worker and the waiting coroutine. clip and error are plain fields, so the worker
// fills them before it stores done, and the coroutine reads them only after it has seen done.
struct Decoding {
    std::atomic<bool> done{false};
    AudioClipPtr clip;
    std::string error;
};

}  // namespace

AudioClipPtr DecodeMp3Clip(const std::string& path, std::string* error) {
    auto bytes = ReadFile(path, size_t(256) << 20);
    if (!bytes) {
        if (error) *error = "cannot open";
        return nullptr;
    }
    return AudioDecoder::DecodeMp3(std::filesystem::path(path).stem().string(),
                                   reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), error);
}

int16_t SavWav::ToPcm16(float sample) {
    // NaN is unequal to itself. It would pass both clamps below, and converting it to an integer
    // is undefined, so it becomes 0.
    if (!(sample == sample)) return 0;
    // Clamped first, so a loud sample stays loud instead of wrapping round.
    if (sample > 1.0f) sample = 1.0f;
    if (sample < -1.0f) sample = -1.0f;
    float scaled = sample * float(POW_FACTOR);
    // 0.5 * 32767 = 16383.5 gives 16383, and -1 gives -32767, so -32768 is never produced.
    return int16_t(int32_t(scaled));
}

std::string SavWav::Header(int channels, int hz, uint32_t dataSize) {
    std::string h(HEADER_SIZE, '\0');
    std::memcpy(&h[0], "RIFF", 4);
    // The RIFF size leaves out the first 8 bytes of the file: 44 - 8 = 36, so 1000 bytes of data
    // give 1036 in a file of 1044.
    PutU32(h, 4, 36u + dataSize);
    std::memcpy(&h[8], "WAVE", 4);
    std::memcpy(&h[12], "fmt ", 4);
    PutU32(h, 16, 16);
    PutU16(h, 20, 1);
    PutU16(h, 22, uint16_t(channels));
    PutU32(h, 24, uint32_t(hz));
    PutU32(h, 28, uint32_t(hz) * uint32_t(channels) * 2u);
    PutU16(h, 32, uint16_t(channels * 2));
    PutU16(h, 34, 16);
    std::memcpy(&h[36], "data", 4);
    PutU32(h, 40, dataSize);
    return h;
}

bool SavWav::CreateEmpty(std::ostream& fileStream, bool addHeader) {
    if (addHeader) {
        // Zeros hold the header's place until WriteHeader overwrites them, so the samples start at
        // byte 44 and need not be moved.
        std::string zeros(HEADER_SIZE, '\0');
        fileStream.write(zeros.data(), HEADER_SIZE);
    }
    return bool(fileStream);
}

bool SavWav::CreateEmpty(const std::string& filepath, bool addHeader) {
    std::ofstream f(filepath, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    return CreateEmpty(f, addHeader) && bool(f.flush());
}

bool SavWav::ConvertAndWrite(std::ostream& fileStream, const AudioClip& clip) {
    const auto& data = clip.data();
    const size_t n = data.size();
    std::unique_ptr<int16_t[]> pcm(new int16_t[n ? n : 1]);  // every value is written below
    const float* in = data.data();
    int16_t* out = pcm.get();
    // The same rule as ToPcm16, written so that the compiler can vectorise it.
    for (size_t i = 0; i < n; ++i) {
        float v = in[i];
        v = v == v ? v : 0.0f;
        v = v > 1.0f ? 1.0f : v;
        v = v < -1.0f ? -1.0f : v;
        out[i] = int16_t(int32_t(v * float(POW_FACTOR)));
    }
    if constexpr (std::endian::native != std::endian::little) {
        for (size_t i = 0; i < n; ++i) out[i] = int16_t(uint16_t((uint16_t(out[i]) << 8) | (uint16_t(out[i]) >> 8)));
    }
    fileStream.write(reinterpret_cast<const char*>(out), std::streamsize(n * 2));
    return bool(fileStream);
}

// Call it after the samples are written, on a stream that began with CreateEmpty's 44 bytes: it
// takes the length from the end of the stream, then overwrites those first 44 bytes.
bool SavWav::WriteHeader(std::ostream& fileStream, const AudioClip& clip) {
    fileStream.seekp(0, std::ios::end);
    auto length = int64_t(fileStream.tellp());
    uint32_t dataSize = uint32_t(clip.samples() * clip.channels() * 2);
    std::string h = Header(clip.channels(), clip.frequency(), dataSize);
    // RIFF size from the file itself: its length minus 8.
    if (length >= 8) PutU32(h, 4, uint32_t(length - 8));
    fileStream.seekp(0, std::ios::beg);
    fileStream.write(h.data(), HEADER_SIZE);
    return bool(fileStream);
}

void SavWav::Save(bool addWawHeader, const std::string& mp3path, const std::string& wavpath,
                  std::function<void(bool)> onfinish) {
    std::error_code ec;
    auto dir = std::filesystem::path(wavpath).parent_path();
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    ZTimer::AddACoroutine(SaveTask(addWawHeader, mp3path, wavpath, std::move(onfinish)));
}

// The parameters are values, not references, because the coroutine runs on after Save has
// returned, when its caller's strings may be gone.
Task SavWav::SaveTask(bool addWawHeader, std::string mp3path, std::string wavpath,
                      std::function<void(bool)> onfinish) {
    auto finish = [&onfinish](bool ok) {
        if (onfinish) onfinish(ok);
    };
    std::error_code ec;
    if (!std::filesystem::is_regular_file(mp3path, ec)) {
        finish(false);
        Log::Error("[error] No Such mp3 :" + mp3path);
        co_return;
    }
    // Held by shared_ptr because a timed-out task returns while the worker may still be decoding
    // into it.
    auto job = std::make_shared<Decoding>();
    // Never blocks the frame when every worker is busy: waits a frame and
    // tries again.
    Task submit = ZTimer::RunAsyncWhenFree([job, mp3path] {
        job->clip = DecodeMp3Clip(mp3path, &job->error);
        job->done.store(true);
    });
    co_await std::move(submit);
    // The clock starts once submit has finished, so waiting for a free worker does not use up the
    // time limit.
    auto started = std::chrono::steady_clock::now();
    while (!job->done.load()) {
        if (std::chrono::steady_clock::now() - started > std::chrono::duration<double>(decodeTimeoutSeconds)) {
            finish(false);
            Log::Error("[error] mp3 decoding timed out :" + mp3path);
            co_return;
        }
        co_await NextFrame();
    }
    if (!job->clip) {
        finish(false);
        Log::Error("[error] Cannot decode mp3 :" + mp3path + " (" + job->error + ")");
        co_return;
    }
    auto tmp = TempName(wavpath);
    bool ok;
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        ok = bool(out) && CreateEmpty(out, addWawHeader) && ConvertAndWrite(out, *job->clip);
        if (ok && addWawHeader) ok = WriteHeader(out, *job->clip);
        if (ok) ok = bool(out.flush());
    }
    if (!ok || !ReplaceFile(tmp, wavpath)) {
        std::filesystem::remove(tmp, ec);
        finish(false);
        Log::Error("[error] Cannot write wav :" + wavpath);
        co_return;
    }
    finish(true);
}

bool SavWav::ChangeWavAddHeader(std::istream& fileStream, std::ostream& outsteam, int64_t samples, int hz,
                                int channels, bool changeToMetro) {
    if (!changeToMetro) return true;
    // The sizes come from what is actually read from here on, so the header
    // always matches the data written after it.
    auto here = fileStream.tellg();
    fileStream.seekg(0, std::ios::end);
    auto end = fileStream.tellg();
    fileStream.seekg(here);
    int64_t inLength = (here >= 0 && end >= here) ? int64_t(end - here) : 0;
    // A lone last byte is half a sample and is dropped: of 1001 bytes 1000 are used, and the
    // header announces 2000, as each sample is written twice.
    inLength -= inLength % 2;
    std::string h = Header(channels, hz, uint32_t(inLength * 2));
    outsteam.write(h.data(), HEADER_SIZE);
    char in[1024];
    char out[2048];
    int64_t left = inLength;
    while (left > 0) {
        fileStream.read(in, std::streamsize(std::min<int64_t>(left, sizeof in)));
        auto n = size_t(fileStream.gcount());
        if (n == 0) break;
        n -= n % 2;
        for (size_t i = 0; i < n; i += 2) {
            // One mono sample fills a frame of 4 bytes: A B becomes A B A B. So 1024 bytes in fill
            // the 2048 of out exactly, and the sample rate stays the same.
            out[2 * i] = in[i];
            out[2 * i + 1] = in[i + 1];
            out[2 * i + 2] = in[i];
            out[2 * i + 3] = in[i + 1];
        }
        outsteam.write(out, std::streamsize(n * 2));
        left -= int64_t(n);
    }
    return bool(outsteam);
}

// Track 0 sets the pace and the length: the loop ends with it, and longer tracks are cut there.
// Each track needs a stream of its own, since the read positions advance side by side.
bool SavWav::CombimeWAVTracks(bool header, const std::string& outpath, std::vector<TrickInfo>& tracks,
                              std::function<void(float)> process) {
    if (tracks.empty() || !tracks[0].trick()) {
        Log::Error("[error] CombimeWAVTracks: no tracks");
        return false;
    }
    for (auto& t : tracks) {
        if (!t.trick()) {
            Log::Error("[error] CombimeWAVTracks: a track has no stream");
            return false;
        }
    }
    auto tmp = TempName(outpath);
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) {
        Log::Error("[error] CombimeWAVTracks: cannot create " + outpath);
        return false;
    }
    std::istream& first = *tracks[0].trick();
    first.clear();
    auto pos0 = first.tellg();
    first.seekg(0, std::ios::end);
    const double fullLength = double(first.tellg());
    first.seekg(pos0);
    if (header) {
        char h[HEADER_SIZE] = {};
        first.read(h, HEADER_SIZE);
        out.write(h, HEADER_SIZE);
    }
    float V = 0;
    for (auto& t : tracks) {
        t.trick()->clear();
        // offset counts bytes from the start of the sound. It has to be a multiple of 4, one
        // stereo frame: an offset of 2 would swap left and right.
        t.trick()->seekg(std::streamoff(t.offset()) + (header ? HEADER_SIZE : 0), std::ios::beg);
        V += t.volume();
    }
    const size_t count = tracks.size();
    std::vector<std::vector<unsigned char>> bufs(count, std::vector<unsigned char>(1024));
    std::vector<bool> ended(count, false);
    // Volumes count relative to their sum: two tracks at 1 and 1 get 0.5 each, so adding a track
    // makes the others quieter.
    std::vector<float> share(count, 0.0f);
    // All volumes zero: every share is zero and the mix is silence.
    for (size_t k = 0; k < count; ++k) share[k] = V > 0 ? tracks[k].volume() / V : 0.0f;
    std::vector<unsigned char> mixed(1024);
    // Shared with the queued callbacks, which may run after this function has returned. Each
    // reports the newest position, so several in a row may give the same value.
    auto position = std::make_shared<std::atomic<int64_t>>(0);
    int64_t written = 0;
    for (;;) {
        first.read(reinterpret_cast<char*>(bufs[0].data()), 1024);
        auto n = size_t(first.gcount());
        if (n == 0) break;
        for (size_t k = 1; k < count; ++k) {
            if (ended[k]) continue;
            std::istream& s = *tracks[k].trick();
            s.read(reinterpret_cast<char*>(bufs[k].data()), 1024);
            // A track that delivers fewer bytes than track 0 is left out from this block on, so
            // old bytes in its buffer are not mixed again. The other shares stay as they were.
            if (size_t(s.gcount()) < n) ended[k] = true;
        }
        // Only whole stereo frames are mixed: of a last block of 1022 bytes, 1020 are mixed and 2
        // are written as zeros.
        size_t whole = n - n % 4;
        for (size_t i = 0; i < whole; i += 4) {
            int32_t left = 0, right = 0;
            for (size_t k = 0; k < count; ++k) {
                if (k > 0 && ended[k]) continue;
                float pan = tracks[k].pan();
                float L = GetS16(&bufs[k][i]), R = GetS16(&bufs[k][i + 2]);
                // pan is the left part and 1 - pan the right, so 0.5 halves both. Two tracks with
                // share 0.5, pan 0.5 and left samples 8000 and 4000 give 2000 + 1000 = 3000.
                float l = pan * (share[k] * L);
                float r = (1.0f - pan) * (share[k] * R);
                left += int32_t(l);
                right += int32_t(r);
            }
            SetS16(&mixed[i], std::clamp(left, -32766, 32767));
            SetS16(&mixed[i + 2], std::clamp(right, -32766, 32767));
        }
        std::memset(mixed.data() + whole, 0, n - whole);
        out.write(reinterpret_cast<const char*>(mixed.data()), std::streamsize(n));
        written += int64_t(n);
        position->store(written);
        if (process && ZTimer::Instance()) {
            ZTimer::Instance()->RunOnMainThread(
                [process, position, fullLength] {
                    process(fullLength > 0 ? float(double(position->load()) / fullLength) : 1.0f);
                },
                0);
        }
        if (n < 1024) break;
    }
    if (header) {
        // Track 0's header carried its own sizes; set them to what was mixed.
        out.seekp(4);
        unsigned char b[4];
        auto put = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i) b[i] = uint8_t((v >> (8 * i)) & 0xff);
            out.write(reinterpret_cast<const char*>(b), 4);
        };
        put(uint32_t(36 + written));
        out.seekp(40);
        put(uint32_t(written));
    }
    // A write error may show only when the buffer is flushed, so the flush comes before the check,
    // and the close before the rename.
    out.flush();
    bool ok = bool(out);
    out.close();
    if (!ok || !ReplaceFile(tmp, outpath)) {
        std::error_code ec;
        std::filesystem::remove(tmp, ec);
        Log::Error("[error] CombimeWAVTracks: cannot write " + outpath);
        return false;
    }
    return true;
}

}  // namespace zimbrel
