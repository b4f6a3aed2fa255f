// The strum trainer's song stage: the lesson's chart in the bases' timeline
// with one lead-in measure, its strips scrolling under the red line against
// the backing track, every beat judged, then the level result.
#include <algorithm>

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"
#include "platform/tween/Tweens.h"
#include "play/base/PlayDevices.h"
#include "play/base/PlayScreenKit.h"
#include "play/strum/ModuleGameStrike.h"
#include "shell/content/ContentJson.h"
#include "shell/modules/ModuleDataGameStrikeUk.h"
#include "shell/resources/ResourceManager.h"
#include "shell/root/Zimbrel.h"
#include "shell/ui/UINodeManager.h"

namespace zimbrel {
namespace {

ResourceManager* Resources() {
    auto* root = Zimbrel::GETINSTANCE;
    return root ? root->resourcemanager : nullptr;
}

bool Loaded(const ResHandlePtr& h) {
    return h && (h->HandleState == EResHandleState::Success || h->HandleState == EResHandleState::Cache);
}

}  // namespace

void ModuleGameStrike::OnClickGameStart() {
    if (auto* energy = play::NodeAs<UISprite>(*this, "Energy")) energy->SetFillAmount(0);
    if (GameObject* tip = play::FindNode(*this, "flashTip")) {
        Tweens::Kill(tip);
        Vec3 p = tip->transform().localPosition;
        p.x = kFlashFromX;
        tip->transform().localPosition = p;
        Tweens::LocalMoveX(tip, kFlashToX, 1);
    }
    play::ShowNode(*this, "BgE", false);
    play::ShowNode(*this, "RedLineChord", false);

    currentState = EGameStrikeState::eGameStart;
    // No practice clock runs into the song stage: the song step runs the
    // chart clock only once the song has started.
    isPlaying = false;
    // The pattern is the record's kept list: emptied, it is built anew when
    // the lesson is opened again.
    if (auto* record = dynamic_cast<ModuleDataGameStrikeUk*>(restartUIData.get())) record->beats().clear();
    beatsArray.clear();
    strikeBeats.clear();
    allBasicSpriteMap.clear();
    allTextMap.clear();
    allMeasureRef.clear();
    lastBeatIndex = lastMeasureIndex = -1;
    ResetStrikePos();
    ReleaseAllStrokes();
    play::ShowNode(*this, "btnGameStart", false);

    RunLater(
        [this] {
            play::ShowNode(*this, "RedLine", true);
            play::ShowNode(*this, "FlashTips", false);
            // The load runs in the scheduler's next step, outside the count's
            // task: a failed load leaves the screen, which ends that task.
            StartTimer3([this] { RunLater([this] { LoadSong(); }, 0); }, [this] { OnSongCountFinished(); });
        },
        1.0f);
}

void ModuleGameStrike::LoadSong() {
    chartLoaded_ = musicLoaded_ = songCountDone_ = false;
    const std::string gtp = GetGtpName();
    if (gtp.empty()) return FailLoad("[error] ModuleGameStrike: the lesson names no song chart");
    auto* res = Resources();
    if (!res) return FailLoad("[error] ModuleGameStrike: no resource manager to load the song with");
    Weak<ModuleGameStrike> self(this);
    const uint32_t gen = openGeneration_;
    const bool asked = res->LoadRes(gtp, EResType::Cource, [self, gen, gtp](const ResHandlePtr& h) {
        auto* s = self.get();
        if (!s || s->openGeneration_ != gen) return;
        if (!Loaded(h)) return s->FailLoad("[error] ModuleGameStrike: the song chart did not load: " + gtp);
        auto chart = ParseChart(h->ResConfigData);
        if (!chart) return s->FailLoad("[error] ModuleGameStrike: the song chart is not a chart record: " + gtp);
        if (!s->Init(chart)) return s->FailLoad("[error] ModuleGameStrike: the song chart was refused: " + gtp);
        s->chartLoaded_ = true;
        const std::string bgm = s->GetBgmName();
        auto* r = Resources();
        const bool music = r && r->LoadRes(bgm, EResType::WavBGM, [self, gen, bgm](const ResHandlePtr& m) {
            auto* t = self.get();
            if (!t || t->openGeneration_ != gen) return;
            auto clip = Loaded(m) ? m->Ref.Get<AudioClip>() : nullptr;
            if (!clip) return t->FailLoad("[error] ModuleGameStrike: the backing track did not load: " + bgm);
            Log::Info("LoadMusic->" + std::to_string(clip->length()));
            t->musicLoaded_ = true;
            // A count that ended before the track had loaded starts the song now.
            if (t->songCountDone_) t->StartSong();
        });
        if (!music) return s->FailLoad("[error] ModuleGameStrike: the backing track was not requested: " + bgm);
        s->CreateMeasurePre(1);
        s->SendFirstChord();
        if (s->songCountDone_ && s->songLoaded()) s->StartSong();
    });
    if (!asked) FailLoad("[error] ModuleGameStrike: the song chart was not requested: " + gtp);
}

void ModuleGameStrike::OnSongCountFinished() {
    songCountDone_ = true;
    // Mended: the song starts only once its chart and backing track are in.
    if (songLoaded()) StartSong();
    else Log::Info("ModuleGameStrike: the song waits for its chart and backing track");
}

void ModuleGameStrike::StartSong() {
    if (!songCountDone_ || !songLoaded() || loadFailed()) return;
    songCountDone_ = false;  // once per count
    const float T = OneMeasureTime();
    isPlaying = true;
    passCount = 0;  // the song's passes only
    moveSpeed = T > 0 ? float(beatsPerMeasure * kBeatWidth) / T : 0;
    RunLater(
        [this] {
            PlayMusic();
            PlayDevices::Analyser().PSetMusicStartTime(0, 0);
        },
        std::max(0.0f, LeadInWait(T)));
}

void ModuleGameStrike::CreateMeasurePre(int32_t measureIndex) {
    PlaceMeasurePair(measureIndex, measuresArray, float(redlinePosX), float(redlinePosY),
                     float(beatsPerMeasure * kBeatWidth), [this](ComUkMeasure& strip, const Ref<measureData>& m) {
                         allTextMap.clear();
                         auto& arrows = allBasicSpriteMapGame[m->index];
                         auto& items = allMeasureRefMapGame[m->index];
                         const std::vector<Ref<beat>> none;
                         strip.SetStrike(m->beats ? *m->beats : none, arrows, allTextMap, items, false);
                         for (auto& [k, label] : allTextMap)
                             if (label) label->gameObject()->SetActive(false);
                     });
}

void ModuleGameStrike::GameStartStep(float dt) {
    if (isPlaying) {
        OnUpdate(dt);
        if (GameObject* panel = play::FindNode(*this, "PanelGameFall")) {
            Vec3 p = panel->transform().localPosition;
            p.x -= moveSpeed * dt;
            panel->transform().localPosition = p;
        }
        if (currentMeasureIndex != lastMeasureIndex) {
            lastMeasureIndex = currentMeasureIndex;
            allBasicSpriteMap.clear();
            allTextMap.clear();
            if (currentMeasureIndex > 0) CreateMeasurePre(currentMeasureIndex);
            for (auto& [k, ref] : allMeasureRef)
                if (RefDicObj* item = ref.get())
                    if (auto* bg = item->GetUINode<UISprite>("StateBg")) bg->gameObject()->SetActive(true);
        }
        if (currentBeatIndex != lastBeatIndex) {
            lastBeatIndex = currentBeatIndex;
            if (currentBeatIndex >= 1) SetMoonFace("gaming");
            SetValidating(true, true);
        }
        TakeBeatHits();
    }
    if (isGameEnd && !gameEndAni) GameEndAnimation();
}

void ModuleGameStrike::GameEndAnimation() {
    gameEndAni = true;
    play::ShowNode(*this, "RedLine", false);
    ShowFlash("flashTextC", 1);
    auto* root = Zimbrel::GETINSTANCE;
    if (root && root->uinodemanager) root->uinodemanager->DisableTouch(2);
    // A step of this opening: leaving before it runs opens no result.
    RunLater([this] { OnGameEnd(); }, 2.0f);
}

}  // namespace zimbrel
