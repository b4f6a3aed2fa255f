/*
 * Makes a finished recording in up to three file-to-file steps: raw PCM take to WAV, two WAV
 * tracks to one mix, mix to MP3. Run chains them, and because a step reads the file the previous
 * one wrote, their order is fixed and the first failure ends the run. The steps share nothing but
 * the paths, weight and leads held in the struct, which the const methods leave unchanged. A
 * failure is logged where it occurs and travels up as a plain false.
 */
#include "screens/recording/RecordingMix.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include "device/wav/SavWav.h"
#include "device/wav/TrickInfo.h"
#include "platform/audio/Mp3Encoder.h"
#include "platform/audio/WavFileReader.h"
#include "platform/core/FileUtil.h"
#include "platform/core/Log.h"

namespace zimbrel {

namespace fs = std::filesystem;

// Both filesystem calls report into the same error code, and the copy resets it. A failure to
// create the folder therefore counts only if it makes the copy fail too.
bool RecordingMix::CopyOver(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::create_directories(fs::path(to).parent_path(), ec);
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) Log::Error("[error] Recording: cannot copy " + from + " to " + to + ": " + ec.message());
    return !ec;
}

bool RecordingMix::TakeToWav(const std::string& take, const std::string& copy, const std::string& wav) {
    if (!CopyOver(take, copy)) return false;
    std::error_code ec;
    const auto length = fs::file_size(copy, ec);
    std::ifstream in(copy, std::ios::binary);
    // A failed size query gives an empty temporary path, so the check below stops before a header
    // is built from a bad length.
    const fs::path tmp = ec ? fs::path() : CreateTempBeside(wav);
    if (!in || tmp.empty()) {
        Log::Error("[error] Recording: cannot convert the take to " + wav);
        return false;
    }
    bool ok;
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        ok = out && SavWav::ChangeWavAddHeader(in, out, int64_t(length), 44100, 2, true);
        // Buffered bytes may reach the disk only at the close, so the stream is tested again
        // afterwards; a full disk can show up here first. The close also has to come before the
        // rename.
        out.close();
        ok = ok && !out.fail();
    }
    if (ok) fs::rename(tmp, wav, ec);
    if (!ok || ec) {
        // This call overwrites the rename's error code, which has already been judged by then.
        fs::remove(tmp, ec);
        Log::Error("[error] Recording: cannot write " + wav);
        return false;
    }
    return true;
}

bool RecordingMix::Mix() const {
    // The mixer reads every stream as 16-bit stereo frames under track 0's
    // header, and the take is 16-bit stereo at 44100 Hz: any other
    // accompaniment would be mixed as the wrong frames or at the wrong speed.
    WavFileReader check;
    std::string why;
    if (!check.Open(accompaniment, &why)) {
        Log::Error("[error] Recording: the accompaniment cannot be read: " + accompaniment + " " + why);
        return false;
    }
    if (!check.isPcm16Wav() || check.channels() != 2 || check.rate() != 44100) {
        Log::Error("[error] Recording: the accompaniment is " + std::to_string(check.channels()) + " channels at " +
                   std::to_string(check.rate()) + " Hz" + (check.isPcm16Wav() ? "" : ", not 16-bit PCM") +
                   "; only 16-bit stereo at 44100 Hz mixes with the take");
        return false;
    }
    check.Close();
    std::ifstream bgm(accompaniment, std::ios::binary);
    std::ifstream rec(take, std::ios::binary);
    if (!bgm || !rec) {
        Log::Error("[error] Recording: cannot open " + (bgm ? take : accompaniment));
        return false;
    }
    // A frame is 4 bytes, so both tracks are read from whole frames.
    std::vector<TrickInfo> tracks{
        TrickInfo(&bgm, w, 0.3f, 4 * LeadFrames(bgmPosAdd)),
        TrickInfo(&rec, 1 - w, 0.7f, 4 * LeadFrames(recordPosAdd)),
    };
    // The tracks point at the two local streams, so those must live until this call returns. The
    // weights add up to 1: w = 0.2 leaves 0.8 for the take. A lead of 0.25 skips 22050 frames,
    // which is 88200 bytes or half a second.
    return SavWav::CombimeWAVTracks(true, mixed, tracks, nullptr);
}

bool RecordingMix::Encode() const {
    WavFileReader reader;
    std::string why;
    if (!reader.Open(mixed, &why)) {
        Log::Error("[error] Recording: cannot read the mix " + mixed + ": " + why);
        return false;
    }
    Mp3Encoder encoder;
    if (!encoder.Open(recording, reader.rate(), reader.channels(), &why)) {
        Log::Error("[error] Recording: cannot encode " + recording + ": " + why);
        return false;
    }
    constexpr int64_t kBlock = 4096;
    // Sized in samples while the reads count frames: 4096 stereo frames need 8192 values. Working
    // in blocks keeps memory use independent of the song's length.
    std::vector<int16_t> block(size_t(kBlock) * size_t(reader.channels()));
    for (;;) {
        const int64_t n = reader.Read(block.data(), kBlock);
        // Negative means a read error and zero the end of the mix. Treating both as the end would
        // complete a shortened MP3 as if it were whole.
        if (n < 0) {
            Log::Error("[error] Recording: cannot read the mix " + mixed);
            return false;  // the encoder drops its unfinished file
        }
        if (n == 0) break;
        if (!encoder.Encode(block.data(), size_t(n))) {
            Log::Error("[error] Recording: the encoder failed on " + recording);
            return false;
        }
    }
    if (!encoder.Finish(&why)) {
        Log::Error("[error] Recording: cannot complete " + recording + ": " + why);
        return false;
    }
    return true;
}

// An empty takePcm means the take WAV is used as it already stands.
bool RecordingMix::Run() const {
    if (!takePcm.empty() && !TakeToWav(takePcm, takeCopy, take)) return false;
    return Mix() && Encode();
}

}  // namespace zimbrel
