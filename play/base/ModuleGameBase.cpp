/*
 * Takes a play screen from loading its data to judging what is played. Chart, analyser
 * configuration and backing track load one after another, each callback starting the next step,
 * and the last one calls InitComponents and then InitModel. During play SetValidating opens a
 * timed window for the current beat, the analyser answers through OnValidCallBack, and accepted
 * results pass through updateScore into a queue that TakeBeatHits empties. Deferred work carries
 * the value runGeneration_ had when it was asked for and does nothing once a newer opening has
 * raised it. StartValidate hands over currentSdata, so it belongs after the load chain.
 */
#include "play/base/ModuleGameBase.h"

#include <algorithm>
#include <cmath>

#include "device/audio/AudioManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"
#include "platform/json/JsonWriter.h"
#include "platform/ui/Localization.h"
#include "play/music/PlayDevices.h"
#include "play/music/FreqUtil.h"
#include "play/music/GameUtilManager.h"
#include "shell/content/ContentJson.h"
#include "shell/content/LightItem.h"
#include "shell/core/ZTimer.h"
#include "shell/modules/ModuleManager.h"
#include "shell/prompt/PromptManager.h"
#include "shell/resources/ResourceManager.h"
#include "shell/root/Zimbrel.h"

namespace zimbrel {
namespace {

// Null while there is no root object, so callers check the result; Audio below works the same way.
ResourceManager* Resources() {
    auto* root = Zimbrel::GETINSTANCE;
    return root ? root->resourcemanager : nullptr;
}

AudioManager* Audio() {
    auto* root = Zimbrel::GETINSTANCE;
    return root ? root->audiomanager : nullptr;
}

bool Loaded(const ResHandlePtr& h) {
    // A resource served from the cache counts as loaded, just like a fresh one.
    return h && (h->HandleState == EResHandleState::Success || h->HandleState == EResHandleState::Cache);
}

// The pieces of a light item "s:f" split on ':' with empty pieces dropped.
std::vector<std::string> SplitColon(const std::string& item) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= item.size()) {
        size_t c = item.find(':', start);
        // Treating the end of the text as a last colon lets the loop also take the final piece.
        // For "3:5" it takes "3", then "5" with c = 3, and start becomes 4, past the size, which
        // ends the loop.
        if (c == std::string::npos) c = item.size();
        if (c > start) out.push_back(item.substr(start, c - start));
        start = c + 1;
    }
    return out;
}

// Light items of a chord shape: every string, string 1 first, "s:f" with the
// pressed fret (0 for an open or unpressed string).
std::string ShapeItems(const chorddata& c, int32_t strings) {
    std::string out;
    if (!c.defaultStrings) return out;
    for (int32_t s = 1; s <= strings && s <= int32_t(c.defaultStrings->size()); ++s) {
        // Strings are numbered from 1 and the list from 0. Frets {0, 3, -1} become
        // "1:0@|@2:3@|@3:0@|@": negative values count as open, and a separator follows the last
        // item too.
        int32_t f = (*c.defaultStrings)[size_t(s - 1)];
        out += std::to_string(s) + ":" + std::to_string(f > 0 ? f : 0) + "@|@";
    }
    return out;
}

}  // namespace

// --- load chain ---

void ModuleGameBase::BeginOpening() {
    // A chain still under way for an earlier opening is dropped.
    ++runGeneration_;
    // Lets the new opening show its own failure prompt.
    loadFailed_ = false;
}

void ModuleGameBase::InitConfig() {
    BeginOpening();
    LoadGTP();
}

// Every failure is logged, but only the first of an opening reaches the player. The prompt hook
// comes first if set, then the prompt window; with neither, the screen goes back by itself.
void ModuleGameBase::FailLoad(const std::string& line) {
    Log::Error(line);
    if (loadFailed_) return;  // one prompt per opening
    loadFailed_ = true;
    Weak<ModuleGameBase> self(this);
    auto goBack = [self] {
        auto* root = Zimbrel::GETINSTANCE;
        // The player may answer the prompt after the screen has gone; going back then would leave
        // some other screen.
        if (!self.get()) return;
        if (root && root->modulemanager) root->modulemanager->GoBack();
        else Log::Error("[error] play: no module manager to go back with");
    };
    const std::string title = Localization::Get(kLoadFailedTitleKey), text = Localization::Get(kLoadFailedTextKey);
    auto* root = Zimbrel::GETINSTANCE;
    if (showLoadFailedPrompt) {
        showLoadFailedPrompt(title, text, goBack);
    } else if (root && root->promptmanager && root->promptmanager->promptUI.get()) {
        root->promptmanager->ShowPrompt(EAlterType::oneButton, title, text, goBack, nullptr);
    } else {
        Log::Error("[error] play: no prompt window; the screen goes back");
        // Not from inside the opening of this screen: at the next update.
        ZTimer::Instance()->RunOnMainThread(goBack, 0);
    }
}

// First link of the chain. An empty name is no failure: the step is skipped and the next one runs.
void ModuleGameBase::LoadGTP() {
    const std::string name = GetGtpName();
    if (name.empty()) {
        Log::Warning("No LoadGTP->");
        LoadSdata();
        return;
    }
    auto* res = Resources();
    if (!res) return FailLoad("[error] LoadGTP: no resource manager");
    Weak<ModuleGameBase> self(this);
    const uint32_t gen = runGeneration_;
    bool asked = res->LoadRes(name, EResType::Cource, [self, gen, name](const ResHandlePtr& h) {
        auto* s = self.get();
        // The answer may come after the screen was destroyed or opened again. Without the
        // generation check an old chart could be put into the new opening.
        if (!s || s->runGeneration_ != gen) return;
        if (!Loaded(h)) return s->FailLoad("[error] LoadGTP: the chart did not load: " + name);
        auto chart = ParseChart(h->ResConfigData);
        if (!chart) return s->FailLoad("[error] LoadGTP: the chart is not a chart record: " + name);
        // Init runs before the next step, so GetSdataName and GetBgmName are asked only once the
        // chart is in place. A refused chart stops the chain.
        if (!s->Init(chart)) return s->FailLoad("[error] LoadGTP: the chart was refused: " + name);
        s->LoadSdata();
    });
    if (!asked) FailLoad("[error] LoadGTP: the chart was not requested: " + name);
}

void ModuleGameBase::LoadSdata() {
    const std::string name = GetSdataName();
    if (name.empty()) {
        Log::Warning("No LoadSdata->");
        // Without this the configuration of an earlier opening would remain and be passed to the
        // analyser.
        currentSdata.clear();
        LoadMusic();
        return;
    }
    auto* res = Resources();
    if (!res) return FailLoad("[error] LoadSdata: no resource manager");
    Weak<ModuleGameBase> self(this);
    const uint32_t gen = runGeneration_;
    bool asked = res->LoadRes(name, EResType::Sdata, [self, gen, name](const ResHandlePtr& h) {
        auto* s = self.get();
        if (!s || s->runGeneration_ != gen) return;
        if (!Loaded(h)) return s->FailLoad("[error] LoadSdata: the analyser configuration did not load: " + name);
        s->currentSdata = h->ResConfigData;
        s->LoadMusic();
    });
    if (!asked) FailLoad("[error] LoadSdata: the analyser configuration was not requested: " + name);
}

// Last link of the chain, and the one that starts the screen, with or without a track. The clip is
// only checked here; PlayMusic later asks for it by name.
void ModuleGameBase::LoadMusic() {
    const std::string name = GetBgmName();
    if (name.empty()) {
        Log::Warning("No Music->");
        InitComponents();
        InitModel();
        return;
    }
    auto* res = Resources();
    if (!res) return FailLoad("[error] LoadMusic: no resource manager");
    Weak<ModuleGameBase> self(this);
    const uint32_t gen = runGeneration_;
    bool asked = res->LoadRes(name, EResType::WavBGM, [self, gen, name](const ResHandlePtr& h) {
        auto* s = self.get();
        if (!s || s->runGeneration_ != gen) return;
        // A finished load is not enough: the resource must really hold an audio clip.
        auto clip = Loaded(h) ? h->Ref.Get<AudioClip>() : nullptr;
        if (!clip) return s->FailLoad("[error] LoadMusic: the backing track did not load: " + name);
        Log::Info("LoadMusic->" + std::to_string(clip->length()));
        s->InitComponents();
        s->InitModel();
    });
    if (!asked) FailLoad("[error] LoadMusic: the backing track was not requested: " + name);
}

// --- backing track ---

void ModuleGameBase::PlayMusic() {
    const std::string name = GetBgmName();
    if (name.empty()) return;
    if (auto* a = Audio()) a->PlayBGM(name, IsPCMConvert(), 1, 1.0f);
}

void ModuleGameBase::PauseMusic() {
    if (auto* a = Audio()) a->PauseBGM(-1);
}

void ModuleGameBase::StopMusic() {
    if (auto* a = Audio()) a->StopBGM();
}

void ModuleGameBase::ResumeMusic() {
    if (auto* a = Audio()) a->ResumeBGM();
}

void ModuleGameBase::UnloadBgm() {
    if (auto* res = Resources()) {
        res->UnLoadUnUsed(EResType::BGM);
        res->UnLoadUnUsed(EResType::WavBGM);
    }
}

// --- analyser receiver ---

void ModuleGameBase::StartValidate() {
    auto& an = PlayDevices::Analyser();
    an.PStartValidateManager(JQZimbrelAudio::kiv_gameSampleRate, JQZimbrelAudio::kiv_gameDataLength,
                             ANALYTIC_TYPE_ROUGH, currentSdata);
    Weak<ModuleGameBase> self(this);
    an.PSetCallBack([self](const ResultInfo& r) {
        if (auto* s = self.get()) s->OnValidCallBack(r);
    });
}

void ModuleGameBase::StopValidate() {
    auto& an = PlayDevices::Analyser();
    // The callback is removed before the manager stops, so that stopping does not send results to
    // this screen.
    an.PSetCallBack(nullptr);
    an.PStopValidateManager();
}

// --- judging ---

bool ModuleGameBase::IsNoteBeat(const beat& b) {
    // A chord entry whose type is merely a note name is judged as a single note. A missing type is
    // looked up as an empty name.
    return !b.chord || GameUtilManager::IsSingleNoteName(b.chord->chordType.value_or(""));
}

// Runs the action on the main thread after the delay, provided the screen still lives and has not
// been opened again. Because of that check the actions below may capture a plain this.
void ModuleGameBase::Post(std::function<void()> action, float delay) {
    Weak<ModuleGameBase> self(this);
    const uint32_t gen = runGeneration_;
    ZTimer::Instance()->RunOnMainThread(
        [self, gen, action = std::move(action)] {
            auto* s = self.get();
            if (s && s->runGeneration_ == gen) action();
        },
        delay);
}

void ModuleGameBase::SetValidating(bool uk, bool validating) {
    if (currentBeatIndex >= 0 && currentBeatIndex < int32_t(beatsArray.size()))
        SetValidatingData(beatsArray[size_t(currentBeatIndex)], uk, validating);
}

// The notes come from beatInfo, but length, window and index come from the current beat, so
// currentBeatIndex must be set first. With validating false no window opens, yet the fretboard
// still gets the notes and the cue for the next beat is still timed.
void ModuleGameBase::SetValidatingData(const Ref<beat>& beatInfo, bool uk, bool validating) {
    if (!beatInfo || currentBeatIndex < 0 || currentBeatIndex >= int32_t(beatsArray.size())) return;
    auto& analyser = PlayDevices::Analyser();
    auto& board = PlayDevices::Fretboard();
    const int32_t cur = currentBeatIndex;
    const float length = beatsLengthMap[cur];
    if (IsNoteBeat(*beatInfo)) {
        if (!beatInfo->note || beatInfo->note->noteInfo.value_or("").empty()) return;
        const std::vector<std::string> items = SplitLightText(*beatInfo->note->noteInfo);
        const int32_t capo = modeldata ? modeldata->capo : 0;
        std::vector<float> freqs;
        for (const auto& item : items) {
            auto parts = SplitColon(item);
            int32_t w = 0, f = 0;
            // Malformed items and strings outside the instrument's range are left out of the
            // frequencies only; the fretboard receives the item list as it was split.
            if (parts.size() != 2 || !ParseWholeNumber(parts[0], w) || !ParseWholeNumber(parts[1], f)) continue;
            if (w < 1 || w > FreqUtil::StringCount(isUk())) continue;
            // Fractions are dropped, not rounded: 196.9 becomes 196.
            freqs.push_back(std::trunc(FreqUtil::getFreqWith(capo, f, w, isUk())));
        }
        const int32_t n = int32_t(freqs.size());
        SetValidingWindowEnd(validating);
        // A note beat has no separate tones, so the one list fills both places and the match count
        // is its full length.
        if (validating) analyser.PSetFreqValidInfo(cur, freqs, n, freqs, n, n, 0);
        board.SendRightData(items, length, uk, 0);
        return;
    }
    // A chord beat. Without a note the chord's own shape gives the strings.
    Ref<beat> data = beatInfo;
    if (!beatInfo->note || beatInfo->note->noteInfo.value_or("").empty()) {
        // The chart's beat is shared, so the shape is written into a clone with a note record of
        // its own. Writing it into the original would make the beat look as if the chart had
        // supplied a note.
        data = beatInfo->GetClone();
        data->note = std::make_shared<notedata>();
        data->note->noteInfo = ShapeItems(*beatInfo->chord, FreqUtil::StringCount(true));
    }
    std::vector<float> freqs, tones;
    std::vector<std::string> items;
    const int32_t matched = GameUtilManager::GetBeatValidateData(data, freqs, tones, items, 0, true);
    if (!validating) {
        SetValidingWindowEnd(false);
    } else {
        analyser.PSetFreqValidInfo(cur, freqs, int32_t(freqs.size()), tones, int32_t(tones.size()), matched, 0);
        SetValidingWindowEnd(true);
        analyser.PSetFreqValidInfo(cur, freqs, int32_t(freqs.size()), tones, int32_t(tones.size()), matched, 0);
    }
    board.SendRightData(items, length, uk, 0);
}

// Works out two delays in seconds from the beat's start: how long the analyser listens, and when
// the next beat's cue is shown. The window is a share of the beat's length; for beats of at least
// T it is raised to T if shorter, and the cap at maxBeatLength is applied last, so it wins.
ModuleGameBase::WindowTimes ModuleGameBase::ComputeWindow(float a, float toNext, float unit, float maxBeatLength) {
    const float T = 2 * JQZimbrelAudio::kiv_good_offect;
    float c = 0;
    if (a < T) {
        c = a * JQZimbrelAudio::kiv_window_min_factor;
    } else {
        c = a * JQZimbrelAudio::kiv_window_good_factor;
        if (c < T) c = T;
        if (c > maxBeatLength) c = maxBeatLength;
    }
    // Half the gap to the next beat, at most half a unit but at least half of this beat. With a =
    // 0.5, toNext = 2 and unit = 0.6, g goes from 1 to 0.3 and stays there, as a / 2 is 0.25. With
    // a = 1 it would rise to 0.5.
    float g = toNext / 2;
    if (g > unit / 2) g = unit / 2;
    if (g < a / 2) g = a / 2;
    // The cue never comes before the window has ended.
    return {c, std::max(c, g)};
}

void ModuleGameBase::SetValidingWindowEnd(bool valadating) {
    const int32_t count = int32_t(beatsArray.size());
    if (currentBeatIndex < 0 || currentBeatIndex >= count) return;
    const int32_t cur = currentBeatIndex;
    const float unit = OneBpmTime();
    // Beat lengths are counted in units: a length of 2 at 0.5 s per unit gives 1 s.
    const float a = beatsArray[size_t(cur)]->length * unit;
    // The last beat stands in for its own successor, which makes the gap 0 and the cue depend on
    // the beat's own length.
    const int32_t k = cur + 1 < count ? cur + 1 : cur;
    const WindowTimes t = ComputeWindow(a, beatsStartTimeMap[k] - beatsStartTimeMap[cur], unit, MaxBeatLength());
    if (valadating) {
        isValiding = true;
        PlayDevices::Analyser().PSetInValidating(true, 0, t.window, 0);
        // Records whose window is open. The delayed close compares against it, and OnValidCallBack
        // uses it to hold back a miss while the beat can still be played.
        lastWindowOnIndex = cur;
        Post(
            [this, cur] {
                // A later window may already be open: only this beat's own
                // window is closed here.
                if (lastWindowOnIndex != cur) return;
                lastWindowOnIndex = -1;
                PlayDevices::Analyser().PSetInValidating(false, 0, 0, 0);
            },
            t.window);
    }
    nextValidWindowEndTime = t.cue;
    Ref<beat> next = beatsArray[size_t(k)];
    // Timed whether or not a window was opened, so the player sees the next fingering in either
    // case.
    Post([this, next, valadating] { OnValidWindowEnd(next, valadating); }, t.cue);
}

void ModuleGameBase::OnValidWindowEnd(Ref<beat> nextbeat, bool) {
    if (!nextbeat || !nextbeat->note || !nextbeat->note->noteInfo) return;
    PlayDevices::Fretboard().SendLeftData(SplitLightText(*nextbeat->note->noteInfo), isUk());
}

// Sorts the analyser's answers into passes, misses and a volume problem that is only logged.
// Scores and misses are posted to the main thread, while the index marks are updated at once, so a
// second answer can be refused before the first has been handled.
void ModuleGameBase::OnValidCallBack(const ResultInfo& result) {
    const int32_t index = result.index;
    if (result.validFlag) {
        // Refuses an answer that names no beat and carries no frequency, a repeat of the last
        // passed beat, and anything that comes while no beat awaits a pass.
        if ((index == -1 && result.freqInfo == 0) || index == lastPassIndex || !isValiding) return;
        lastPassIndex = index;
        isValiding = false;
        // Copied out because the result is only a reference and the posted action runs after this
        // call.
        const int32_t score = result.score;
        Post([this, index, score] { updateScore(index, score); }, 0);
        return;
    }
    if (result.error == 3) {
        // A miss is dropped if its beat is not after the last pass, still has its window open, or
        // lies before the last miss. With last pass 4, open window 6 and last miss 3, index 4 and
        // 6 are dropped and 5 goes through.
        if (index <= lastPassIndex || index == lastWindowOnIndex || index < lastMissIndex) return;
        lastMissIndex = index;
        if (result.errFreqSize > 0) {
            // The reported count is limited to what the list really holds, so the loop cannot read
            // past its end.
            const size_t n = std::min(size_t(result.errFreqSize), result.errFreq.size());
            auto freq = json::MakeArray();
            for (size_t i = 0; i < n; ++i) freq->emplace_back(result.errFreq[i]);
            auto entry = json::MakeObject();
            entry->set("index", json::Value(index));
            entry->set("freq", json::Value(freq));
            Post([this, entry] { gameMissData.push_back(entry); }, 0);
        }
        // Posted for misses without frequencies too; those leave no entry in gameMissData.
        Post([this, index] { OnValidMiss(index); }, 0);
        return;
    }
    if (result.error == 2) Log::Error(std::string("[error]Volume Problem, OnValidCallBack Result Error 2:") + "2");
}

void ModuleGameBase::updateScore(int32_t index, int32_t score) {
    auto it = std::find_if(validResultsArray.begin(), validResultsArray.end(),
                           [index](const validResult& v) { return v.index == index; });
    // Each beat is scored once: an index not in the list or already validated changes nothing.
    if (it == validResultsArray.end() || it->validated) return;
    it->validated = true;
    if (score <= 0) {
        Log::Info("early!");
        // A score of 0 or less means the beat was played early. It is recorded as 1 and goes to
        // OnValidEarly at once instead of into the hit queue.
        it->score = 1;
        OnValidEarly(index);
        return;
    }
    it->score = score;
    beatHitQueueList.push_back(index);
}

void ModuleGameBase::TakeBeatHits() {
    while (!beatHitQueueList.empty()) {
        const int32_t index = beatHitQueueList.front();
        // Taken off before OnValidPass runs, so a handler that adds hits or calls this method
        // again does not meet the same beat twice.
        beatHitQueueList.pop_front();
        OnValidPass(index);
    }
}

std::string ModuleGameBase::GetMissDataJson() const {
    auto arr = json::MakeArray();
    for (const auto& e : gameMissData)
        if (e) arr->push_back(json::Value(e));
    return json::Write(json::Value(arr));
}

}  // namespace zimbrel
