#pragma once
// The course level player (module 39): one screen that plays any of the six
// course levels named by its opening record. Levels 1 to 5 are timed
// sequences of pictures, voices, lesson videos and questions
// (NewcomerLevels12.cpp, NewcomerLevels345.cpp); level 6 is an exercise on
// the instrument, started when the opening transition ends
// (NewcomerLevel6.cpp): the four open strings one by one, heard by the
// analyser, then three strums of all four.
//
// Late steps: every start of a level and every Back advance playCount, and
// each delayed step, animation completion and video close action carries
// the count it was made under and does nothing once it differs. The one
// exception is the end of a pass sequence, which still raises the progress
// but runs Back only for its own play.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/tween/Tween.h"
#include "device/plugins/ResultInfo.h"
#include "platform/ui/Controls.h"
#include "shell/modules/UIBase.h"

namespace zimbrel {

class ModuleNewcomerLevelUk : public Cloneable<ModuleNewcomerLevelUk, UIBaseModule> {
public:
    Weak<UIButton> backBtn;
    int32_t levelIndex = 0;
    bool isBack = false;
    bool isclickBackBtn = false;
    int32_t wireIndex = 0;
    bool isUpdate = false;
    float updateTime = 0;
    int32_t curLightIndex = 3;
    std::vector<int32_t> timerIdArray;
    int32_t rightTimes = 0;
    float lastVal = 0;
    bool isReview = false;
    SequencePtr curSeq;
    bool validFlag = false;

    void LoadModule(UIDataPtr data) override;
    bool UnloadModule(bool destroy) override;
    void DidfinishTransition() override;
    // Level 6's string lights while the strum is awaited.
    void Update() override;
    int32_t moduleID() const override { return 39; }

    void Init();
    void OnClickBack();
    void OnClickRightOpt(const std::string& answer);
    void OnClickWrongOpt(const std::string& answer);
    void OnClickReply() {}
    void onReplayFinish() {}

    // --- the levels ---
    void startLevel1();
    void startLevel2();
    void startLevel3();
    void startLevel4();
    void startLevel5();
    void startLevel6();
    // Level 6's analyser verdicts (bound while a check is armed).
    void OnValidCallBack(const ResultInfo& result);
    void onPlayFinish();
    void onLevel5PlayFinish();

    // The count the current play runs under (see above).
    uint64_t playCount() const { return playCount_; }

    // Registers the template reader of this screen ("ModuleNewcomerLevelUk").
    static void RegisterTemplate();

private:
    // --- the play counter ---
    void NewPlay() { ++playCount_; }
    // A level start: a new play; tweens of the level's nodes and sequences
    // of the earlier play end first.
    void BeginLevel(int32_t n);
    // fn, run only while the play it was made under is current.
    std::function<void()> Guard(std::function<void()> fn);
    // The same for an action that takes one argument.
    template <class A>
    std::function<void(A)> Guard1(std::function<void(A)> fn) {
        Weak<ModuleNewcomerLevelUk> self(this);
        const uint64_t play = playCount_;
        return [self, play, fn = std::move(fn)](A a) {
            ModuleNewcomerLevelUk* s = self.get();
            if (s && s->playCount_ == play && fn) fn(std::move(a));
        };
    }
    // A scheduler step on game time; its id goes into timerIdArray when record.
    int32_t Later(float seconds, std::function<void()> fn, bool record = true);

    // --- nodes (a missing one is logged and skipped) ---
    GameObject* Node(const std::string& name);
    void Show(const std::string& name, bool show);
    void Place(const std::string& name, Vec3 local);
    void SetAlpha(const std::string& name, float a);
    void SetScale(const std::string& name, float s);
    void Enable(const std::string& name, bool enabled);
    // Replaces the click action of a button.
    void OnClick(const std::string& button, std::function<void()> fn);
    // Binds a review button only while it has no click action yet.
    void BindReview(const std::string& button, std::function<void()> fn);
    // A move or fade on game time; null when the node is missing.
    TweenPtr MoveTo(const std::string& name, Vec3 local, float seconds, Ease ease);
    TweenPtr FadeTo(const std::string& name, float a, float seconds);
    // A sequence on unscaled time, kept so that a new play can end it.
    SequencePtr NewSequence();
    static void AppendOr(const SequencePtr& seq, const TweenPtr& t, float seconds);
    // The end of a pass sequence: raise (if any) always runs, Back only
    // while the play is current and Back was not used.
    std::function<void()> PassEnd(std::function<void()> raise);
    // The option zoom-in and the label fade-in, started together.
    void QuestionEntrance(const std::vector<std::string>& options, const std::string& label, float backScale);
    void PulseReview(const std::string& button);

    // --- sounds and videos ---
    void Voice(const std::string& name);
    void Effect(const std::string& name);
    void PlayVideo(const std::string& name, std::function<void()> onClose);

    // --- level steps ---
    void level1QuestionStep();
    void level1QuestionSequence(bool pause);
    void level1Right();
    void level1Wrong();
    void level1ReviewReturn();
    void level2QuestionStep();
    void level2ReviewReturn();
    void level2Option(const std::string& answer);
    void startVideoLevel(int32_t n);
    void videoLevelOption(int32_t n, int32_t option);
    // Level 6 (NewcomerLevel6.cpp).
    // Binds the verdict receiver (for this play only) and starts the analyser.
    void level6Listen();
    void level6ArmFirstString();
    void level6ArmString(int32_t string);
    void level6Accept();
    void level6AcceptString();
    void level6AfterTick();
    void level6NextString();
    void level6Slide();
    void level6FirstStrum();
    void level6ArmStrum(bool first);
    void level6AcceptStrum();
    void level6RetryStrum();
    void level6Pass(const std::string& panel);
    void level6Rock();
    void level6Bars(float step);
    // Plays a voice and runs then when it has ended; with interface sounds
    // off, after the clip's length; at once when the clip is not found.
    void VoiceThen(const std::string& name, std::function<void()> then);
    // after once the tween t has completed, or after seconds when t is null.
    void AfterTween(const TweenPtr& t, float seconds, std::function<void()> after);

    uint64_t playCount_ = 0;
    std::vector<SequencePtr> sequences_;
};

}  // namespace zimbrel
