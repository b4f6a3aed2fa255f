/*
 * Runs the scrolling chord-chart screen from opening to close. LoadModule resets the run and reads
 * the record, InitComponents finds the nodes, and InitModel starts the count-down, which sets
 * isPlaying for the lead-in measure and then isGameStart with the music. From then on Update
 * scrolls the panel, lays strips and opens the judging of each beat, while verdicts arrive in
 * OnValidPass and OnValidMiss, which keep the combo, the fire and the effects. Once isGameEnd is
 * set, Update ends the level a single time. UnloadModule has to undo all of this, because the same
 * screen object can be opened again.
 */
#include "play/chart/ModuleGameUkFall.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "device/audio/AudioManager.h"
#include "platform/core/Log.h"
#include "platform/core/Narration.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Localization.h"
#include "platform/ui/Tweeners.h"
#include "platform/ui/UITemplate.h"
#include "play/base/PlayDevices.h"
#include "play/base/PlayScreenKit.h"
#include "play/base/PlayServer.h"
#include "play/music/PlaySprites.h"
#include "play/widgets/WidgetUtil.h"
#include "shell/config/UserDataUk.h"
#include "shell/content/LightItem.h"
#include "shell/core/Console.h"
#include "shell/core/Tool.h"
#include "shell/modules/ModuleManager.h"
#include "shell/modules/UIDataFactory.h"
#include "shell/prompt/PromptManager.h"
#include "shell/root/Zimbrel.h"

namespace zimbrel {
namespace {

AudioManager* Audio() {
    auto* root = Zimbrel::GETINSTANCE;
    return root ? root->audiomanager : nullptr;
}

// The Android build starts the track a little before the lead-in measure
// ends, the iPhone build less; elsewhere the lead-in is one full measure.
float LeadInTrim() {
    if (Zimbrel::ON_ANDROID) return 0.25f;
    if (Zimbrel::ON_IPHONE) return 0.1f;
    return 0.0f;
}

// Writes a JSON list of frequencies as whole numbers with spaces between, so [261.6, 440] gives
// "262 440". A null or non-list value gives an empty text, which OnValidMiss words as "nothing".
std::string Hz(const json::Value* freqs) {
    std::string out;
    if (!freqs || !freqs->isArray() || !freqs->asArray()) return out;
    for (const auto& f : *freqs->asArray()) {
        // An entry that is no number is written as 0 rather than dropped, so the text has as many
        // numbers as the list has entries.
        const double v = f.isFloat() ? double(f.asFloat()) : f.isInt() ? double(f.asInt()) : 0.0;
        char b[32];
        std::snprintf(b, sizeof b, "%.0f", v);
        out += (out.empty() ? "" : " ") + std::string(b);
    }
    return out;
}

}  // namespace

// --- set-up ---

void ModuleGameUkFall::LoadModule(UIDataPtr moduledata) {
    // Paired with HighFps in UnloadModule.
    Tool::LowFps();
    StopMusic();
    StopCountDown();
    SetModuleActive(true);
    // 600 is the width of one beat. InitComponents uses it for the scroll speed and
    // CreateMeasurePre for the strip width, so the three must change together.
    ComUkMeasure::SetWidth(600);
    restartUIData = moduledata;
    auto* record = dynamic_cast<ModuleDataUkGameFall*>(moduledata.get());
    if (!record) {
        Log::Error("[error] the chord-chart screen takes only a ModuleDataUkGameFall record");
    } else {
        formLib = record->fromLib;
        TakeRequirements(*record);
        videoPath = record->videoPath;
        shouldPlay = record->shouldPlay;
    }
    // These flags are cleared before InitConfig, because the load chain may reach OnClickStartBtn,
    // which sets analyserStarted_; clearing it later would make DidfinishTransition start the
    // analyser twice.
    analyserStarted_ = false;
    inLeadIn_ = false;
    gameEndWindow = false;
    bestCombo = 0;
    missCount = 0;
    InitConfig();
    // The start of the playing time that UnloadModule reports for a library song.
    UserDataUk::lastRecordTime = Time::realtimeSinceStartup();
}

void ModuleGameUkFall::DidfinishTransition() {
    play::ShowNode(*this, "MoonAni", true);
    if (videoPath && !videoPath->video.value_or("").empty() && shouldPlay)
        PlayServer::Server().PlayVideo(*videoPath->video, false, 45, nullptr, nullptr);
    auto& analyser = PlayDevices::Analyser();
    // Mended: when the load chain has already run the count-down's start, a
    // second start here would restart the analyser's stream mid count-down.
    if (!analyserStarted_)
        analyser.PStartValidateManager(JQZimbrelAudio::kiv_gameSampleRate, JQZimbrelAudio::kiv_gameDataLength,
                                       ANALYTIC_TYPE_ROUGH, currentSdata);
    // Asked after the analyser was started, here or by the count-down. Without a recorder the
    // learner gets the microphone prompt instead of the fretboard getting its message.
    if (analyser.PisValiateRecorderInited()) {
        PlayDevices::Fretboard().SendCustomData(2);
        return;
    }
    play::PromptMicrophone("chord chart");
}

void ModuleGameUkFall::InitComponents() {
    BGMTimePos = 0;
    LastBGMTimePos = 0;
    passCount = 0;
    isComboFire = false;
    // -1 matches no real index, so measure 0 and beat 0 already count as a change in Update.
    lastBeatIndex = -1;
    lastMeasureIndex = -1;
    currentChordIndex = -1;
    gameEndWindow = false;
    // Strips of an earlier opening go back to the pool.
    ReleaseAllStrokes();
    // Strips enter their marks here by beat index. Entries left from an earlier opening would make
    // a hit bounce marks on strips already given back.
    allBasicSpriteMap.clear();
    allPrepareSpriteMap.clear();

    const float measureTime = OneMeasureTime();
    // One beat's width passes per beat: 4 beats in a 2 s measure give 4 * 600 / 2 = 1200 units a
    // second. A measure time of 0 gives speed 0 instead of a division by zero.
    moveSpeed = measureTime > 0 ? float(beatsPerMeasure) * 600.0f / measureTime : 0.0f;
    play::ReadStringLines(*this, stringPosY);

    redLine.Reset(play::FindNode(*this, "RedLine"));
    panelGameFall.Reset(play::FindNode(*this, "PanelGameFall"));
    comMeasure.Reset(play::NodeAs<ComUkMeasure>(*this, "Com_Measure"));
    comChord.Reset(play::NodeAs<ComUkChordContanor>(*this, "Com_Chord"));
    comBeatHit.Reset(play::FindNode(*this, "Com_BeatHit"));
    comScoreHit.Reset(play::FindNode(*this, "Com_ScoreHit"));
    energy.Reset(play::NodeAs<UISprite>(*this, "Energy"));
    moonAnim.Reset(play::NodeAs<Animator>(*this, "Moon_Anim6"));
    moonMaterial = play::MoonMaterial(*this);
    timeCounter.Reset(play::NodeAs<UISprite>(*this, "TimeCounter"));
    btnPause.Reset(play::NodeAs<UIButton>(*this, "BtnPause"));
    if (auto* b = btnPause.get())
        EventDelegate::Set(b->onClick, EventDelegate([this] { OnClickPauseBtn(); }, this, "BtnPause"));
    widgets::Show(comChord.get(), false);

    const float unit = OneBpmTime();
    play::TimeBackgroundTweens(*this, unit);

    if (auto* t = timeCounter.get()) {
        t->spriteName = sprites::kCountDown[0];
        widgets::Show(t, false);
    }
    if (auto* r = redLine.get()) {
        // Cut to whole units; CreateMeasurePre places the strips from this point.
        redlinePosX = int32_t(r->transform().localPosition.x);
        redlinePosY = int32_t(r->transform().localPosition.y);
    }
    if (auto* e = energy.get()) e->SetFillAmount(0);
    // Update moves the panel left for the whole run, so each opening has to put it back at its
    // start.
    if (auto* p = panelGameFall.get()) p->transform().localPosition = {Zimbrel::ON_ANDROID ? -18.0f : -10.0f, 0, 0};

    lastPassIndex = -1;
    lastMissIndex = -1;
    lastWindowOnIndex = -1;
    scorePassCount = 0;
    if (moonMaterial) moonMaterial->SetColor("_Color", normalMoonColor);
    if (auto* lane = comChord.get()) lane->SetBmpTime(unit);
    gameMissData.clear();
    RefresCombo(0);
}

void ModuleGameUkFall::InitModel() {
    SetBackGround(false);
    // A static shared by the strips, set before the count-down started below lays the first of
    // them.
    ComUkMeasure::beatPerMeamusre = beatsPerMeasure;
    if (auto* r = redLine.get()) r->SetActive(false);
    SetMoonFace(EMoonFaceState::eStart);
    // The level starts by itself: the start button's handler is called directly, click sound
    // included.
    OnClickStartBtn();
    SendFirstChord();
}

void ModuleGameUkFall::OnClickStartBtn() {
    play::PlaySound("button1");
    if (auto* r = redLine.get()) r->SetActive(true);
    // An earlier count-down still running would start the music a second time.
    StopCountDown();
    // The analyser restarts just before the count-down: a capture file
    // starts with this start.
    auto& analyser = PlayDevices::Analyser();
    analyser.PStopValidateManager();
    StartValidate();
    analyserStarted_ = true;
    countDown_ = Tasks::Start(CounterDown(), gameObject());
}

// Waits half a second, shows each count-down sprite for one second, then scrolls one lead-in
// measure before the music starts. StopCountDown can end it at any of these waits.
Task ModuleGameUkFall::CounterDown() {
    passCount = 0;
    PlayDevices::Fretboard().SendCustomData(2);
    co_await WaitForSeconds(0.5);
    for (const char* n : sprites::kCountDown) {
        if (auto* t = timeCounter.get()) {
            t->spriteName = n;
            widgets::Show(t, true);
        }
        play::PlaySound("timer");
        co_await WaitForSeconds(1.0);
    }
    play::PlaySound("start");
    widgets::Show(timeCounter.get(), false);
    // Set a measure ahead of isGameStart, so the chart already scrolls towards the red line while
    // no music plays yet.
    isPlaying = true;
    inLeadIn_ = true;
    widgets::Show(comChord.get(), true);
    SendFirstChord();
    // Update lays strips only when a measure above 0 begins, so the opening ones must be laid
    // here.
    CreateMeasurePre(1);
    // With a 2 s measure this waits 1.75 s on Android, 1.9 s on iPhone and 2 s elsewhere. The
    // lower bound of 0 prevents a negative wait when the measure is shorter than the trim.
    co_await WaitForSeconds(std::max(0.0f, OneMeasureTime() - LeadInTrim()));
    inLeadIn_ = false;
    isGameStart = true;
    PlayMusic();
    PlayDevices::Analyser().PSetMusicStartTime(0, 0);
}

void ModuleGameUkFall::StopCountDown() {
    if (countDown_) Tasks::Stop(countDown_);
    countDown_ = 0;
}

// --- per frame ---

void ModuleGameUkFall::Update() {
    if (isPlaying) {
        const float dt = Time::deltaTime();
        AudioManager* audio = Audio();
        BGMTimePos = audio ? audio->GetBGMPos() : 0.0f;
        // Song time follows the track, so judging stays with what is heard: a position going from
        // 12.48 to 12.50 advances it by 0.02 s. While the position is 0, as in the lead-in, frame
        // time is used instead.
        OnUpdate(BGMTimePos != 0 ? BGMTimePos - LastBGMTimePos : dt);
        LastBGMTimePos = BGMTimePos;
        // The panel moves by frame time, so it scrolls evenly even if the track position advances
        // in steps.
        if (auto* p = panelGameFall.get()) p->transform().localPosition.x -= moveSpeed * dt;

        if (currentMeasureIndex != lastMeasureIndex) {
            lastMeasureIndex = currentMeasureIndex;
            // Measure 0 gets its pulses but no strips, as CounterDown has laid those.
            if (currentMeasureIndex > 0) {
                CreateMeasurePre(currentMeasureIndex);
                // The fire is kept one measure ahead, as OnValidPass lit the measure after the
                // current one.
                if (isComboFire) OpenFireOf(currentMeasureIndex + 1);
            }
            SchedulePulses();
        }
        // The size test keeps the lookups below inside beatsArray when the index runs past the
        // last beat.
        if (currentBeatIndex != lastBeatIndex && currentBeatIndex < int32_t(beatsArray.size())) {
            lastBeatIndex = currentBeatIndex;
            if (currentBeatIndex > 0) SetMoonFace(EMoonFaceState::eNormal);
            const int32_t next = currentBeatIndex + 1;
            // A chord is announced one beat early together with the time left: at 3.2 s, with the
            // next beat at 3.7 s, the lane gets 0.5 s.
            if (next < int32_t(beatsArray.size()) && beatsArray[size_t(next)]->chord) {
                if (auto* lane = comChord.get())
                    lane->ChangeChord(beatsArray[size_t(next)]->chord->chordType.value_or(""),
                                      beatsStartTimeMap[next] - elapsedTime, formLib);
                currentChordIndex = next;
            }
            auto prep = allPrepareSpriteMap.find(currentBeatIndex);
            if (prep != allPrepareSpriteMap.end()) widgets::Show(prep->second.get(), false);
            // The frame came this long after the beat began.
            SetValidating(true, true, elapsedTime - beatsStartTimeMap[currentBeatIndex]);
        }
        TakeBeatHits();
    }
    // Outside the isPlaying block, so the end is handled even when play has already stopped.
    // gameEndWindow lets it happen once, since isGameEnd stays set in later frames.
    if (isGameEnd && !gameEndWindow) {
        if (auto* r = redLine.get()) r->SetActive(false);
        const float fill = energy ? energy->fillAmount() : 0.0f;
        // The face follows the energy bar and not the level's requirements; a bar at exactly half
        // still shows the losing face.
        SetMoonFace(fill > 0.5f ? EMoonFaceState::eWin : EMoonFaceState::eLose);
        if (moonMaterial) moonMaterial->SetColor("_Color", darkMoonColor);
        gameEndWindow = true;
        // A library song ends in the result window too, in its song layout
        // (nothing stored, its Home button goes back to where the song came
        // from): going straight back would leave the learner no word of how
        // the take went, and the window's song layout would never be seen.
        OnGameEnd();
    }
}

void ModuleGameUkFall::SchedulePulses() {
    const float unit = OneBpmTime();
    for (int32_t k = 0; k < beatsPerMeasure; ++k) {
        // With 0.5 s beats and 4 to a measure the pulses come at 0, 0.5, 1 and 1.5 s. The node is
        // looked up when each pulse fires, not when it is posted.
        Post([this] { play::PulseCylinder(play::FindNode(*this, "CylinderTween")); }, float(k) * unit);
    }
}

// --- judged beats ---

std::string ModuleGameUkFall::BeatText(int32_t index) const {
    // A bad index or an empty entry gives "?", so narrating a verdict never reads outside the
    // list.
    if (index < 0 || index >= int32_t(beatsArray.size()) || !beatsArray[size_t(index)]) return "?";
    const beat& b = *beatsArray[size_t(index)];
    if (!IsNoteBeat(b)) return b.chord->chordType.value_or("");
    std::string items = b.note ? b.note->noteInfo.value_or("") : "";
    std::string out;
    for (const auto& it : SplitLightText(items)) out += (out.empty() ? "" : " ") + it;
    return "notes " + out;
}

void ModuleGameUkFall::OnValidPass(int32_t index) {
    ModuleGameFallBaseUk::OnValidPass(index);
    // scorePassCount is the current row of hits and falls to 0 at a miss; bestCombo keeps the
    // longest row for the result text.
    ++scorePassCount;
    bestCombo = std::max(bestCombo, scorePassCount);
    lastPassIndex = index;
    play::ShakeRedLine(redLine.get());
    ++passCount;
    // The energy fly starts from the marks' callback, and the bar is refilled only when that fly
    // lands.
    play::BounceMarks(allBasicSpriteMap, index, [this] { CreateEnergyFly(); });
    Narration::Say("beat " + std::to_string(index) + " (" + BeatText(index) + "): hit, combo " +
                   std::to_string(scorePassCount));
    RefresCombo(scorePassCount);
    // The tenth hit in a row lights the current and the next measure. The flag keeps the eleventh
    // from doing it again, until a miss clears it.
    if (scorePassCount >= 10 && !isComboFire) {
        isComboFire = true;
        SetBackGround(true);
        OpenFireOf(currentMeasureIndex);
        OpenFireOf(currentMeasureIndex + 1);
    }
}

void ModuleGameUkFall::OnValidMiss(int32_t index) {
    if (isComboFire) {
        isComboFire = false;
        SetBackGround(false);
        CloseAllFire();
    }
    scorePassCount = 0;
    ++missCount;
    // The heard frequencies of this miss, when its report entry came with it.
    std::string heard;
    // Searched from the newest entry back, as the entry for this miss would be among the last;
    // empty entries are passed over.
    for (auto it = gameMissData.rbegin(); it != gameMissData.rend(); ++it) {
        const json::Value* at = *it ? (*it)->find("index") : nullptr;
        if (at && at->isInt() && at->asInt() == index) {
            heard = Hz((*it)->find("freq"));
            break;
        }
    }
    Narration::Say("beat " + std::to_string(index) + " (" + BeatText(index) + "): miss, heard " +
                   (heard.empty() ? std::string("nothing") : heard + " Hz") + ", combo 0");
    CreateValidResultFly(0);
    RefresCombo(0);
}

// --- effects ---

void ModuleGameUkFall::CreateEnergyFly() {
    GameObject* tpl = comBeatHit.get();
    GameObject* line = redLine.get();
    UISprite* bar = energy.get();
    if (!tpl || !line || !bar) return;
    GameObject* fly = Tool::InitPrefab(tpl, tpl->parent(), true);
    if (!fly) return;
    const Vec3 from = line->transform().position();
    fly->transform().SetPosition(from);
    // Aims at the moving end of the bar, which lies left of its origin by the filled part: width
    // 400 at fill 0.25 gives a local x of -100.
    const Vec3 to = bar->gameObject()->transform().TransformPoint({-float(bar->width) * bar->fillAmount(), 0, 0});
    GameObject* hit = comScoreHit.get();
    // The flight can outlast the screen, so the callback holds a weak handle and does nothing once
    // the screen is gone.
    Weak<ModuleGameUkFall> screen(this);
    play::FlyEnergy(*fly, from, to, flyRandom, hit, hit ? hit->parent() : nullptr, [screen] {
        if (auto* s = screen.get()) s->RefreshEnergy();
    });
}

void ModuleGameUkFall::RefreshEnergy() {
    SetMoonFace(EMoonFaceState::eGood);
    // The share is worked out from the whole run, so overlapping flies cannot add up wrongly.
    // OnValidMiss does not call this, so a miss shows on the bar when the next fly lands.
    if (auto* e = energy.get()) e->SetFillAmount(EnergyShare());
}

void ModuleGameUkFall::CreateValidResultFly(int32_t type) { play::ShowValidResultFly(*this, type); }

void ModuleGameUkFall::SetMoonFace(EMoonFaceState face) { play::ShowMoonFace(moonAnim.get(), moonMaterial, face); }

// --- strip pool ---

void ModuleGameUkFall::CreateMeasurePre(int32_t m) {
    // A strip is as wide as its beats, 4 * 600 = 2400 units for four. isComboFire is read as each
    // strip is set, so strips laid during a combo start out burning.
    PlaceMeasurePair(m, measuresArray, float(redlinePosX), float(redlinePosY), float(beatsPerMeasure) * 600.0f,
                     [this](ComUkMeasure& strip, const Ref<measureData>& record) {
                         strip.Set(record, stringPosY, beatsArray, allBasicSpriteMap, allPrepareSpriteMap, formLib,
                                   isComboFire);
                     });
}

ComUkMeasure* ModuleGameUkFall::CreateNewStroke() {
    return CopyStroke(comMeasure.get(), panelGameFall.get(), "chord chart");
}

// --- end, pause, close ---

void ModuleGameUkFall::OnGameEnd() {
    ModuleGameFallBaseUk::OnGameEnd();
    ReleaseAllStrokes();
}

void ModuleGameUkFall::OnGameEndRecord(const ModuleDataUkGameEnd& r) {
    Narration::Say("lesson result: " + std::to_string(validResultsArray.size()) + " beats, " +
                   std::to_string(passCount) + " hits, " + std::to_string(missCount) + " misses, best combo " +
                   std::to_string(bestCombo) + "; key chord " + r.keyChord + " " + std::to_string(r.keyPercent) +
                   "% (needs " + std::to_string(r.keyReq) + "%), passes " + std::to_string(r.scorePercent) +
                   "% (needs " + std::to_string(r.scoreReq) + "%); " + std::to_string(r.StarCount) + " stars" +
                   (r.failText.empty() ? std::string() : "; \"" + r.failText + "\""));
}

void ModuleGameUkFall::OnClickPauseBtn() {
    ModuleManager* mm = play::Modules("the chord chart's pause");
    if (!mm) return;
    // For a library song this button leaves the screen at once, without the pause window.
    if (formLib) {
        mm->GoBack();
        return;
    }
    play::PlaySound("button1");
    mm->OpenWindow(play::PauseRecord(this), EModuleTransitionType::eMoveVerticle);
}

void ModuleGameUkFall::OnPauseGame() {
    Time::SetTimeScale(0);
    isPause = true;
    // Stops scrolling and judging in Update. isGameStart is left alone, because OnGameResume needs
    // it to tell whether the track had begun.
    isPlaying = false;
    PauseMusic();
}

void ModuleGameUkFall::OnGameResume() {
    Time::SetTimeScale(1);
    // A pause during the count-down numbers matches neither branch: isPlaying stays false until
    // CounterDown sets it.
    if (isGameStart) {
        ResumeMusic();
        isPlaying = true;
    } else if (inLeadIn_) {
        // Mended: a pause in the lead-in measure would otherwise leave the
        // clock standing while the count-down starts the track.
        isPlaying = true;
    }
    isPause = false;
}

bool ModuleGameUkFall::UnloadModule(bool destroy) {
    Tool::HighFps();
    // Mended: the screen is hidden, not destroyed, so its count-down would
    // go on and start the music after the screen was left.
    StopCountDown();
    isPlaying = false;
    inLeadIn_ = false;
    Unload(destroy);
    PauseMusic();
    if (auto* r = redLine.get()) {
        // A hit may have left the red line in mid-shake; without this the next opening would begin
        // with it at the wrong scale.
        Tweens::Kill(r);
        r->transform().localScale = Vec3::one();
    }
    gameEndWindow = false;
    if (auto* lane = comChord.get()) lane->Clear();
    StopValidate();  // the receiver is cleared first: no verdict reaches the closed screen
    ReleaseAllStrokes();
    UnloadBgm();

    const std::string id = UserDataUk::currentCourceId;
    if (formLib) {
        // Both times are cut to whole seconds before subtracting, so 10.9 to 12.1 is reported as
        // 2.
        const long played = long(std::trunc(Time::realtimeSinceStartup())) - long(std::trunc(UserDataUk::lastRecordTime));
        PlayServer::Server().AnalyzSongInfo(id, std::to_string(played));
    } else {
        // More than a log line: ReportLevelMisses also sends the run's misses, so the call has to
        // stay even if the logging goes.
        Log::Info(id + ":" + ReportLevelMisses());
    }
    return true;
}

void ModuleGameUkFall::RegisterTemplate() {
    static bool done = false;
    // Later calls return here, so the template and the moon readers are registered once.
    if (done) return;
    done = true;
    using nlohmann::json;
    UITemplate::Register("ModuleGameUkFall", [](GameObject& go, const json&, TemplateContext&) -> Component* {
        return go.AddComponent<ModuleGameUkFall>();
    });
    play::RegisterMoonReaders();
}

}  // namespace zimbrel
