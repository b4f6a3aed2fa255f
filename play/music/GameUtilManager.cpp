/*
 * Turns one beat of a chart into the numbers the audio analyser checks a strum against, and arms a
 * check for a single chord. GetBeatValidateData builds a fret slot for each string from the beat's
 * stroke and notes, converts the slots to frequencies, and counts how many of the chord's three
 * tones they contain. SetChordCheck runs that calculation on a copy of the beat, then hands the
 * result to the analyser and the light items to the fretboard, both reached through PlayDevices.
 * No state is kept between calls.
 */
#include "play/music/GameUtilManager.h"

#include <cmath>

#include "platform/core/Log.h"
#include "play/music/ChordMaths.h"
#include "play/music/FreqUtil.h"
#include "play/music/PlayDevices.h"

namespace zimbrel {

bool GameUtilManager::IsSingleNoteName(const std::string& c) {
    return c == "1st" || c == "2nd" || c == "3rd" || c == "4th" || c == "5th" || c == "6th";
}

int32_t GameUtilManager::GetBeatValidateData(const Ref<beat>& beatInfo, std::vector<float>& validFreqArray,
                                             std::vector<float>& validChordFreqs,
                                             std::vector<std::string>& noteInfos, int32_t capo, bool isUk) {
    if (!beatInfo) {
        Log::Error("[error] GetBeatValidateData: no beat");
        return 0;
    }
    return GetBeatValidateData(*beatInfo, validFreqArray, validChordFreqs, noteInfos, capo, isUk);
}

int32_t GameUtilManager::GetBeatValidateData(const beat& beatInfo, std::vector<float>& validFreqArray,
                                             std::vector<float>& validChordFreqs,
                                             std::vector<std::string>& noteInfos, int32_t capo, bool isUk) {
    if (!beatInfo.chord) {
        Log::Error("[error] GetBeatValidateData: beat " + std::to_string(beatInfo.index) + " has no chord");
        return 0;
    }
    const int32_t strings = FreqUtil::StringCount(isUk);
    chordmaths::Fingering slots;
    // -1 marks a string that is not played; the loop below skips it, while fret 0 still yields a
    // frequency.
    slots.fill(-1);
    if (beatInfo.stroke && beatInfo.stroke->strokSpecial && !beatInfo.stroke->strokSpecial->empty())
        chordmaths::ApplyStrum(*beatInfo.stroke->strokSpecial, strings, slots);
    if (beatInfo.note && beatInfo.note->noteInfo)
        chordmaths::ApplyNotes(*beatInfo.note->noteInfo, strings, slots, noteInfos);

    // The frequencies are gathered locally first, because the output arrays may already hold other
    // beats and the tone count at the end must see just this one.
    std::vector<float> freqs;
    for (int32_t s = 1; s <= strings; ++s) {
        int32_t fret = slots[size_t(s - 1)];
        if (fret == -1) continue;
        freqs.push_back(std::trunc(FreqUtil::getFreqWith(capo, fret, s, isUk)));
    }
    validFreqArray.insert(validFreqArray.end(), freqs.begin(), freqs.end());

    const std::string name = beatInfo.chord->chordType.value_or("");
    auto offsets = chordmaths::ChordToneOffsets(name, isUk);
    const float lowest = FreqUtil::getLowestFreq(isUk);
    std::array<float, 3> tones{};
    for (size_t i = 0; i < 3; ++i) {
        // Steps are multiplied in by exponent: offset 0 with capo 0 gives the lowest frequency
        // itself, offset 4 with capo 2 raises the ratio to the 6th power. The sum is made in 64
        // bits so that it cannot overflow. Unlike the string frequencies, these are not truncated.
        tones[i] = lowest * std::pow(FreqUtil::base_quotiety, float(int64_t(offsets[i]) + int64_t(capo)));
        validChordFreqs.push_back(tones[i]);
    }
    return chordmaths::CountMatchedTones(freqs, tones);
}

void GameUtilManager::SetChordCheck(const Ref<beat>& beatinfo, int32_t beatindex) {
    if (!beatinfo) {
        Log::Error("[error] Uk Not Implement This");
        return;
    }
    beat copy = *beatinfo;  // the caller's beat keeps its length
    copy.length = 2;
    // The chord is tested before its name is read. A chord record without a name passes, since the
    // empty string is not a single-note name.
    if (!copy.chord || IsSingleNoteName(copy.chord->chordType.value_or(""))) {
        Log::Error("[error] Uk Not Implement This");
        return;
    }
    std::vector<float> freqs, chordFreqs;
    std::vector<std::string> items;
    int32_t matched = GetBeatValidateData(copy, freqs, chordFreqs, items, 0, true);
    // The play subsystem's one seam: the root's facades, or a bound fake.
    IPlayAnalyser& analyser = PlayDevices::Analyser();
    // The old window is closed before the new one opens, and the frequencies follow once it is
    // open.
    analyser.PSetInValidating(false, 0, 0, 0);
    analyser.PSetInValidating(true, 0, copy.length, 0);
    analyser.PSetFreqValidInfo(beatindex, freqs, int32_t(freqs.size()), chordFreqs, int32_t(chordFreqs.size()), matched,
                               0);
    PlayDevices::Fretboard().SendLeftData(items, true);
}

}  // namespace zimbrel
