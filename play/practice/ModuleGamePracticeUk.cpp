/*
 * Runs the chord practice screen in three stages: a preview in which the player sounds each chord
 * card, a follow stage that moves on one chord per correct strum, and a timed stage that scrolls
 * with the clock. InitComponents caches nodes and resets state, then InitModel opens the preview,
 * or goes straight to the timed stage on a restart. Preview verdicts arrive in
 * OnAirballChordCallBack, while hits of the later stages are queued and drained by Update.
 * followMode, iswaiting, isPlaying and isGameEnd decide what a frame does. The screen object is
 * reused between openings, so delayed work carries openGeneration_ and is dropped once that number
 * has moved on.
 */
#include "play/practice/ModuleGamePracticeUk.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include <nlohmann/json.hpp>

#include "device/audio/AudioManager.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Localization.h"
#include "platform/ui/UITemplate.h"
#include "play/base/PlayDevices.h"
#include "play/base/PlayScreenKit.h"
#include "play/base/PlayServer.h"
#include "play/music/GameUtil.h"
#include "play/music/GameUtilManager.h"
#include "play/widgets/WidgetUtil.h"
#include "shell/config/Config.h"
#include "shell/config/UserDataUk.h"
#include "shell/core/Console.h"
#include "shell/core/Tool.h"
#include "shell/core/ZTimer.h"
#include "shell/modules/ModuleManager.h"
#include "shell/modules/UIDataFactory.h"
#include "shell/prompt/PromptManager.h"
#include "shell/root/Zimbrel.h"

namespace zimbrel {
namespace {

constexpr float kHelpDelay = 30;
constexpr float kVideoLoading = 30;

PromptManager* Prompts() {
    auto* root = Zimbrel::GETINSTANCE;
    return root ? root->promptmanager : nullptr;
}

// False when there is no prompt window, so callers carry on as if nothing covered the screen.
bool PromptLoading() {
    PromptManager* p = Prompts();
    return p && p->promptUI.get() && p->IsLoading();
}

bool PromptVideoing() {
    PromptManager* p = Prompts();
    return p && p->promptUI.get() && p->IsVideoing();
}

// The first object named `name` below `root` (depth first), or null.
GameObject* Below(GameObject* root, const std::string& name) {
    if (!root) return nullptr;
    for (const auto& c : root->children()) {
        // Destroyed children can still be in the list, so they are passed over together with their
        // subtrees.
        if (!c || c->destroyed()) continue;
        if (c->name == name) return c.get();
        if (GameObject* f = Below(c.get(), name)) return f;
    }
    return nullptr;
}

// Gives null for a null root, a missing name, or a found object that lacks the component. The
// search stops at the first object of that name and does not try a later one.
template <class T>
T* BelowAs(Component* root, const std::string& name) {
    GameObject* g = Below(root ? root->gameObject() : nullptr, name);
    return g ? g->GetComponent<T>() : nullptr;
}

// A missing beat, a missing chord and a chord without a type all come back as the empty string, so
// callers need one test for "no chord here".
std::string ChordTypeOf(const Ref<beat>& b) {
    return b && b->chord ? b->chord->chordType.value_or("") : std::string();
}

// The Android build starts the clock a little before the lead-in measure
// ends, the iPhone build less; elsewhere the lead-in is one full measure.
float LeadInTrim() {
    if (Zimbrel::ON_ANDROID) return 0.25f;
    if (Zimbrel::ON_IPHONE) return 0.05f;
    return 0.0f;
}

void Scale(GameObject* g, float s) {
    if (g) g->transform().localScale = {s, s, s};
}

}  // namespace

// --- opening ---

void ModuleGamePracticeUk::LoadModule(UIDataPtr moduledata) {
    Tool::LowFps();
    StopMusic();
    // The count-down is a coroutine that does not compare generations itself, so it has to be
    // stopped by its handle; raising openGeneration_ then disables the steps made by Guarded.
    StopCountDown();
    ++openGeneration_;
    SetModuleActive(true);
    ComUkMeasure::SetWidth(measureWidth);
    restartUIData = moduledata;
    auto* record = dynamic_cast<ModuleDataGamePracticeUk*>(moduledata.get());
    // A null record fails this cast just as a record of another type does.
    if (!record) {
        Log::Error("[error] the chord practice screen takes only a ModuleDataGamePracticeUk record");
    } else {
        isRestart = record->isRestart;
        TakeRequirements(*record);
        videoPath = record->videoPath;
        shouldPlay = record->shouldPlay;
    }
    gameEndWindow = false;
    playingAtPause_ = false;
    // The chain starts afresh: the work of an earlier opening is dropped.
    InitConfig();
    UserDataUk::lastRecordTime = Time::realtimeSinceStartup();
}

void ModuleGamePracticeUk::DidfinishTransition() {
    play::ShowNode(*this, "MoonAni", true);
    // Only the analyser's start: its receiver stays the preview's.
    PlayDevices::Analyser().PStartValidateManager(JQZimbrelAudio::kiv_gameSampleRate,
                                                  JQZimbrelAudio::kiv_gameDataLength, ANALYTIC_TYPE_ROUGH,
                                                  currentSdata);
    // The recorder gets one second to come up before its state is read; asking at once could
    // prompt for the microphone while it is still starting.
    RunLater(
        [](ModuleGamePracticeUk&) {
            if (!PlayDevices::Analyser().PisValiateRecorderInited()) play::PromptMicrophone("chord practice");
        },
        1.0f);
    // Verdicts are ignored from here until the video has closed. A restart plays no video, and its
    // timed stage does not use the preview's flag.
    if (HasVideo() && shouldPlay) {
        AirballValidChord = false;
        if (!isRestart) PlayLessonVideo(true);
    }
}

// PlayLessonVideo dereferences both the record and its path on the strength of this test.
bool ModuleGamePracticeUk::HasVideo() const { return videoPath && !videoPath->video.value_or("").empty(); }

// Wraps a step so that it runs only if the screen still exists and has not been opened or closed
// since. A step made at generation 5 does nothing once LoadModule or UnloadModule has raised the
// number to 6, although the object is still alive.
std::function<void()> ModuleGamePracticeUk::Guarded(std::function<void(ModuleGamePracticeUk&)> step) {
    Weak<ModuleGamePracticeUk> self(this);
    const uint32_t gen = openGeneration_;
    return [self, gen, step = std::move(step)] {
        if (auto* s = self.get(); s && s->openGeneration_ == gen) step(*s);
    };
}

// Returns the timer's id, which the help timer keeps for cancelling. Other callers drop it and
// rely on the generation test to silence a late step.
int32_t ModuleGamePracticeUk::RunLater(std::function<void(ModuleGamePracticeUk&)> step, float delay) {
    return ZTimer::Instance()->RunOnMainThread(Guarded(std::move(step)), delay);
}

void ModuleGamePracticeUk::InitComponents() {
    // Mended: without a timeline of at least four beats there is nothing to
    // practise, and the follow list would read past the timeline.
    if (beatsArray.size() < 4) {
        FailLoad("[error] chord practice: the lesson has no chart of at least four beats");
        return;
    }
    const UserDataUk& user = UserDataUk::GetUserData();
    // The beginner's hints belong to level 0 at difficulty 0; isGuide starts equal to firstLevel
    // but is cleared separately when the overlay guide ends.
    firstLevel = user.currentSelectLevel == 0 && user.currentSelectDiffuclut == 0;
    isGuide = firstLevel;
    currentGuideStep = 0;
    GuideNode.Reset(play::FindNode(*this, "GameGuideNode"));
    play::ShowNode(*this, "GuideNode", firstLevel);
    auto* fingerIndex = play::NodeAs<TweenAlpha>(*this, "FingerIndex");
    if (firstLevel) {
        play::ShowNode(*this, "step1", true);
        play::ShowNode(*this, "step2", false);
        play::ShowNode(*this, "step3", false);
        widgets::Enable(fingerIndex, true);
    } else {
        widgets::Enable(fingerIndex, false);
        if (auto* s = play::NodeAs<UIWidget>(*this, "FingerIndex")) s->SetAlpha(1);
    }

    bFirstTips = true;
    passCount = 0;
    ReleaseAllStrokes();
    // These maps are looked up by beat index, so entries left from an earlier chart would point
    // this chart's beats at the wrong sprites.
    allBasicSpriteMap.clear();
    allPrepareSpriteMap.clear();
    tipChords.clear();
    chordLabelArray.clear();
    beatResultArray.clear();
    chordCurIndex = 0;
    isComboFire = false;
    AirballValidChord = true;
    timerId = 0;
    // -1 means that no follow position is armed; RearmFollow compares against this.
    followArmed_ = -1;

    const float unit = OneBpmTime();
    // Despite its name, measureWidth is the width of one beat: a strip is beatsPerMeasure times as
    // long. With a width of 400 and a beat of 0.5 s the panel moves 800 units per second. A beat
    // time of zero gives speed 0 instead of a division by zero.
    moveSpeed = unit > 0 ? float(measureWidth) / unit : 0.0f;
    play::ReadStringLines(*this, stringPosY);

    redLine.Reset(play::FindNode(*this, "RedLine"));
    panelGameFall.Reset(play::FindNode(*this, "PanelGameFall"));
    airballView.Reset(play::FindNode(*this, "AirballView"));
    comMeasure.Reset(play::NodeAs<ComUkMeasure>(*this, "Com_Measure"));
    comChord.Reset(play::NodeAs<ComUkChordContanor>(*this, "Com_Chord"));
    comBeatHit.Reset(play::FindNode(*this, "Com_BeatHit"));
    comScoreHit.Reset(play::FindNode(*this, "Com_ScoreHit"));
    energyBar.Reset(play::NodeAs<UISprite>(*this, "Energy"));
    moonAnim.Reset(play::NodeAs<Animator>(*this, "Moon_Anim6"));
    moonMat = play::MoonMaterial(*this);
    timeCounter.Reset(play::NodeAs<UISprite>(*this, "TimeCounter"));
    chordGrid.Reset(play::NodeAs<UIGrid>(*this, "chordGrid"));
    chordLabel.Reset(play::NodeAs<UILabel>(*this, "chordLabel"));
    handFingers.Reset(play::FindNode(*this, "ChordHandNode"));
    if (auto* v = airballView.get()) v->SetActive(true);
    widgets::Show(comChord.get(), false);
    if (auto* b = play::NodeAs<UIButton>(*this, "BtnPause"))
        EventDelegate::Set(b->onClick, EventDelegate([this] { OnClickPauseBtn(); }, this, "BtnPause"));
    if (auto* b = play::NodeAs<UIButton>(*this, "GameStart"))
        EventDelegate::Set(b->onClick, EventDelegate([this] { OnClickGameStart(); }, this, "GameStart"));
    if (auto* t = timeCounter.get()) {
        t->spriteName = "3";
        t->SetEnabled(false);
    }
    play::ShowNode(*this, "btnPlayVideo", HasVideo());
    if (auto* b = play::NodeAs<UIButton>(*this, "btnPlayVideo"))
        EventDelegate::Set(b->onClick, EventDelegate([this] { onClickPlayVideo(); }, this, "btnPlayVideo"));

    play::TimeBackgroundTweens(*this, unit);

    if (auto* r = redLine.get()) {
        redlinePosX = int32_t(r->transform().localPosition.x);
        redlinePosY = int32_t(r->transform().localPosition.y);
    }
    if (auto* e = energyBar.get()) e->SetFillAmount(0);
    if (auto* p = panelGameFall.get()) p->transform().localPosition = {Zimbrel::ON_ANDROID ? -18.0f : -10.0f, 0, 0};
    scorePassCount = 0;
    scoreMissCount = 0;
    lastPassIndex = 0;
    lastMissIndex = 0;
    if (moonMat) moonMat->SetColor("_Color", normalMoonColor);
    if (auto* h = handFingers.get()) h->SetActive(true);
    gameMissData.clear();

    for (size_t i = 0; i < 4; ++i) {
        auto* t = play::NodeAs<TweenColor>(*this, "finger" + std::to_string(i + 1));
        fingerTweenColors[i].Reset(t);
        if (t) {
            t->SetEnabled(false);
            // Puts the finger back to its resting colour, since a tween disabled midway would
            // otherwise leave it at an in-between one.
            t->SetValue(t->from);
        }
    }

    iswaiting = false;
    followMode = true;
    // The follow list: the first four beats, then each change of chord.
    parcticeBeats.assign(beatsArray.begin(), beatsArray.begin() + 4);
    // A beat without a chord does not reset the last type. Am, Am, no chord, Am, C, Am therefore
    // adds Am, C, Am: a repeat is dropped, a return to an earlier chord is kept. The scan starts
    // at beat 0, so a chord among the first four beats is added again after them.
    std::string last;
    for (const auto& b : beatsArray) {
        const std::string type = ChordTypeOf(b);
        if (type.empty() || type == last) continue;
        parcticeBeats.push_back(b);
        last = type;
    }
    for (size_t i = 0; i < MeasureFollow.size(); ++i) {
        auto* card = play::NodeAs<RefDicObj>(*this, "Com_PracticeMeasure" + std::to_string(i + 1));
        MeasureFollow[i].Reset(card);
        widgets::Show(card, false);
    }
    RefresCombo(0);
    // Builds that are not for publishing skip the opening video and the first-level hints,
    // whatever was set above.
    if (!Zimbrel::ISPUBLISH) {
        shouldPlay = false;
        firstLevel = false;
    }
}

void ModuleGamePracticeUk::InitModel() {
    // After a failed load InitComponents returned before it cached the nodes, so there is nothing
    // to start.
    if (loadFailed()) return;
    SetBackGround(false);
    for (const char* n : {"EnergyBg", "ScoreUI", "3DModel"}) play::ShowNode(*this, n, false);
    if (auto* r = redLine.get()) r->SetActive(false);
    play::ShowNode(*this, "labelFrame", true);
    ComUkMeasure::beatPerMeamusre = beatsPerMeasure;
    isAllPass = false;
    SetMoonFace(EMoonFaceState::eStart);
    play::ShowNode(*this, "GameStart", false);
    // A restart skips both the preview and the follow stage.
    if (!isRestart) {
        InitChordPreview();
    } else {
        if (auto* h = handFingers.get()) h->SetActive(false);
        PracticeStart();
    }
}

// --- preview ---

void ModuleGamePracticeUk::InitChordPreview() {
    RefDicObj* tpl = play::NodeAs<RefDicObj>(*this, "Com_AirBallChord");
    GameObject* view = airballView.get();
    if (!tpl || !view) return;
    // One card is made per chord type, however many beats use it; the map holds an entry per chord
    // position.
    std::vector<std::string> taken;
    for (const auto& [index, chord] : beatToChordMap) {
        const std::string type = chord ? chord->chordType.value_or("") : std::string();
        if (type.empty() || std::find(taken.begin(), taken.end(), type) != taken.end()) continue;
        taken.push_back(type);
        // Taken before the card is added, so it is the place the card will have. tipChords and
        // beatResultArray grow together below, which lets chordCurIndex address a card and its
        // beat alike.
        const size_t cardIndex = tipChords.size();
        auto* card = Tool::InitPrefab<RefDicObj>(tpl->gameObject(), view, true);
        if (!card) continue;
        card->gameObject()->name = "Airball_" + type;
        // The first beat of this type stands for the chord in later checks and colour lookups.
        Ref<beat> first;
        for (const auto& b : beatsArray)
            if (ChordTypeOf(b) == type) {
                first = b;
                break;
            }
        const std::string lower = widgets::Lower(type);
        if (auto* body = BelowAs<UIWidget>(card, "AirBall")) body->SetAlpha(0.5f);
        widgets::Show(BelowAs<UILabel>(card, "lbChordName"), false);
        if (auto* name = BelowAs<UISprite>(card, "gameChordName")) {
            widgets::Show(name, true);
            name->spriteName = "name_" + lower;
        }
        if (UILabel* lt = chordLabel.get()) {
            GameObject* grid = chordGrid ? chordGrid->gameObject() : lt->gameObject()->parent();
            if (auto* label = Tool::InitPrefab<UILabel>(lt->gameObject(), grid, true)) {
                label->gameObject()->name = std::to_string(cardIndex);
                label->SetText(type);
                chordLabelArray.emplace_back(label);
            }
        }
        auto* pass = BelowAs<UISprite>(card, "chordPass");
        widgets::Show(pass, false);
        // This card is not in tipChords yet, so the dimming loop inside StartChordAirballCheck
        // does not reach it; it is brightened here after that call.
        if (int32_t(cardIndex) == chordCurIndex) {
            StartChordAirballCheck(card, first, pass, int32_t(cardIndex), chord);
            if (auto* body = BelowAs<UIWidget>(card, "AirBall")) body->SetAlpha(1);
            DrawDiagram(card, type);
        }
        beatResultArray.push_back(first);
        tipChords.emplace_back(card);
        if (auto* ball = BelowAs<UISprite>(card, "chordAirball")) ball->spriteName = "air_" + lower.substr(0, 1);
        if (chord->defaultStrings) {
            for (size_t n = 1; n <= chord->defaultStrings->size(); ++n) {
                GameObject* dot = Below(card->gameObject(), "point" + std::to_string(n));
                if (!dot) continue;
                const int32_t f = (*chord->defaultStrings)[n - 1];
                // Frets below 1 have no finger on the string, so the dot is hidden. Otherwise the
                // dot moves down 80 units per fret from the template's place at fret 1: fret 3
                // moves it 160.
                if (f < 1) {
                    dot->SetActive(false);
                } else {
                    dot->transform().localPosition.y -= float(f - 1) * 80.0f;
                }
            }
        }
    }
    // Besides having nothing to lay out, an empty list would make the cell width below divide by
    // zero.
    if (tipChords.empty()) return;
    if (auto* g = chordGrid.get()) {
        // The division is done in whole numbers before the cast: four labels get 172 each, not
        // 172.5.
        g->cellWidth = float(690 / int32_t(tipChords.size()));
        g->Reposition();
    }
    LayoutCards(false);
}

// Makes the preview the analyser's receiver and arms the first chord. Later cards do not come
// through here: AfterPass and the re-arming paths call SetChordCheck directly and keep this
// receiver.
void ModuleGamePracticeUk::StartChordAirballCheck(RefDicObj*, const Ref<beat>& beat, UISprite* passSprite, int32_t,
                                                  const Ref<chorddata>&) {
    for (auto& w : tipChords) {
        RefDicObj* card = w.get();
        if (!card) continue;
        if (auto* ball = BelowAs<UISprite>(card, "chordAirball")) Scale(ball->gameObject(), 1);
        Scale(card->gameObject(), 1);
        if (auto* body = BelowAs<UIWidget>(card, "AirBall")) body->SetAlpha(0.5f);
    }
    widgets::Show(passSprite, false);
    auto& analyser = PlayDevices::Analyser();
    Weak<ModuleGamePracticeUk> self(this);
    // The analyser may hold the receiver longer than the screen lives, hence the weak pointer.
    analyser.PSetCallBack([self](const ResultInfo& r) {
        if (auto* s = self.get()) s->OnAirballChordCallBack(r);
    });
    analyser.PStopValidateManager();
    analyser.PStartValidateManager(JQZimbrelAudio::kiv_gameSampleRate, JQZimbrelAudio::kiv_gameDataLength,
                                   ANALYTIC_TYPE_ROUGH, currentSdata);
    // Raised before the check is armed, because OnAirballChordCallBack discards verdicts while it
    // is false.
    AirballValidChord = true;
    GameUtilManager::SetChordCheck(beat, 0);
    if (!isAllPass) SetHelpTimer(true);
}

// Places the current card in front, the following one at its side and the rest further out. After
// a pass the row is a ring: with four cards and card 3 current, card 0 waits as the next one. The
// first layout does not wrap.
void ModuleGamePracticeUk::LayoutCards(bool afterPass) {
    const int32_t n = int32_t(tipChords.size());
    const int32_t c = chordCurIndex;
    for (int32_t i = 0; i < n; ++i) {
        RefDicObj* card = Card(size_t(i));
        if (!card) continue;
        GameObject* g = card->gameObject();
        const bool next = i == c + 1 || (afterPass && c == n - 1 && i == 0);
        if (i == c) {
            g->transform().localPosition = {400, 0, 0};
            Scale(g, 1);
        } else if (next) {
            g->transform().localPosition = {afterPass ? 1025.0f : 1024.0f, 0, 0};
            Scale(g, 0.7f);
        } else {
            g->transform().localPosition = {1800, 0, 0};
            Scale(g, 0.7f);
        }
    }
    // Each card gets its own bobbing time between 0.8 and 0.96, so the cards drift out of step.
    // The loops are endless, so AfterPass kills them before it lays the cards out again; otherwise
    // a second loop would pull on the same card.
    std::uniform_real_distribution<float> factor(1.0f, 1.2f);
    for (auto& w : tipChords)
        if (RefDicObj* card = w.get())
            Tweens::LocalMoveY(card->gameObject(), -40, factor(bobRandom) * 0.8f)->SetLoops(-1, LoopType::Yoyo);
}

void ModuleGamePracticeUk::DrawDiagram(RefDicObj* card, const std::string& type) {
    // The fingers are reset before the early returns, so the previous chord's highlight goes even
    // when the new chord has no diagram.
    for (auto& w : fingerTweenColors)
        if (TweenColor* t = w.get()) {
            t->SetEnabled(false);
            t->SetValue(t->from);
        }
    if (!card) return;
    Ref<chorddata> simple;
    for (const auto& c : Config::allSimpleChord)
        if (c && c->chordType.value_or("") == type) {
            simple = c;
            break;
        }
    // A chord without a simple-chord record keeps the template's look.
    if (!simple) return;
    if (auto* bg = BelowAs<UIWidget>(card, "bg")) bg->color = Color::white();
    if (!simple->fingerStrings) return;
    const auto& colours = FINGERCOLORS();
    for (size_t n = 1; n <= simple->fingerStrings->size(); ++n) {
        // The value is a finger number and n the string it presses. Values below 1 are skipped.
        // Fingers 1 to 4 also light the matching hand tween at index g - 1; a higher number can
        // still colour its dot if FINGERCOLORS has an entry for it.
        const int32_t g = (*simple->fingerStrings)[n - 1];
        if (g < 1) continue;
        if (g <= 4)
            if (TweenColor* t = fingerTweenColors[size_t(g - 1)].get()) t->SetEnabled(true);
        auto colour = colours.find(g);
        if (auto* dot = BelowAs<UIWidget>(card, "point" + std::to_string(n)); dot && colour != colours.end())
            dot->color = colour->second;
        if (auto* text = BelowAs<UILabel>(card, "pointtext" + std::to_string(n))) text->SetText(std::to_string(g));
    }
}

// Handles the verdicts of the preview. A valid strum colours the card, plays the pass animation
// and leads to AfterPass; a timed-out check is armed again for the same card. Verdicts are dropped
// while a loading prompt is up or AirballValidChord is false.
void ModuleGamePracticeUk::OnAirballChordCallBack(const ResultInfo& result) {
    if (PromptLoading() || !AirballValidChord) return;
    const size_t c = size_t(chordCurIndex);
    RefDicObj* card = Card(c);
    if (!card || c >= beatResultArray.size()) return;
    if (!result.validFlag) {
        // The analyser ends a chord check after 2 s with a miss: the card
        // still waits, so its check is armed again.
        if (result.error == 3) GameUtilManager::SetChordCheck(beatResultArray[c], 0);
        return;
    }
    RunLater([](ModuleGamePracticeUk&) { play::PlaySound("chordpass"); }, 0);
    // Cleared at once so that a second valid verdict during the animation cannot advance the
    // preview twice; AfterPass raises it again.
    AirballValidChord = false;
    const Color colour = GameUtil::GetChordColorUK(widgets::Lower(ChordTypeOf(beatResultArray[c])));
    for (const char* n : {"bg", "line"})
        if (auto* w = BelowAs<UIWidget>(card, n)) w->color = colour;
    for (int n = 1; n <= 4; ++n)
        if (auto* w = BelowAs<UIWidget>(card, "point" + std::to_string(n))) {
            w->color = colour;
            w->SetAlpha(0.8f);
        }
    PlayDevices::Analyser().PSetInValidating(false, 0, 0, 0);

    auto* ballSprite = BelowAs<UISprite>(card, "chordAirball");
    GameObject* body = ballSprite ? ballSprite->gameObject()->parent() : nullptr;
    auto* pass = BelowAs<UISprite>(card, "chordPass");
    // With no ball to animate, no sequence would end and call AfterPass, so it is called here and
    // the preview still moves on.
    if (!body) {
        AfterPass();
        return;
    }
    // The ball dips and rebounds around its height at this moment: from -40 it goes to -90, then
    // to -20, and back to -40.
    const float y = body->transform().localPosition.y;
    Weak<UISprite> passMark(pass);
    auto seq = Tweens::NewSequence();
    seq->Append(Tweens::LocalMoveY(body, y - 50, 0.16f));
    seq->Append(Tweens::LocalMoveY(body, y + 20, 0.12f));
    seq->Append(Tweens::LocalMoveY(body, y, 0.1f));
    // The mark appears at four times its size after the rebound, and the bouncing tween that
    // follows brings it down to normal.
    seq->AppendCallback([passMark] {
        if (auto* p = passMark.get()) {
            p->gameObject()->SetActive(true);
            Scale(p->gameObject(), 4);
        }
    });
    if (pass) {
        TweenPtr shrink = Tweens::Scale(pass->gameObject(), 1.0f, 0.6f);
        shrink->SetEase(Ease::OutBounce);
        seq->Append(shrink);
    }
    seq->SetTarget(body);
    seq->OnComplete(Guarded([](ModuleGamePracticeUk& s) { s.AfterPass(); }));
}

void ModuleGamePracticeUk::AfterPass() {
    // Mended: a pass animation that ends after the follow stage started
    // would arm a preview check on the follow stage's analyser.
    if (isGameStart || tipChords.empty()) return;
    const size_t n = tipChords.size();
    if (RefDicObj* card = Card(size_t(chordCurIndex))) {
        if (auto* ball = BelowAs<UISprite>(card, "chordAirball")) Scale(ball->gameObject(), 1);
        if (size_t(chordCurIndex) < chordLabelArray.size() && size_t(chordCurIndex) < beatResultArray.size())
            if (UILabel* label = chordLabelArray[size_t(chordCurIndex)].get())
                label->color = GameUtil::GetChordColorUK(widgets::Lower(ChordTypeOf(beatResultArray[size_t(chordCurIndex)])));
    }
    // True on the last card: with three cards and index 2, 3 > 2. The index returns to 0 and the
    // start button appears. The chords can still be played round again, but without help prompts,
    // as isAllPass stays set.
    if (size_t(chordCurIndex) + 1 > n - 1) {
        chordCurIndex = 0;
        isAllPass = true;
        CancelHelpTimer();
        play::ShowNode(*this, "GameStart", true);
        play::ShowNode(*this, "btnPlayVideo", false);
    } else {
        ++chordCurIndex;
    }
    AirballValidChord = true;
    if (size_t(chordCurIndex) < beatResultArray.size())
        GameUtilManager::SetChordCheck(beatResultArray[size_t(chordCurIndex)], 0);
    for (auto& w : tipChords)
        if (RefDicObj* card = w.get()) {
            Tweens::Kill(card->gameObject());
            Scale(card->gameObject(), 1);
        }
    LayoutCards(true);
    RefDicObj* current = Card(size_t(chordCurIndex));
    // The new current card may carry its mark from an earlier round.
    widgets::Show(BelowAs<UISprite>(current, "chordPass"), false);
    for (auto& w : tipChords)
        if (RefDicObj* card = w.get()) {
            if (auto* ball = BelowAs<UISprite>(card, "chordAirball")) Scale(ball->gameObject(), 1);
            if (auto* body = BelowAs<UIWidget>(card, "AirBall")) body->SetAlpha(card == current ? 1.0f : 0.5f);
        }
    DrawDiagram(current, size_t(chordCurIndex) < beatResultArray.size()
                             ? ChordTypeOf(beatResultArray[size_t(chordCurIndex)])
                             : std::string());
    if (!isAllPass) SetHelpTimer(bFirstTips);
}

void ModuleGamePracticeUk::CancelHelpTimer() {
    // Zero stands for no pending timer, so cancelling twice does nothing.
    if (timerId != 0) ZTimer::Instance()->RemoveTimerMethod(timerId);
    timerId = 0;
}

void ModuleGamePracticeUk::SetHelpTimer(bool first) {
    // One help timer at a time: a new one replaces the pending one.
    CancelHelpTimer();
    timerId = RunLater(
        [first](ModuleGamePracticeUk& s) {
            // The timer has fired, so its id is forgotten before a new one may be set; a later
            // cancel must not remove a timer by an old id.
            s.timerId = 0;
            // A prompt over a loading screen or a video would disturb it, so the wait starts over.
            // onClickCancel passes false, which means that the next prompt offers the tuner.
            if (PromptLoading() || PromptVideoing()) {
                s.onClickCancel();
                return;
            }
            s.ShowHelpPrompt(first && s.bFirstTips);
        },
        kHelpDelay);
}

// Shows a one-button hint the first time and afterwards a two-button prompt whose first choice
// opens the tuner. Closing the hint, or declining the tuner, starts the next wait; choosing the
// tuner does not.
void ModuleGamePracticeUk::ShowHelpPrompt(bool first) {
    PromptManager* p = Prompts();
    if (!p) {
        Log::Error("[error] chord practice: no prompt window for the help prompt");
        return;
    }
    Weak<ModuleGamePracticeUk> self(this);
    auto rearm = [self] {
        if (auto* s = self.get()) s->onClickCancel();
    };
    if (first) {
        // Cleared when the hint is shown, so it comes once per opening; InitComponents sets it
        // again.
        bFirstTips = false;
        p->ShowPrompt(EAlterType::oneButton, Localization::Get(kHelpTitleKey), Localization::Get(kHelpFirstKey), rearm,
                      nullptr);
        return;
    }
    auto tuner = [] {
        if (ModuleManager* mm = play::Modules("the help prompt"))
            mm->OpenModule(UIDataFactory::GetUIData(EModuleLayerUk::tune), EModuleTransitionType::eFadeInOut);
    };
    p->ShowPrompt(EAlterType::twoButton, Localization::Get(kHelpTitleKey), Localization::Get(kHelpTunerKey), tuner,
                  rearm);
}

void ModuleGamePracticeUk::onClickCancel() {
    if (isAllPass) return;
    // A re-armed timer always leads to the two-button prompt.
    SetHelpTimer(false);
}

// Mutes the preview while the lesson video plays. Closing it starts OpenAirchordValidate, which
// lets verdicts in again. The help timer is restarted here just for the video that opens by
// itself, not for one the player asked for.
void ModuleGamePracticeUk::PlayLessonVideo(bool onOpening) {
    if (!HasVideo()) return;
    AirballValidChord = false;
    auto onClose = Guarded([onOpening](ModuleGamePracticeUk& s) {
        ZTimer::GetAddACorotine(s.OpenAirchordValidate());
        if (!onOpening) return;
        if (s.firstLevel) play::PlaySound("guide_preview");
        s.CancelHelpTimer();
        if (!s.isAllPass) s.SetHelpTimer(s.bFirstTips);
    });
    PlayServer::Server().PlayVideo(*videoPath->video, false, kVideoLoading, nullptr, onClose);
}

void ModuleGamePracticeUk::onClickPlayVideo() {
    if (!Zimbrel::ISPUBLISH) return;
    if (!HasVideo()) return;
    PlayLessonVideo(false);
    if (firstLevel) shouldPlay = true;
}

Task ModuleGamePracticeUk::OpenAirchordValidate() {
    // The weak pointer and the generation are taken before the wait, because this may be gone when
    // the coroutine resumes. After the wait, members are reached through s.
    Weak<ModuleGamePracticeUk> self(this);
    const uint32_t gen = openGeneration_;
    co_await WaitForSeconds(1.5);
    auto* s = self.get();
    // Within the 1.5 s the player may have left, reopened the screen or begun the follow stage,
    // whose checks must not be replaced by a preview check.
    if (!s || s->openGeneration_ != gen || s->isGameStart) co_return;
    s->AirballValidChord = true;
    // The check may have ended while verdicts were ignored: arm it again.
    if (size_t(s->chordCurIndex) < s->beatResultArray.size())
        GameUtilManager::SetChordCheck(s->beatResultArray[size_t(s->chordCurIndex)], 0);
}

// Gives the local day with its time fixed at midnight, so two calls on one day return equal text.
// Now, when set, replaces the system clock. The remainders keep each number within its printed
// width.
std::string ModuleGamePracticeUk::TodayText() {
    const auto now = Now ? Now() : std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    char b[64];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d 00:00:00", (local.tm_year + 1900) % 10000, (local.tm_mon + 1) % 100,
                  local.tm_mday % 100);
    return b;
}

bool ModuleGamePracticeUk::IsToday(const std::string& text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char tail = 0;
    // Exactly six numbers must be read: missing parts give fewer, and any trailing character fills
    // tail and makes seven. Both are refused.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6) return false;
    char b[64];
    // The parts are printed again with leading zeros, so a stored month 3 compares equal to 03. A
    // time other than midnight cannot match TodayText.
    std::snprintf(b, sizeof b, "%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, s);
    return b == TodayText();
}

void ModuleGamePracticeUk::OnClickGameStart() {
    if (!Zimbrel::ISFOREIGN) {
        OnClickStartBtn();
        return;
    }
    const std::string last = PlayerPrefs::GetString("LastTipDate", "");
    if (!last.empty() && IsToday(last)) {
        OnClickStartBtn();
        return;
    }
    // Stored before the prompt opens, so the tip counts as given for the day even if the player
    // leaves without closing it.
    PlayerPrefs::SetString("LastTipDate", TodayText());
    PromptManager* p = Prompts();
    Weak<ModuleGamePracticeUk> self(this);
    auto start = [self] {
        if (auto* s = self.get()) s->OnClickStartBtn();
    };
    if (!p) {
        Log::Error("[error] chord practice: no prompt window for the daily tip");
        // The tip is optional and the stage is not, so a missing prompt window does not hold up
        // the start.
        start();
        return;
    }
    p->ShowPrompt(EAlterType::oneButton, Localization::Get("key256"), Localization::Get("key255"), start, nullptr);
}

void ModuleGamePracticeUk::ClearTipChords() {
    for (auto& w : tipChords)
        if (RefDicObj* card = w.get()) {
            // The bobbing loops never end by themselves, so they are killed before their target is
            // destroyed.
            Tweens::Kill(card->gameObject());
            for (const char* n : {"AirBall"})
                if (GameObject* g = Below(card->gameObject(), n)) Tweens::Kill(g);
            GameObject::Destroy(card->gameObject());
        }
    tipChords.clear();
    for (auto& w : chordLabelArray)
        if (UILabel* l = w.get()) GameObject::Destroy(l->gameObject());
    chordLabelArray.clear();
}

// --- follow stage ---

void ModuleGamePracticeUk::OnClickStartBtn() {
    play::PlaySound("button1");
    CancelHelpTimer();
    for (const char* n : {"EnergyBg", "ScoreUI", "3DModel"}) play::ShowNode(*this, n, true);
    if (auto* r = redLine.get()) r->SetActive(true);
    play::ShowNode(*this, "labelFrame", false);
    play::ShowNode(*this, "GameStart", false);
    // UpdateFollowMode increments before use, so the first step is position 4, the first entry
    // after the four opening beats.
    currentBeatIndex = 3;
    for (size_t i = 0; i < MeasureFollow.size(); ++i) {
        RefDicObj* card = MeasureFollow[i].get();
        GameObject* line = redLine.get();
        if (!card) continue;
        GameObject* g = card->gameObject();
        g->SetActive(true);
        if (line) {
            // The card is first set on the red line in world space, keeping its own depth, and
            // then shifted in local units. With a width of 400 the cards wait at 400, 800 and so
            // on, so one panel step brings the first of them to the line.
            const Vec3 at = line->transform().position();
            g->transform().SetPosition({at.x, at.y, g->transform().position().z});
        }
        g->transform().localPosition.x += float(measureWidth) * float(i + 1);
    }
    UpdateMeasureFollow(4);
    if (auto* h = handFingers.get()) h->SetActive(false);
    if (auto* v = airballView.get()) v->SetActive(false);
    isPlaying = true;
    // From now on AfterPass and OpenAirchordValidate return early, which keeps leftovers of the
    // preview from arming a check in this stage.
    isGameStart = true;
    AirballValidChord = false;
    if (firstLevel) {
        play::ShowNode(*this, "step1", false);
        play::ShowNode(*this, "step3", false);
        play::ShowNode(*this, "step2", true);
        play::PlaySound("guide_follow");
    }
    StopValidate();
    StartValidate();
}

void ModuleGamePracticeUk::UpdateMeasureFollow(int32_t b) {
    for (size_t i = 0; i < MeasureFollow.size(); ++i) {
        // Card i shows entry b + i: with b = 5 the third card shows entry 7. A card whose entry
        // lies beyond the list keeps its old look.
        const int32_t k = b + int32_t(i);
        if (k < 0 || k >= int32_t(parcticeBeats.size())) continue;
        RefDicObj* card = MeasureFollow[i].get();
        if (!card) continue;
        const std::string lower = widgets::Lower(ChordTypeOf(parcticeBeats[size_t(k)]));
        if (auto* s = BelowAs<UISprite>(card, "StrokeUp")) s->spriteName = "arrow_" + lower.substr(0, 1);
        if (auto* s = BelowAs<UISprite>(card, "gameChordName")) s->spriteName = "name_" + lower;
    }
}

// Slides the panel one card to the left and arms the chord that arrives at the line. The check
// waits for the end of the slide. The step number is captured as k, because the callback runs
// later.
void ModuleGamePracticeUk::UpdateFollowMode() {
    const int32_t k = ++currentBeatIndex;
    GameObject* panel = panelGameFall.get();
    if (!panel) return;
    // Nothing is armed during the slide, so a late miss for the previous chord cannot re-arm it.
    followArmed_ = -1;
    Weak<ModuleGamePracticeUk> self(this);
    const uint32_t gen = openGeneration_;
    TweenPtr move = Tweens::LocalMoveX(panel, panel->transform().localPosition.x - float(measureWidth), 0.6f);
    move->SetEase(Ease::OutBounce);
    move->OnComplete([self, gen, k] {
        auto* s = self.get();
        if (!s || s->openGeneration_ != gen || !s->followMode) return;
        const int32_t count = int32_t(s->parcticeBeats.size());
        // The bar shows progress through the list here, not score: step 4 of 16 entries fills a
        // quarter.
        if (auto* e = s->energyBar.get()) e->SetFillAmount(std::clamp(float(k) / float(count), 0.0f, 1.0f));
        // Cards are recycled once two have gone by. At k = 6 the cards for entries 4 and 5 are
        // left of the line; the one for 4 moves five widths right, lands three ahead of the line
        // and is relabelled as entry 9. The test on count makes sure that the entry exists.
        if (k + 4 < count && k >= 6) {
            Weak<RefDicObj> first = s->MeasureFollow[0];
            for (size_t i = 0; i + 1 < s->MeasureFollow.size(); ++i) s->MeasureFollow[i] = s->MeasureFollow[i + 1];
            s->MeasureFollow.back() = first;
            if (RefDicObj* c = first.get()) c->gameObject()->transform().localPosition.x += 5.0f * float(measureWidth);
            s->UpdateMeasureFollow(k - 1);
        }
        const Ref<beat> entry = k < count ? s->parcticeBeats[size_t(k)] : nullptr;
        const std::string type = ChordTypeOf(entry);
        if (!type.empty()) play::PlaySound(widgets::Lower(type).substr(0, 1));
        // The last entry is not played: reaching it ends the stage. With ten entries the chords up
        // to position 8 are checked and step 9 sets isGameEnd, which Update answers by starting
        // the timed stage.
        if (k < count - 1) {
            s->isValiding = true;
            s->followArmed_ = k;
            GameUtilManager::SetChordCheck(entry, k);
        } else {
            s->isPlaying = false;
            s->isGameEnd = true;
            if (auto* p = s->panelGameFall.get()) p->transform().localPosition = {0, 0, 0};
            for (auto& c : s->MeasureFollow) widgets::Show(c.get(), false);
        }
        if (s->isGuide && k == 4) s->StartGuide();
    });
}

void ModuleGamePracticeUk::RearmFollow(int32_t k) {
    // Only the position that is armed and awaited may be armed again: a miss reported for 5 while
    // 6 is armed is ignored, as is any report outside the follow stage.
    if (!followMode || !iswaiting || followArmed_ != k || k < 0 || k >= int32_t(parcticeBeats.size())) return;
    lastPassIndex = 0;
    // The position's earlier result is cleared along with lastPassIndex, so the repeated check
    // starts without a mark from the last try.
    for (auto& v : validResultsArray)
        if (v.index == k) v.validated = false;
    isValiding = true;
    GameUtilManager::SetChordCheck(parcticeBeats[size_t(k)], k);
}

// An early strum in the follow stage is treated like a miss: the same chord is armed again. In the
// timed stage RearmFollow returns at once.
void ModuleGamePracticeUk::OnValidEarly(int32_t index) { RearmFollow(index); }

// Moves the overlay guide on by one step and puts a copy of the explained element on the overlay:
// the first card at step 1, the energy bar at step 2. Three seconds after step 2 the guide
// switches itself off.
void ModuleGamePracticeUk::GuidePlayNext() {
    const int32_t s = ++currentGuideStep;
    ShowGuide(s);
    if (GameObject* old = currentguideObject.get()) GameObject::Destroy(old);
    currentguideObject.Reset(nullptr);
    GameObject* overlay = GuideNode.get();
    if (!overlay) return;
    GameObject* source = nullptr;
    if (s == 1) {
        RefDicObj* first = MeasureFollow[0].get();
        source = first ? first->gameObject() : nullptr;
    } else if (s == 2) {
        source = play::FindNode(*this, "EnergyBg");
    }
    if (!source) return;
    GameObject* copy = Tool::InitPrefab(source, overlay, true);
    if (copy) {
        // The copy has another parent, so it is lined up with its source in world coordinates.
        copy->transform().SetPosition(source->transform().position());
        currentguideObject.Reset(copy);
    }
    if (s == 2) {
        RunLater(
            [](ModuleGamePracticeUk& sc) {
                sc.isGuide = false;
                if (GameObject* o = sc.GuideNode.get()) o->SetActive(false);
            },
            3.0f);
    }
}

void ModuleGamePracticeUk::StartGuide() {
    if (GameObject* o = GuideNode.get()) o->SetActive(true);
    // Update has already advanced the guide once when the first slide began; starting from 0 shows
    // step 1 again now that the card has arrived.
    currentGuideStep = 0;
    GuidePlayNext();
}

void ModuleGamePracticeUk::ShowGuide(int32_t step) {
    // A step other than 1 or 2 hides both texts.
    for (int n = 1; n <= 2; ++n) play::ShowNode(*this, "gstep" + std::to_string(n), n == step);
}

// --- timed stage ---

void ModuleGamePracticeUk::RestartAnalyser() {
    StopValidate();
    StartValidate();
}

// Enters the timed stage, either from InitModel on a restart or from Update after the follow
// stage. It clears what the follow stage left behind, resets the clock and schedules the
// count-down; the clock itself stays still until CounterDown sets isPlaying.
void ModuleGamePracticeUk::PracticeStart() {
    RestartAnalyser();
    for (const char* n : {"EnergyBg", "ScoreUI", "3DModel"}) play::ShowNode(*this, n, true);
    if (auto* r = redLine.get()) r->SetActive(true);
    play::ShowNode(*this, "labelFrame", false);
    play::ShowNode(*this, "GameStart", false);
    // The follow stage marked results by its own positions, which share the index range of the
    // chart's beats.
    for (auto& v : validResultsArray) v.validated = false;
    ReleaseAllStrokes();
    allBasicSpriteMap.clear();
    allPrepareSpriteMap.clear();
    // Must be cleared together with followMode: if it stayed set, Update would take the other
    // branch in the next frame and end the game.
    isGameEnd = false;
    followMode = false;
    iswaiting = false;
    followArmed_ = -1;
    if (auto* e = energyBar.get()) e->SetFillAmount(0);
    if (auto* p = panelGameFall.get()) p->transform().localPosition = {Zimbrel::ON_ANDROID ? -18.0f : -10.0f, 0, 0};
    lastPassIndex = 0;
    lastMissIndex = 0;
    lastWindowOnIndex = 0;
    // -1 makes measure 0 and beat 0 count as changes in the first frame. The drum index starts at
    // 0 instead, so index 0 alone does not trigger PlayDrums.
    lastMeasureIndex = -1;
    lastBeatIndex = -1;
    lastBMPIndex = 0;
    elapsedTime = 0;
    currentBeatIndex = 0;
    currentMeasureIndex = 0;
    currentBMPIndex = 0;
    if (firstLevel) {
        play::ShowNode(*this, "step1", false);
        play::ShowNode(*this, "step2", false);
        play::ShowNode(*this, "step3", true);
        play::PlaySound("guide_practice");
    }
    RunLater(
        [](ModuleGamePracticeUk& s) {
            // An earlier count-down is stopped first, so two cannot run side by side and start the
            // clock twice.
            s.StopCountDown();
            s.countDown_ = Tasks::Start(s.CounterDown(), s.gameObject());
        },
        1.0f);
}

// Takes 3.5 s to the start of the clock: half a second of rest and three digits of one second. The
// lead-in measure then scrolls with isPlaying set, and the music start is reported at its end.
Task ModuleGamePracticeUk::CounterDown() {
    passCount = 0;
    PlayDevices::Fretboard().SendCustomData(2);
    if (auto* h = handFingers.get()) h->SetActive(false);
    if (auto* v = airballView.get()) v->SetActive(false);
    RunLater([](ModuleGamePracticeUk& s) { s.ClearTipChords(); }, 2.0f);
    co_await WaitForSeconds(0.5);
    for (const char* n : {"3", "2", "1"}) {
        if (auto* t = timeCounter.get()) {
            t->SetEnabled(true);
            t->spriteName = n;
        }
        play::PlaySound("timer");
        co_await WaitForSeconds(1.0);
    }
    if (!firstLevel) play::PlaySound("start");
    if (auto* t = timeCounter.get()) t->SetEnabled(false);
    // From here Update runs the clock and the scrolling, so the first strip must be placed right
    // after.
    isPlaying = true;
    widgets::Show(comChord.get(), true);
    SendFirstChord();
    CreateMeasurePre(1);
    // At four beats of 0.5 s the lead-in lasts 2 s, or 1.75 s on Android. The lower bound keeps a
    // very short measure from giving a negative wait.
    co_await WaitForSeconds(std::max(0.0f, OneMeasureTime() - LeadInTrim()));
    isGameStart = true;
    PlayDevices::Analyser().PSetMusicStartTime(0, 0);
}

void ModuleGamePracticeUk::StopCountDown() {
    if (countDown_) Tasks::Stop(countDown_);
    countDown_ = 0;
}

// One frame of the timed stage: the clock advances, the panel scrolls by the same time step, and
// the work for a new measure, beat or drum count is done once, in the frame where the matching
// index differs from the one remembered.
void ModuleGamePracticeUk::UpdatePracticeMode() {
    const float dt = Time::deltaTime();
    OnUpdate(dt);
    if (auto* p = panelGameFall.get()) p->transform().localPosition.x -= moveSpeed * dt;
    bool newMeasure = false;
    if (currentMeasureIndex != lastMeasureIndex) {
        newMeasure = true;
        lastMeasureIndex = currentMeasureIndex;
        // Measure 0 is the lead-in, for which CounterDown has already placed the strips.
        if (currentMeasureIndex >= 1) {
            CreateMeasurePre(currentMeasureIndex);
            // The burning combo is carried on to the measure after the current one, since
            // OnValidPass lit just the two measures around the moment it began.
            if (isComboFire) OpenFireOf(currentMeasureIndex + 1);
        }
        SchedulePulses();
    }
    if (currentBeatIndex != lastBeatIndex) {
        const int32_t b = currentBeatIndex;
        lastBeatIndex = b;
        const int32_t count = int32_t(beatsArray.size());
        if (b >= 1) {
            SetMoonFace(EMoonFaceState::eNormal);
            // The chord lane works one beat ahead: it receives the next beat's chord and the time
            // left until it. If beat b + 1 starts at 6.0 and the clock shows 5.5, that is 0.5. A
            // next beat without a chord leaves the lane as it is.
            if (b + 1 < count && beatsArray[size_t(b + 1)]->chord) {
                if (auto* lane = comChord.get())
                    lane->ChangeChord(ChordTypeOf(beatsArray[size_t(b + 1)]), beatsStartTimeMap[b + 1] - elapsedTime,
                                      false);
                currentChordIndex = b + 1;
            }
            auto prep = allPrepareSpriteMap.find(b);
            if (prep != allPrepareSpriteMap.end()) widgets::Show(prep->second.get(), false);
        }
        // Reads lastMeasureIndex after the update above, so beats of the lead-in open no check,
        // while the first beat of measure 1 does.
        if (lastMeasureIndex >= 1 && b < count) SetValidating(true, true);
    }
    if (currentBMPIndex != lastBMPIndex) {
        lastBMPIndex = currentBMPIndex;
        PlayDrums(newMeasure);
    }
}

// Picks the drum sounds for the current count and for the half beat after it. Measures of four and
// three beats have patterns; other lengths return without a sound. newMeasure takes precedence
// over the count, so the first beat keeps its accent.
void ModuleGamePracticeUk::PlayDrums(bool newMeasure) {
    std::vector<const char*> now, half;
    const int32_t bmp = currentBMPIndex;
    if (beatsPerMeasure == 4) {
        half = {"ca.mp3"};
        if (newMeasure) now = {"ca.mp3", "digu.mp3"};
        else if (bmp == 0 || bmp == 2) now = {"digu.mp3", "ca.mp3"};
        else if (bmp == 1 || bmp == 3) now = {"jungu.mp3", "ca.mp3"};
        else now = {"ca.mp3"};
    } else if (beatsPerMeasure == 3) {
        half = {"ca.mp3"};
        if (newMeasure) now = {"digu.mp3", "ca.mp3"};
        else if (bmp == 1) {
            now = {"ca.mp3"};
            half = {"ca.mp3", "digu.mp3"};
        } else if (bmp == 2) now = {"jungu.mp3", "ca.mp3"};
        else now = {"ca.mp3"};
    } else {
        return;
    }
    for (const char* s : now) play::PlaySound(s);
    // The half-beat sounds come 0.25 s later at a beat of 0.5 s. The list is copied into the step,
    // and its pointers refer to string literals, so they are still valid then.
    RunLater(
        [half](ModuleGamePracticeUk&) {
            for (const char* n : half) play::PlaySound(n);
        },
        OneBpmTime() / 2);
}

void ModuleGamePracticeUk::SchedulePulses() {
    const float unit = OneBpmTime();
    // One pulse is scheduled per beat of the measure: four beats of 0.5 s give 0, 0.5, 1 and 1.5
    // s. The cylinder is looked up when the pulse fires, not now.
    for (int32_t k = 0; k < beatsPerMeasure; ++k) {
        RunLater([](ModuleGamePracticeUk& s) { play::PulseCylinder(Below(s.gameObject(), "CylinderTween")); },
                 float(k) * unit);
    }
}

void ModuleGamePracticeUk::CreateMeasurePre(int32_t m) {
    // A strip's length is its beats times the beat width, 1600 for four beats of 400, which
    // matches the distance the panel scrolls in one measure.
    PlaceMeasurePair(m, measuresArray, float(redlinePosX), float(redlinePosY),
                     float(beatsPerMeasure) * float(measureWidth),
                     [this](ComUkMeasure& strip, const Ref<measureData>& record) {
                         strip.Set(record, stringPosY, beatsArray, allBasicSpriteMap, allPrepareSpriteMap, false,
                                   isComboFire);
                     });
}

ComUkMeasure* ModuleGamePracticeUk::CreateNewStroke() {
    return CopyStroke(comMeasure.get(), panelGameFall.get(), "chord practice");
}

// --- verdicts ---

void ModuleGamePracticeUk::OnValidPass(int32_t index) {
    lastPassIndex = index;
    scoreMissCount = 0;
    ++scorePassCount;
    play::ShakeRedLine(redLine.get());
    ++passCount;
    play::BounceMarks(allBasicSpriteMap, index, [this] { CreateEnergyFly(); });
    // The base class's pass handling and the combo counter belong to the timed stage.
    if (!followMode) {
        ModuleGameFallBaseUk::OnValidPass(index);
        RefresCombo(scorePassCount);
    }
    // Ten passes without a miss light the combo, as OnValidMiss sets the count back to 0. The flag
    // keeps the eleventh pass from lighting it again.
    if (scorePassCount >= 10 && !isComboFire) {
        isComboFire = true;
        SetBackGround(true);
        OpenFireOf(currentMeasureIndex);
        OpenFireOf(currentMeasureIndex + 1);
    }
}

void ModuleGamePracticeUk::OnValidMiss(int32_t index) {
    // A miss in the follow stage costs nothing: the combo and the miss count are left alone.
    if (followMode) {
        lastPassIndex = 0;
        // The analyser ends a length-2 check after 2 s with a miss: the
        // awaited position is armed again, or the stage waits for good.
        RearmFollow(index);
        return;
    }
    if (isComboFire) {
        isComboFire = false;
        SetBackGround(false);
        CloseAllFire();
    }
    scorePassCount = 0;
    CreateValidResultFly(0);
    RefresCombo(0);
    // Tested before the increment, so the sound comes with the tenth miss in a row and once per
    // streak; a pass sets the count back to 0.
    if (scoreMissCount == 9) play::PlaySound("miss10");
    ++scoreMissCount;
}

// --- effects ---

void ModuleGamePracticeUk::CreateEnergyFly() {
    GameObject* tpl = comBeatHit.get();
    GameObject* line = redLine.get();
    UISprite* bar = energyBar.get();
    if (!tpl || !line || !bar) return;
    GameObject* fly = Tool::InitPrefab(tpl, gameObject(), true);
    if (!fly) return;
    fly->transform().localPosition = line->transform().localPosition;
    const Vec3 from = line->transform().position();
    // The target is the edge of the filled part, counted leftwards from the bar's origin: a bar
    // 200 wide and a quarter full gives x = -50. Both ends are in world space because line and bar
    // have different parents.
    const Vec3 to = bar->gameObject()->transform().TransformPoint({-float(bar->width) * bar->fillAmount(), 0, 0});
    Weak<ModuleGamePracticeUk> screen(this);
    // The bar is refreshed when the spark arrives, so the score seems to be carried there. If a
    // node is missing, the return above also leaves out this refresh.
    play::FlyEnergy(*fly, from, to, flyRandom, comScoreHit.get(), gameObject(), [screen] {
        if (auto* s = screen.get()) s->RefreshEnergy();
    });
}

void ModuleGamePracticeUk::RefreshEnergy() {
    SetMoonFace(EMoonFaceState::eGood);
    if (auto* e = energyBar.get()) e->SetFillAmount(EnergyShare());
}

void ModuleGamePracticeUk::CreateValidResultFly(int32_t type) { play::ShowValidResultFly(*this, type); }

void ModuleGamePracticeUk::SetMoonFace(EMoonFaceState face) { play::ShowMoonFace(moonAnim.get(), moonMat, face); }

void ModuleGamePracticeUk::OnGameEnd() {
    ModuleGameFallBaseUk::OnGameEnd();
    if (auto* r = redLine.get()) r->SetActive(false);
    // The face is decided by the bar as shown: more than half wins, exactly half loses, and a
    // missing bar counts as empty.
    const float fill = energyBar ? energyBar->fillAmount() : 0.0f;
    SetMoonFace(fill > 0.5f ? EMoonFaceState::eWin : EMoonFaceState::eLose);
    // isGameEnd stays set, so this flag is what stops Update from ending the game again in the
    // next frame.
    gameEndWindow = true;
    if (moonMat) moonMat->SetColor("_Color", darkMoonColor);
    ReleaseAllStrokes();
}

// --- per frame ---

void ModuleGamePracticeUk::Update() {
    // iswaiting is set right after the step, so one step starts per hit and not one per frame.
    if (isPlaying && followMode && !iswaiting) {
        UpdateFollowMode();
        iswaiting = true;
        if (isGuide) GuidePlayNext();
    }
    if (isPlaying && !followMode) UpdatePracticeMode();
    // The hits are drained here rather than through TakeBeatHits: a hit of
    // the follow stage only lets the next step go.
    while (isPlaying && !beatHitQueueList.empty()) {
        const int32_t index = beatHitQueueList.front();
        beatHitQueueList.pop_front();
        if (followMode && iswaiting) {
            // The check is closed before the stage moves on, and the cleared iswaiting lets the
            // next frame begin the next slide.
            PlayDevices::Analyser().PSetInValidating(false, 0, 0, 0);
            isValiding = false;
            iswaiting = false;
            followArmed_ = -1;
        } else {
            OnValidPass(index);
        }
    }
    if (isGameEnd && !gameEndWindow) {
        // The end flag has two meanings: after the follow stage it leads into the timed stage,
        // after the timed stage it closes the game.
        if (followMode) PracticeStart();
        else OnGameEnd();
    }
}

// --- pause, close ---

void ModuleGamePracticeUk::OnClickPauseBtn() {
    play::PlaySound("button1");
    ModuleManager* mm = play::Modules("the chord practice's pause");
    if (!mm) return;
    mm->OpenWindow(play::PauseRecord(this), EModuleTransitionType::eMoveVerticle);
}

void ModuleGamePracticeUk::OnPauseGame() {
    Time::SetTimeScale(0);
    // Saved before isPlaying is cleared, as OnGameResume needs the state from before the pause.
    playingAtPause_ = isPlaying;
    isPause = true;
    isPlaying = false;
    PauseMusic();
}

void ModuleGamePracticeUk::OnGameResume() {
    Time::SetTimeScale(1);
    // During the preview the music has not started, so there is nothing to resume.
    if (isGameStart) ResumeMusic();
    // Mended: the clock runs again only when it ran at the pause; after a
    // follow stage isGameStart is still set in the count-down, which would
    // start the clock early, and a pause in the lead-in measure would
    // otherwise stop it for good.
    if (playingAtPause_) isPlaying = true;
    // Cleared after use, so a second resume without a pause in between cannot start the clock.
    playingAtPause_ = false;
    isPause = false;
}

bool ModuleGamePracticeUk::UnloadModule(bool destroy) {
    Tool::HighFps();
    // The screen is hidden, not destroyed: its count-down and scheduled
    // work must not go on after it was left.
    StopCountDown();
    ++openGeneration_;
    isPlaying = false;
    Unload(destroy);
    PauseMusic();
    ClearTipChords();
    if (auto* r = redLine.get()) {
        // The line may be in the middle of a shake; killing the tween leaves it at that scale, so
        // the scale is restored for the next opening.
        Tweens::Kill(r);
        r->transform().localScale = Vec3::one();
    }
    // A follow slide still under way would otherwise go on moving the hidden panel.
    if (auto* p = panelGameFall.get()) Tweens::Kill(p);
    gameEndWindow = false;
    if (auto* lane = comChord.get()) lane->Clear();
    StopValidate();  // the receiver is cleared first: no verdict reaches the closed screen
    CancelHelpTimer();
    ReleaseAllStrokes();
    UnloadBgm();
    ReportLevelMisses();
    return true;
}

void ModuleGamePracticeUk::RegisterTemplate() {
    // Registration happens once per process, however often this is called. The factory adds the
    // component to the object it is given and ignores the data and the context.
    static bool done = false;
    if (done) return;
    done = true;
    using nlohmann::json;
    UITemplate::Register("ModuleGamePracticeUk", [](GameObject& go, const json&, TemplateContext&) -> Component* {
        return go.AddComponent<ModuleGamePracticeUk>();
    });
    play::RegisterMoonReaders();
}

}  // namespace zimbrel
