/*
 * Runs a strum trainer: a pattern of beats is laid out as a strip of arrows, and verdicts on the
 * player's strokes light those arrows and fill an energy bar. LoadModule checks the record and
 * derives the time tables, InitComponents and InitModel set up nodes and positions, and
 * DidfinishTransition builds the strip and starts the analyser, so they must run in that order.
 * From then on currentState picks the step Update takes, and the verdict handlers find their arrow
 * through currentBeatIndex and currentMeasureIndex. Delayed steps carry openGeneration_, which
 * ties them to one opening, and UnloadModule cancels them.
 */
#include "play/strum/ModuleGameStrike.h"

#include <algorithm>

#include "device/audio/AudioManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Tweeners.h"
#include "platform/ui/UITemplate.h"
#include "play/base/PlayDevices.h"
#include "play/base/PlayScreenKit.h"
#include "play/base/PlayServer.h"
#include "shell/config/UserDataUk.h"
#include "shell/core/Tool.h"
#include "shell/core/ZTimer.h"
#include "shell/modules/ModuleDataGameStrikeUk.h"
#include "shell/modules/ModuleManager.h"
#include "shell/modules/UIDataFactory.h"
#include "shell/root/Zimbrel.h"
#include "shell/ui/UINodeManager.h"

namespace zimbrel {
namespace {

constexpr float kVideoTimeoutOnOpen = 25;
constexpr float kVideoTimeoutOnButton = 45;

// With no root or node manager this logs and returns, so a count-down still runs, only without the
// block on touches.
void DisableTouch(float seconds) {
    auto* root = Zimbrel::GETINSTANCE;
    if (root && root->uinodemanager) root->uinodemanager->DisableTouch(seconds);
    else Log::Error("[error] ModuleGameStrike: no node manager to block touches with");
}

// Accepts null, so the result of a lookup or a weak pointer can be passed straight in. It switches
// the whole game object, children included, not just the widget.
template <class T>
void Show(T* w, bool show) {
    if (w) w->gameObject()->SetActive(show);
}

}  // namespace

// --- load names: nothing outside the song stage ---

std::string ModuleGameStrike::GetBgmName() { return currentState == EGameStrikeState::eGameStart ? "1" : ""; }

// The answer follows the state at the moment of the call, so currentState has to be eGameStart
// before the load asks for its names.
std::string ModuleGameStrike::GetGtpName() {
    return currentState == EGameStrikeState::eGameStart ? UserDataUk::currentCourceGtpName : "";
}

// --- loading ---

void ModuleGameStrike::LoadModule(UIDataPtr moduledata) {
    SetModuleActive(true);
    Tool::LowFps();
    // The width belongs to the ComUkMeasure class and not to one strip, so it is set on each
    // opening, before any strip is placed.
    ComUkMeasure::SetWidth(kBeatWidth);
    // Steps queued by RunLater remember the number they were made under. Raising it this early
    // turns leftovers into no-ops even when the load is refused further down.
    ++openGeneration_;
    BeginOpening();
    currentState = EGameStrikeState::ePreview;
    auto record = std::dynamic_pointer_cast<ModuleDataGameStrikeUk>(moduledata);
    // The cast yields null both for a missing record and for one of another type, so one test
    // covers the two.
    if (!record) return FailLoad("[error] ModuleGameStrike: the screen takes only a ModuleDataGameStrikeUk record");
    restartUIData = moduledata;
    TakeRequirements(*record);
    video = record->videoPath;
    shouldPlay = record->shouldPlay;
    cource = record->ukStrikeData;

    // The trainer never opens without its pattern: a pattern the record
    // could not build ends in the play base's refusal. An empty pattern is
    // no error and opens with no slots.
    std::vector<Ref<beat>>& beats = record->beats();
    if (record->beatsError()) return FailLoad("[error] ModuleGameStrike: " + *record->beatsError());
    // The tempo is a divisor in the time tables below, so 0 must not get through. The null test
    // comes first because the other two read through the pointer.
    if (!cource || cource->bpm <= 0 || cource->bpm > kMaxBpm)
        return FailLoad("[error] ModuleGameStrike: the lesson has no usable tempo");

    // Here measure is the note value in the tempo formula below: with 4, the factor 4 / measure is
    // 1 and the tempo counts quarter notes.
    beatsPerMeasure = 4;
    measure = 4;
    bmp = cource->bpm;
    strikeBeats = beats;
    // At load the two lists hold the same beats. The song branches of the verdict handlers look
    // beats up in beatsArray, while the strip and its labels use strikeBeats.
    beatsArray = strikeBeats;
    // The loop below appends to the vectors, so without this a second load would keep the entries
    // of the earlier pattern in front of the new ones.
    beatindex2StartTime.clear();
    validResultsArray.clear();
    beatHitQueueList.clear();
    beatsStartTimeMap.clear();
    beatsLengthMap.clear();

    // Seconds per unit of beat length. At 120 beats per minute u is 0.5, so beats of length 1 and
    // 0.5 start at 0 and 0.5 s and end at 0.5 and 0.75 s.
    const float u = 4.0f / float(measure) * 60.0f / float(bmp);
    float s = 0;
    for (size_t i = 0; i < strikeBeats.size(); ++i) {
        // A null beat counts as length 0: it keeps its index in every table, and the next beat
        // starts at the same time.
        const float length = strikeBeats[i] ? strikeBeats[i]->length : 0;
        const int32_t k = int32_t(i);
        beatindex2StartTime.push_back(s);
        s += length * u;
        // The end of beat i, not its start; the length in seconds.
        beatsStartTimeMap[k] = s;
        beatsLengthMap[k] = length * u;
        // By now s has moved on, so the record carries the end of beat i, the same value as
        // beatsStartTimeMap.
        validResultsArray.push_back({k, s, 0, false});
    }

    auto& analyser = PlayDevices::Analyser();
    for (const char* effect : {kBeatEffect, kUpEffect, kDownEffect}) analyser.PPreloadEffect(effect);
    // Reached only after the checks have passed, so a refused load leaves no mark. Lessons without
    // a name share the bare key "STRIKE".
    PlayerPrefs::SetInt("STRIKE" + cource->name.value_or(""), 1);
    InitConfig();
}

// Returns counters, maps and nodes to their opening values, since the same object may be opened
// more than once. Nodes fetched here are tested before use, so a layout lacking one loses just
// that element.
void ModuleGameStrike::InitComponents() {
    const UserDataUk& user = UserDataUk::GetUserData();
    firstLevel = user.currentSelectLevel == 2 && user.currentSelectDiffuclut == 0;
    loopTimes = 0;
    isGameEnd = finishChord = gameEndAni = false;
    measureIndex2ComMap.clear();
    allBasicSpriteMap.clear();
    allBasicSpriteMapGame.clear();
    allMeasureRefMapGame.clear();
    allTextMap.clear();
    allMeasureRef.clear();
    const float unit = OneBpmTime();
    // The strip travels one beat width per time unit: at 0.5 s per unit that is two beat widths a
    // second. A unit of 0 gives speed 0 instead of a division by 0.
    moveSpeed = unit > 0 ? float(kBeatWidth) / unit : 0;

    for (const char* hidden : {"EnergyBg", "bodyA", "bodyB", "FlashTips", "flashTextA", "flashTextB", "flashTextC"})
        play::ShowNode(*this, hidden, false);
    if (auto* help = play::NodeAs<UILabel>(*this, "HelpInfo")) {
        help->gameObject()->SetActive(true);
        help->SetText(UINodeManager::Get("key179"));
    }
    // The decoration keeps the tempo: at 0.5 s per unit the heads and BgC take 0.25 s and BgLight
    // takes 0.5 s.
    for (const char* half : {"headA", "headB"})
        if (auto* t = play::NodeAs<TweenRotation>(*this, half)) t->duration = unit / 2;
    if (auto* t = play::NodeAs<TweenScale>(*this, "BgC")) t->duration = unit / 2;
    if (auto* t = play::NodeAs<TweenAlpha>(*this, "BgLight")) t->duration = unit;

    if (auto* b = play::NodeAs<UIButton>(*this, "btnPlayVideo")) {
        b->gameObject()->SetActive(HasVideo());
        EventDelegate::Set(b->onClick, EventDelegate([this] { OnClickPlayVideo(); }, this, "btnPlayVideo"));
    }
    timeCounter = play::NodeAs<UISprite>(*this, "TimeCounter");
    if (auto* c = timeCounter.get()) {
        c->spriteName = "3";
        c->gameObject()->SetActive(false);
    }
    // This position is the origin for the strip and for ResetStrikePos. The casts drop fractions,
    // so 12.7 is kept as 12. A node kept from an earlier opening still has the x of -760 that
    // UnloadModule gave it.
    if (GameObject* red = play::FindNode(*this, "RedLine")) {
        redlinePosX = int32_t(red->transform().localPosition.x);
        redlinePosY = int32_t(red->transform().localPosition.y);
    }
    if (auto* energy = play::NodeAs<UISprite>(*this, "Energy")) energy->SetFillAmount(0);
    // The colour is written to the shared material, so whatever else draws with that material
    // changes too. 128 / 255 is a mid grey of about 0.5.
    if (GameObject* moon = play::FindNode(*this, "Moon_Anim6"))
        if (auto* holder = moon->GetComponent<MaterialHolder>(); holder && holder->sharedMaterial)
            holder->sharedMaterial->SetColor("_Color", {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1});
    // -1 stands for "no beat yet", because 0 is a valid beat index.
    lastPassIndex = lastMissIndex = lastWindowOnIndex = -1;
    passCount = 0;
    currentSpeed = 1;
    gameMissData.clear();

    auto bind = [this](const char* name, std::function<void()> action) {
        if (auto* b = play::NodeAs<UIButton>(*this, name))
            EventDelegate::Set(b->onClick, EventDelegate(std::move(action), this, name));
    };
    bind("btnExit", [this] { OnClickExit(); });
    bind("btnPriviewListen", [this] { OnClickPriviewListen(); });
    bind("btnStartPlay", [this] { OnStartPractice(); });
    bind("btnGameStart", [this] { OnClickGameStart(); });
    bind("btn1", [this] { OnClickSpeed(1.0f); });
    bind("btn12", [this] { OnClickSpeed(0.5f); });
    // Of the three stage buttons only listening is offered at first, and it pulses. Practice and
    // song start stay hidden, the latter with its pulse switched off as well.
    if (GameObject* listen = play::FindNode(*this, "btnPriviewListen")) {
        listen->SetActive(true);
        if (auto* pulse = listen->GetComponent<TweenScale>()) pulse->SetEnabled(true);
    }
    play::ShowNode(*this, "btnStartPlay", false);
    if (GameObject* start = play::FindNode(*this, "btnGameStart")) {
        start->SetActive(false);
        if (auto* pulse = start->GetComponent<TweenScale>()) pulse->SetEnabled(false);
    }
    play::ShowNode(*this, "RedLineChord", false);
    play::ShowNode(*this, "StrikeSpeedNode", false);
    play::ShowNode(*this, "BgE", true);
}

// Needs InitComponents to have run, since ResetStrikePos puts the red line where that method found
// it.
void ModuleGameStrike::InitModel() {
    ResetStrikePos();
    ComUkMeasure::beatPerMeamusre = beatsPerMeasure;
    play::ShowNode(*this, "RedLine", false);
    SetMoonFace("start");
}

// Moves the red line and the panel back and sets the clock to before the first beat. With both
// indexes at -1 the song branches of the verdict handlers find no arrow until a beat becomes
// current.
void ModuleGameStrike::ResetStrikePos() {
    if (GameObject* red = play::FindNode(*this, "RedLine"))
        red->transform().localPosition = {float(redlinePosX), float(redlinePosY), 0};
    if (GameObject* panel = play::FindNode(*this, "PanelGameFall")) panel->transform().localPosition = Vec3{};
    elapsedTime = 0;
    currentBeatIndex = currentMeasureIndex = -1;
    nextMeasureTime = 0;
}

// True only when the path is present and not empty. Callers rely on this to dereference
// video->video without another test.
bool ModuleGameStrike::HasVideo() const { return video && !video->video.value_or("").empty(); }

void ModuleGameStrike::SetMoonFace(const std::string& face) {
    GameObject* moon = play::FindNode(*this, "Moon_Anim6");
    if (!moon) return;
    // The moon's clips come with its art; without them only the material moves.
    if (auto* anim = moon->GetComponent<Animator>(); anim && anim->HasState(face)) anim->CrossFade(face, 0.1f);
    if (auto* holder = moon->GetComponent<MaterialHolder>(); holder && holder->sharedMaterial)
        holder->sharedMaterial->SetTextureOffset("_MainTex", {0, 0.5f});
}

// --- appearing ---

void ModuleGameStrike::DidfinishTransition() {
    // A refused load can return before the beat tables are rebuilt, so they may be empty or belong
    // to an earlier pattern; no strip or analyser may start from them.
    if (loadFailed()) return;
    if (HasVideo() && shouldPlay) {
        // The video can end after the screen is gone, so the callback holds it weakly and looks
        // the audio manager up only at that moment.
        Weak<ModuleGameStrike> self(this);
        PlayServer::Server().PlayVideo(*video->video, false, kVideoTimeoutOnOpen, nullptr, [self] {
            if (!self) return;
            if (auto* root = Zimbrel::GETINSTANCE; root && root->audiomanager)
                root->audiomanager->PlaySoundCallback(kReadVoice, nullptr);
        });
    }
    play::ShowNode(*this, "Moon_Anim6", true);
    currentState = EGameStrikeState::ePreview;
    // The strip comes first: SetStrike is handed the maps of arrows and labels that the reset and
    // the loop below work on.
    CreateMeasurePreStrike(0, false);
    ResetStrokeStates(false);
    for (auto& arrow : allBasicSpriteMap) Show(arrow.get(), true);
    // One analyser start per opening; it runs until the screen is left.
    StartValidate();
    PlayDevices::Fretboard().SendCustomData(2);
}

// --- the pattern strip ---

void ModuleGameStrike::CreateMeasurePreStrike(int32_t measureIndex, bool gameplay) {
    // Each measure lies one full measure width to the right of the one before. With four beats,
    // measure 2 starts eight beat widths right of the red line.
    ComUkMeasure* strip = PlaceStroke(
        measureIndex, {float(redlinePosX + measureIndex * beatsPerMeasure * kBeatWidth), float(redlinePosY), 0});
    // Without a strip the maps keep what they held and no older measure is released.
    if (!strip) return;
    strip->SetStrike(strikeBeats, allBasicSpriteMap, allTextMap, allMeasureRef, true);
    if (gameplay) {
        for (auto& [k, label] : allTextMap)
            if (label) label->SetEnabled(false);
    } else {
        SetPatternLabels();
    }
    // Keeps the measure just before this one, which may still be in view: placing measure 5
    // releases 3 and leaves 4. For measures 0 and 1 the index is negative and names no measure.
    ReleaseMeasure(measureIndex - 2);
}

void ModuleGameStrike::SetPatternLabels() {
    for (auto& [k, label] : allTextMap) {
        if (!label || k < 0 || k >= int32_t(strikeBeats.size()) || !strikeBeats[size_t(k)]) continue;
        const auto& stroke = strikeBeats[size_t(k)]->stroke;
        // Only a direction of -1 reads as down. A beat without a stroke is labelled as up.
        const bool down = stroke && stroke->direction == -1;
        if (Zimbrel::ISFOREIGN) label->SetText(down ? "Down" : "Up");
        else label->SetText(down ? "下" : "上");
    }
}

// --- the strip pool ---

ComUkMeasure* ModuleGameStrike::CreateNewStroke() {
    return CopyStroke(play::NodeAs<ComUkMeasure>(*this, "Com_Measure"), play::FindNode(*this, "PanelGameFall"),
                      "strum trainer");
}

// --- verdicts ---

void ModuleGameStrike::OnValidPass(int32_t index) {
    // Read once, before the base handler runs, so every branch below judges by the same state.
    const bool song = currentState == EGameStrikeState::eGameStart;
    if (song) ModuleGameFallBaseUk::OnValidPass(index);
    lastPassIndex = index;
    ++passCount;
    // Shows passes against the number of validation records: 3 passes out of 8 fill 0.375. Every
    // pass counts, so repeated rounds can exceed the number of records, and the clamp holds the
    // bar at full.
    if (auto* energy = play::NodeAs<UISprite>(*this, "Energy")) {
        const float n = float(validResultsArray.size());
        // No validation records: an empty bar, never a division by 0.
        energy->SetFillAmount(n > 0 ? std::clamp(float(passCount) / n, 0.0f, 1.0f) : 0.0f);
    }
    CreateValidResultFly(2);
    if (song) {
        // In the song the arrows are kept per measure, so the lookup takes two steps: first the
        // current measure's map, then the beat within it.
        auto items = allMeasureRefMapGame.find(currentMeasureIndex);
        if (items != allMeasureRefMapGame.end() && currentBeatIndex >= 0 &&
            currentBeatIndex < int32_t(beatsArray.size()) && beatsArray[size_t(currentBeatIndex)]) {
            allMeasureRef = items->second;
            // The key is the beat's own index field, not its position in beatsArray.
            auto it = allMeasureRef.find(beatsArray[size_t(currentBeatIndex)]->index);
            if (it != allMeasureRef.end() && it->second) {
                ShowPassMarks(it->second.get());
                if (auto* state = it->second->GetUINode<UINode>("State")) {
                    GameObject* go = state->gameObject();
                    go->SetActive(true);
                    // A tween left from an earlier hit would go on writing the scale, so it is
                    // stopped before the new one starts at 1.5 and settles at 1 within 0.2 s.
                    Tweens::Kill(go);
                    go->transform().localScale = Vec3::one() * 1.5f;
                    Tweens::Scale(go, 1.0f, 0.2f)->SetEase(Ease::OutBounce);
                }
            }
        }
    } else {
        // Outside the song there is one pattern, and the beat index is itself the key. An index of
        // -1 simply finds nothing.
        auto it = allMeasureRef.find(currentBeatIndex);
        if (it != allMeasureRef.end() && it->second) ShowPassMarks(it->second.get());
    }
    if (GameObject* red = play::FindNode(*this, "RedLine")) {
        // A hit can land while the last shake still runs. Stopping it and restoring scale 1 keeps
        // quick hits from starting at a distorted size.
        Tweens::Kill(red);
        red->transform().localScale = Vec3::one();
        Tweens::ShakeScale(red, 0.25f, {0.25f, 0.25f, 0.25f}, 10, 90);
    }
}

void ModuleGameStrike::ShowPassMarks(RefDicObj* item) {
    if (!item) return;
    Show(item->GetUINode<UISprite>("StrokePass"), true);
    if (auto* outline = item->GetUINode<UISprite>("StrokePassOutline")) {
        PassMarkFade fade{currentBeatIndex, item};
        // Only the alpha is cleared, so the outline keeps its own tint while the tween below
        // brings it from 0 to 1.
        fade.setColor([&] {
            Color c = fade.getColor();
            c.a = 0;
            return c;
        }());
        // The lambdas copy the small fade record, not a sprite pointer, so each step finds the
        // outline again. SetTarget ties the tween to the outline's object.
        Tweens::To([fade] { return fade.getColor().a; },
                   [fade](float a) {
                       Color c = fade.getColor();
                       c.a = a;
                       fade.setColor(c);
                   },
                   1.0f, 0.2f)
            ->SetTarget(outline->gameObject());
    }
    if (auto* bg = item->GetUINode<UISprite>("StrokePassBg")) {
        GameObject* go = bg->gameObject();
        Tweens::Kill(go);
        go->transform().localScale = Vec3::one();
        // Two yoyo loops of 0.15 s make one pulse, from 1 to 1.3 and back, so the background ends
        // at its normal size after 0.3 s.
        Tweens::Scale(go, 1.3f, 0.15f)->SetLoops(2, LoopType::Yoyo);
    }
}

// When the item or its outline is gone this answers white and setColor does nothing, so a tween
// that outlives the arrow has no effect.
Color ModuleGameStrike::PassMarkFade::getColor() const {
    RefDicObj* r = item.get();
    auto* s = r ? r->GetUINode<UISprite>("StrokePassOutline") : nullptr;
    return s ? s->color : Color::white();
}

void ModuleGameStrike::PassMarkFade::setColor(const Color& c) const {
    RefDicObj* r = item.get();
    if (auto* s = r ? r->GetUINode<UISprite>("StrokePassOutline") : nullptr) s->color = c;
}

// The index passed in is not used: the arrow shaken is that of the current beat. Outside the song
// a miss shows only the flying mark.
void ModuleGameStrike::OnValidMiss(int32_t) {
    CreateValidResultFly(0);
    if (currentState != EGameStrikeState::eGameStart) return;
    auto items = allMeasureRefMapGame.find(currentMeasureIndex);
    if (items == allMeasureRefMapGame.end() || currentBeatIndex < 0 || currentBeatIndex >= int32_t(beatsArray.size()) ||
        !beatsArray[size_t(currentBeatIndex)])
        return;
    allMeasureRef = items->second;
    auto it = allMeasureRef.find(beatsArray[size_t(currentBeatIndex)]->index);
    if (it == allMeasureRef.end() || !it->second) return;
    if (auto* arrow = it->second->GetUINode<UISprite>("StrokeUp"))
        Tweens::ShakePosition(arrow->gameObject(), 0.35f, {45, 0, 0}, 30, 90);
}

// Type 0 is a miss and 1 is good; any other value, such as the 2 that OnValidPass sends, takes the
// best mark. The named node serves as a template, and only its copy is destroyed, after one
// second.
void ModuleGameStrike::CreateValidResultFly(int32_t type) {
    const char* name = type == 0 ? "ValidMiss" : type == 1 ? "ValidGood" : "ValidPerfact";
    GameObject* node = play::FindNode(*this, name);
    if (!node) return;
    GameObject* copy = Tool::InitPrefab(node, node->transform().parent(), true);
    if (!copy) return;
    Weak<GameObject> made(copy);
    RunLater(
        [made] {
            if (made) GameObject::Destroy(made.get());
        },
        1.0f);
}

// --- count-downs ---

Task ModuleGameStrike::Timer3(std::function<void()> onStart, std::function<void()> onFinish) {
    // The count takes 0.5 + 3 x 1 = 3.5 s and touches are blocked for 4 s, so onFinish runs while
    // the block still has about half a second left.
    if (onStart) onStart();
    DisableTouch(4);
    co_await WaitForSeconds(0.5);
    for (const char* digit : {"3", "2", "1"}) {
        // Looked up again after each wait, because the sprite may have gone in the meantime. The
        // count then goes on with sound alone.
        if (auto* c = timeCounter.get()) {
            c->gameObject()->SetActive(true);
            c->spriteName = digit;
        }
        play::PlaySound(kTimerSound);
        co_await WaitForSeconds(1.0);
    }
    if (auto* c = timeCounter.get()) c->gameObject()->SetActive(false);
    if (onFinish) onFinish();
}

// The task is bound to the game object, which lets the StopAll in UnloadModule end it. Timer3
// takes its callbacks by value, so they stay alive across the waits.
TaskId ModuleGameStrike::StartTimer3(std::function<void()> onStart, std::function<void()> onFinish) {
    return Tasks::Start(Timer3(std::move(onStart), std::move(onFinish)), gameObject());
}

// On the two phone platforms the music is started a little before the lead-in measure is over. For
// a very short measure the result can be negative, so the caller clamps it to 0.
float ModuleGameStrike::LeadInWait(float oneMeasureTime) {
    if (Zimbrel::ON_ANDROID) return oneMeasureTime - kAndroidTrim;
    if (Zimbrel::ON_IPHONE) return oneMeasureTime - kIphoneTrim;
    return oneMeasureTime;
}

Task ModuleGameStrike::CounterDown() {
    PlayDevices::Fretboard().SendCustomData(2);
    DisableTouch(4);
    co_await WaitForSeconds(0.5);
    for (const char* digit : {"3", "2", "1"}) {
        if (auto* c = timeCounter.get()) {
            c->gameObject()->SetActive(true);
            c->spriteName = digit;
        }
        co_await WaitForSeconds(1.0);
    }
    if (auto* c = timeCounter.get()) c->gameObject()->SetActive(false);
    // The clock runs over the silent lead-in measure.
    isPlaying = true;
    // Since the clock is already going, elapsed time is not 0 when the music begins but close to
    // the length of this wait. A measure of 2 s without a trim gives a wait of 2 s.
    co_await WaitForSeconds(std::max(0.0f, LeadInWait(OneMeasureTime())));
    isGameStart = true;
    PlayMusic();
    // Follows PlayMusic with no wait between them, so the analyser's start time and the track
    // refer to the same moment.
    PlayDevices::Analyser().PSetMusicStartTime(0, 0);
}

// --- timed effects ---

void ModuleGameStrike::OnEnergySparkLanded(Vec3 targetPos, GameObject* newBeathit) {
    if (GameObject* tpl = scoreHitCom.get()) {
        if (GameObject* hit = Tool::InitPrefab(tpl, gameObject(), true)) {
            hit->transform().SetPosition(targetPos);
            Weak<GameObject> made(hit);
            RunLater(
                [made] {
                    if (made) GameObject::Destroy(made.get());
                },
                1.5f);
        }
    }
    // The spark stays for another half second beside the hit effect, which lasts 1.5 s. Both are
    // held weakly, since either may be destroyed before its step runs.
    Weak<GameObject> spark(newBeathit);
    RunLater(
        [spark] {
            if (spark) GameObject::Destroy(spark.get());
        },
        0.5f);
    RefreshEnergy();
}

// Only the moon reacts here, and only if it has the clip. The fill of the energy bar is set in
// OnValidPass.
void ModuleGameStrike::RefreshEnergy() {
    GameObject* moon = play::FindNode(*this, "Moon_Anim6");
    if (auto* anim = moon ? moon->GetComponent<Animator>() : nullptr; anim && anim->HasState("happy"))
        anim->CrossFade("happy", 0.1f);
}

// The index is captured by value, so the predicate may outlive this call. Null measures never
// match.
std::function<bool(const Ref<measureData>&)> ModuleGameStrike::IsMeasure(int32_t MeasureIndex) {
    return [MeasureIndex](const Ref<measureData>& m) { return m && m->index == MeasureIndex; };
}

// Matches the measure after the given one: for 3 it accepts index 4.
std::function<bool(const Ref<measureData>&)> ModuleGameStrike::IsNextMeasure(int32_t MeasureIndex) {
    return [MeasureIndex](const Ref<measureData>& m) { return m && m->index == MeasureIndex + 1; };
}

// --- delayed steps ---

int32_t ModuleGameStrike::RunLater(std::function<void()> action, float delay) {
    Weak<ModuleGameStrike> self(this);
    const uint32_t gen = openGeneration_;
    // The timer's id is known only once RunOnMainThread has returned, but the lambda needs it to
    // strike itself off the list. The shared cell lets it read the id later.
    auto id = std::make_shared<int32_t>(0);
    *id = ZTimer::Instance()->RunOnMainThread(
        [self, gen, id, action = std::move(action)] {
            auto* s = self.get();
            // The step is dropped when the screen is destroyed, and also when the same object has
            // since been closed or opened again.
            if (!s || s->openGeneration_ != gen) return;
            // Struck off before the action runs, so pendingSteps_ holds only steps still waiting,
            // even if the action queues new ones or unloads the screen.
            std::erase(s->pendingSteps_, *id);
            action();
        },
        delay);
    pendingSteps_.push_back(*id);
    return *id;
}

// --- per frame ---

void ModuleGameStrike::Update() {
    if (loadFailed()) return;
    const float dt = Time::deltaTime();
    switch (currentState) {
        case EGameStrikeState::ePreview:
            break;
        case EGameStrikeState::eLearning:
            LearningStep(dt);
            break;
        case EGameStrikeState::ePractice:
            // Practice stands still until isPlaying is set. The learning and song steps are called
            // on every frame of their state.
            if (isPlaying) PracticeStep(dt);
            break;
        case EGameStrikeState::eGameStart:
            GameStartStep(dt);
            break;
    }
}

// --- buttons ---

void ModuleGameStrike::OnClickExit() {
    play::ShowNode(*this, "Moon_Anim6", false);
    UIDataPtr record = UIDataFactory::GetUIData(EModuleLayerUk::strikePause);
    ModuleManager* mm = play::Modules("OnClickExit");
    // If the pause window cannot be opened, this returns before PauseMusic and the track plays on.
    if (!record || !mm) {
        if (mm) Log::Error("[error] OnClickExit: no record for module 35");
        return;
    }
    // The action is handed to another window, which may outlive this screen, so it holds the
    // screen weakly.
    Weak<ModuleGameStrike> self(this);
    record->AddData("repracticeAction", std::function<void()>([self] {
                        if (self) self->OnGameRestart();
                    }));
    mm->OpenWindow(record, EModuleTransitionType::eFadeInOut);
    // Only the backing track pauses; the screen's clocks go on.
    PauseMusic();
}

void ModuleGameStrike::OnClickPlayVideo() {
    if (!HasVideo()) return;
    PlayServer::Server().PlayVideo(*video->video, false, kVideoTimeoutOnButton, nullptr, nullptr);
}

// --- unloading ---

bool ModuleGameStrike::UnloadModule(bool destroy) {
    // Delayed steps of this opening are cancelled (their ids are kept).
    for (int32_t id : pendingSteps_) ZTimer::Instance()->RemoveTimerMethod(id);
    pendingSteps_.clear();
    // A second guard beside the cancelling above: a step that still reaches its callback finds a
    // different number and does nothing.
    ++openGeneration_;
    chartLoaded_ = musicLoaded_ = songCountDone_ = false;
    // A screen opened again starts with no clock running.
    isPlaying = false;
    // A running three-count timer ends with the screen.
    if (gameObject()) Tasks::StopAll(gameObject());
    Unload(destroy);
    PauseMusic();
    currentState = EGameStrikeState::ePreview;
    if (GameObject* red = play::FindNode(*this, "RedLine")) {
        // A shake still running from the last hit would overwrite the position and scale restored
        // here, so it is stopped first.
        Tweens::Kill(red);
        red->transform().localPosition = {-760, float(redlinePosY), 0};
        red->transform().localScale = Vec3::one();
    }
    // The counterpart of StartValidate in DidfinishTransition.
    StopValidate();
    // Comes before the pool is emptied, so strips that the release puts into unusedStroke are
    // destroyed by the loop as well.
    ReleaseAllStrokes();
    for (auto& s : unusedStroke)
        if (s) GameObject::Destroy(s->gameObject());
    unusedStroke.clear();
    UnloadBgm();
    return true;
}

void ModuleGameStrike::RegisterTemplate() {
    // The reader ignores the template's JSON and context: the component takes its data from the
    // record and finds its nodes by name.
    UITemplate::Register("ModuleGameStrike", [](GameObject& go, const nlohmann::json&, TemplateContext&) -> Component* {
        return go.AddComponent<ModuleGameStrike>();
    });
}

}  // namespace zimbrel
