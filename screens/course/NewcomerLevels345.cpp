// Course levels 3 to 5 of the level player. Levels 3 and 4: a video frame
// drops, the lesson video plays, the frame lifts and a question of three
// options follows. Level 5: the lesson video alone, then the tuner.
#include "platform/core/Log.h"
#include "platform/tween/Tweens.h"
#include "play/base/PlayScreenKit.h"
#include "screens/course/CourseProgress.h"
#include "screens/course/ModuleNewcomerLevelUk.h"
#include "shell/modules/ModuleManager.h"
#include "shell/modules/UIDataFactory.h"
#include "shell/root/Zimbrel.h"
#include "shell/ui/UINodeManager.h"

namespace zimbrel {

namespace {

// The raised position of the video frame: it drops from here to the centre and lifts back to here
// before the question.
constexpr Vec3 kFrameUp{0, 1050, 0};

void StopVideo(const char* name, bool withClose) {
    if (Zimbrel* root = Zimbrel::GETINSTANCE; root && root->uinodemanager)
        root->uinodemanager->StopVideoOnTexture(name, withClose);
}

}  // namespace

void ModuleNewcomerLevelUk::startLevel3() { startVideoLevel(3); }
void ModuleNewcomerLevelUk::startLevel4() { startVideoLevel(4); }

// Levels 3 and 4 differ just in the number put into the node and video names: level 4 uses
// "vedioFrame4", "option4_1" and the video "level4".
void ModuleNewcomerLevelUk::startVideoLevel(int32_t level) {
    BeginLevel(level);
    const std::string n = std::to_string(level);
    const std::string frame = "vedioFrame" + n;
    Place(frame, kFrameUp);
    Show("playNode" + n, true);
    Show("stopNode" + n, false);

    Show("btnReview" + n, false);
    BindReview("btnReview" + n, [this, level] {
        isReview = true;
        startVideoLevel(level);
    });
    Show("passNode" + n, false);
    Show("rightPic" + n + "_1", false);
    Show("wrongPic" + n + "_2", false);
    Show("wrongPic" + n + "_3", false);
    Show("question" + n, false);

    for (int32_t i = 1; i <= 3; ++i) {
        const std::string option = "option" + n + "_" + std::to_string(i);
        Enable(option, true);
        OnClick(option, [this, level, i] { videoLevelOption(level, i); });
    }

    // The video waits for the 0.2 s drop to end, and the frame is hidden first. The placing below
    // runs before that, so the question is in position, though hidden, when the video starts.
    if (TweenPtr drop = MoveTo(frame, {0, 0, 0}, 0.2f, Ease::InSine))
        drop->OnComplete(Guard([this, frame, n] {
            Show(frame, false);
            PlayVideo("level" + n, [this] { onPlayFinish(); });
        }));
    Place("question" + n, {0, 0, 0});
    Place("passNode" + n, {-1920, 0, 0});
    SetAlpha("question" + n, 1);
}

// Option 1 is the right one in both levels. Level 4 with option 2 gives the answer "4_2", which
// marks "wrongPic4_2" and unlocks the three options after one second.
void ModuleNewcomerLevelUk::videoLevelOption(int32_t level, int32_t option) {
    const std::string n = std::to_string(level);
    for (int32_t i = 1; i <= 3; ++i) Enable("option" + n + "_" + std::to_string(i), false);
    const std::string answer = n + "_" + std::to_string(option);
    if (option == 1) {
        // As in level 2, progress rises at the tap and does not depend on the animation that
        // follows.
        CourseProgress::Raise(level);
        OnClickRightOpt(answer);
        return;
    }
    OnClickWrongOpt(answer);
    Later(1.0f, [this, n, answer] {
        for (int32_t i = 1; i <= 3; ++i) Enable("option" + n + "_" + std::to_string(i), true);
        Show("wrongPic" + answer, false);
    });
}

void ModuleNewcomerLevelUk::onPlayFinish() {
    // levelIndex counts from 0, so 2 means level 3.
    const int32_t level = levelIndex + 1;
    // One handler serves both levels, so both names are stopped whichever video has played.
    StopVideo("level3", true);
    StopVideo("level4", true);
    isReview = false;
    // Other levels have no question nodes to show, so the step ends with a log line.
    if (level != 3 && level != 4) {
        Log::Error("[error] the course level player: level " + std::to_string(level) + " has no video question");
        return;
    }
    const std::string n = std::to_string(level);
    // The question, the pass node and the options all wait for the 0.1 s lift, so they do not
    // appear under a moving frame.
    if (TweenPtr lift = MoveTo("vedioFrame" + n, kFrameUp, 0.1f, Ease::OutSine))
        lift->OnComplete(Guard([this, n] {
            Show("question" + n, true);
            MoveTo("passNode" + n, {0, 0, 0}, 0.1f, Ease::InSine);
            QuestionEntrance({"option" + n + "_1", "option" + n + "_2", "option" + n + "_3"}, "questionLabel" + n,
                             0.1f);
        }));
}

void ModuleNewcomerLevelUk::startLevel5() {
    BeginLevel(5);
    Place("vedioFrame5", kFrameUp);
    // After Back the frame stays raised: no video starts and no progress is raised.
    if (isBack) return;
    if (TweenPtr drop = MoveTo("vedioFrame5", {0, 0, 0}, 0.2f, Ease::InSine))
        drop->OnComplete(Guard([this] {
            Show("vedioFrame5", false);
            PlayVideo("level5", [this] { onLevel5PlayFinish(); });
            // There is no question to answer here, so the level counts as passed once the video
            // has been started, and leaving halfway through keeps it.
            CourseProgress::Raise(5);
        }));
}

void ModuleNewcomerLevelUk::onLevel5PlayFinish() {
    StopVideo("level5", false);
    // The video is stopped in either case, but after a tap on Back the tuner must not open over
    // the screen the player is returning to.
    if (isclickBackBtn) return;
    ModuleManager* mm = play::Modules("the course's tuner");
    UIDataPtr tuner = UIDataFactory::GetUIData(8);
    // A missing manager ends the step without a log line here; a missing tuner record is logged.
    if (!mm || !tuner) {
        if (mm) Log::Error("[error] the course level player: no record for the tuner");
        return;
    }
    mm->JumpModule(tuner, EModuleTransitionType::eFadeInOut);
}

}  // namespace zimbrel
