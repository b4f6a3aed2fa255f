// Course levels 1 and 2 of the level player. Level 1: eight pictures with
// their voices over a background loop, then a question of two options.
// Level 2: the lesson video "level2", then two questions of three options.
#include "device/audio/AudioManager.h"
#include "platform/core/Log.h"
#include "platform/tween/Tweens.h"
#include "screens/course/CourseProgress.h"
#include "screens/course/ModuleNewcomerLevelUk.h"
#include "shell/root/Zimbrel.h"
#include "shell/ui/UINodeManager.h"

namespace zimbrel {

namespace {

constexpr float kOffRight = 1920, kOffLeft = -1920;
// Picture 1 comes in at 0 s and picture k + 1 at 8k s, so picture 8 comes at 7 * 8 = 56 s. The
// question at 64 s leaves it the same 8 s as the others; change the step or the number of pictures
// and kQuestionAt must follow.
constexpr float kPictureStep = 8, kQuestionAt = 64, kPictureMove = 0.3f;

// Without a root or an audio manager this does nothing, so the level runs on in silence instead of
// failing.
void Loop(const char* name, bool play) {
    Zimbrel* root = Zimbrel::GETINSTANCE;
    AudioManager* audio = root ? root->audiomanager : nullptr;
    if (!audio) return;
    if (play) audio->PlayLoopSound(name);
    else audio->StopLoopSound(name);
}

std::string Pic(int k) { return "pic1_" + std::to_string(k); }

}  // namespace

// ---- level 1 ------------------------------------------------------------------------

void ModuleNewcomerLevelUk::startLevel1() {
    BeginLevel(1);
    Loop("level1Bgm", true);
    // All eight go back to the right, because a review can start when some have already left to
    // the left.
    for (int k = 1; k <= 8; ++k) Place(Pic(k), {kOffRight, 0, 0});
    Place("question1", {0, 0, 0});
    Show("question1", false);
    Place("passNode1", {kOffRight, 0, 0});
    Show("passNode1", false);
    Show("btnReview1", false);
    Enable("option1_1", true);
    Enable("option1_2", true);
    Show("rihgtPic1_1", false);
    Show("wrongPic1_2", false);
    Show("playNode1", true);
    Show("stopNode1", false);
    SetAlpha("picnode1", 1);
    SetAlpha("question1", 1);

    OnClick("option1_1", [this] { level1Right(); });
    OnClick("option1_2", [this] { level1Wrong(); });
    // The loop is stopped before the restart because startLevel1 starts it again itself. The flag
    // stays set through the repeated pictures until level1QuestionStep clears it.
    BindReview("btnReview1", [this] {
        isReview = true;
        Loop("level1Bgm", false);
        startLevel1();
    });

    MoveTo(Pic(1), {0, 0, 0}, kPictureMove, Ease::OutCubic);
    Voice("level1_1");
    // All seven changes are timed from the start of the level, not one from the other. The step at
    // 8k s sends picture k out to the left and brings k + 1 in with its voice: k = 3 fires at 24 s
    // and shows picture 4. Picture 8 gets no step of its own; it goes when the question sequence
    // fades picnode1.
    for (int k = 1; k <= 7; ++k)
        Later(kPictureStep * float(k), [this, k] {
            MoveTo(Pic(k), {kOffLeft, 0, 0}, kPictureMove, Ease::OutCubic);
            MoveTo(Pic(k + 1), {0, 0, 0}, kPictureMove, Ease::OutCubic);
            Voice("level1_" + std::to_string(k + 1));
        });
    Later(kQuestionAt, [this] { level1QuestionStep(); });
}

void ModuleNewcomerLevelUk::level1QuestionStep() {
    isReview = false;
    level1QuestionSequence(true);
    // passNode1 is still hidden here. Moving it to the centre now means level1Right has just to
    // show it and fade it in.
    MoveTo("passNode1", {0, 0, 0}, kPictureMove, Ease::OutCubic);
    Voice("level1question");
}

void ModuleNewcomerLevelUk::level1QuestionSequence(bool pause) {
    SequencePtr seq = NewSequence();
    if (pause) seq->AppendInterval(0.2f);
    AppendOr(seq, FadeTo("picnode1", 0, 0.8f), 0.8f);
    // The options and the label are collapsed in the same step that shows the question, so they
    // are not seen at full size before QuestionEntrance brings them in.
    seq->AppendCallback(Guard([this] {
        Show("question1", true);
        SetScale("option1_1", 0);
        SetScale("option1_2", 0);
        SetAlpha("questionLabel1", 0);
    }));
    AppendOr(seq, FadeTo("question1", 1, 0.5f), 0.5f);
    seq->AppendCallback(Guard([this] { QuestionEntrance({"option1_1", "option1_2"}, "questionLabel1", 0.2f); }));
}

void ModuleNewcomerLevelUk::level1Right() {
    Show("rihgtPic1_1", true);
    // Both options are locked first, so a second tap cannot start another pass sequence beside
    // this one.
    Enable("option1_1", false);
    Enable("option1_2", false);
    // Made transparent while still hidden, so that it does not flash when the sequence shows it at
    // 0.2 + 0.5 = 0.7 s. It is fully visible at 1.2 s and the pass ends at 3.2 s.
    SetAlpha("passNode1", 0);
    Effect("rightSound");
    SequencePtr seq = NewSequence();
    seq->AppendInterval(0.2f);
    AppendOr(seq, FadeTo("question1", 0, 0.5f), 0.5f);
    seq->AppendCallback(Guard([this] {
        Show("passNode1", true);
        Effect("recvgift");
    }));
    AppendOr(seq, FadeTo("passNode1", 1, 0.5f), 0.5f);
    seq->AppendInterval(2.0f);
    // Progress rises at the end of the sequence, and through PassEnd instead of Guard, so that it
    // still counts if the player has gone Back meanwhile.
    seq->AppendCallback(PassEnd([] { CourseProgress::Raise(1); }));
}

// A wrong answer does not restart the level: the options are locked for one second and can then be
// tried again. The review button stays up until startLevel1 hides it.
void ModuleNewcomerLevelUk::level1Wrong() {
    Enable("option1_1", false);
    Enable("option1_2", false);
    Effect("wrongSound");
    Show("wrongPic1_2", true);
    Show("btnReview1", true);
    PulseReview("btnReview1");
    Later(1.0f, [this] {
        Enable("option1_1", true);
        Enable("option1_2", true);
        Show("wrongPic1_2", false);
    });
}

void ModuleNewcomerLevelUk::level1ReviewReturn() {
    // The loop keeps playing.
    level1QuestionSequence(false);
    MoveTo("passNode1", {0, 0, 0}, kPictureMove, Ease::OutCubic);
    Voice("level1question");
}

// ---- level 2 ------------------------------------------------------------------------

void ModuleNewcomerLevelUk::startLevel2() {
    BeginLevel(2);
    Place("pic2_1", {0, 0, 0});
    Place("question2", {0, 0, 0});
    Place("question2_2", {0, 0, 0});
    Place("passNode2", {kOffLeft, 0, 0});
    Show("question2", false);
    Show("question2_2", false);
    Show("playNode2", true);
    Show("playNode2_2", true);
    Show("stopNode2", false);
    Show("stopNode2_2", false);
    SetAlpha("question2", 1);
    SetAlpha("question2_2", 1);

    Show("btnReview2", false);
    Show("btnReview2_2", false);
    // Both buttons restart the whole level, so a review asked for at the second question goes
    // through the video and the first question again.
    for (const char* b : {"btnReview2", "btnReview2_2"})
        BindReview(b, [this] {
            isReview = true;
            startLevel2();
        });
    Show("passNode2", false);

    Later(0.1f, [this] { PlayVideo("level2", [this] { level2QuestionStep(); }); });

    for (const char* m : {"wrongPic2_1", "rightPic2_2", "wrongPic2_3", "wrongPic2_2_1", "rightPic2_2_2", "wrongPic2_2_3"})
        Show(m, false);
    // The answer text is also the tail of the node names: "2_x" belongs to the first question and
    // "2_2_x" to the second, so "2_2" is option 2 of the first question, not a prefix for the
    // second.
    for (const char* a : {"2_1", "2_2", "2_3", "2_2_1", "2_2_2", "2_2_3"}) {
        const std::string answer = a;
        Enable("option" + answer, true);
        OnClick("option" + answer, [this, answer] { level2Option(answer); });
    }
}

void ModuleNewcomerLevelUk::level2Option(const std::string& answer) {
    // Length tells the questions apart: "2_2" has 3 characters and locks option2_1 to option2_3,
    // "2_2_1" has 5 and locks option2_2_1 to option2_2_3.
    const bool second = answer.size() > 3;  // "2_2_x"
    const std::string prefix = second ? "option2_2_" : "option2_";
    for (int i = 1; i <= 3; ++i) Enable(prefix + std::to_string(i), false);
    // The right answer to the first question raises no progress; the level counts as passed with
    // the second one.
    if (answer == "2_2") {
        OnClickRightOpt(answer);
        return;
    }
    if (answer == "2_2_2") {
        // Raised at the tap, before the answer's animation, so leaving during it loses nothing.
        CourseProgress::Raise(2);
        OnClickRightOpt(answer);
        return;
    }
    OnClickWrongOpt(answer);
    // Not recorded for Back; the play counter keeps it from acting late.
    Later(
        1.0f,
        [this, prefix, answer] {
            // The prefix and answer are copies, since the caller's string need not live until the
            // timer fires.
            for (int i = 1; i <= 3; ++i) Enable(prefix + std::to_string(i), true);
            Show("wrongPic" + answer, false);
        },
        false);
}

void ModuleNewcomerLevelUk::level2QuestionStep() {
    Log::Info("onclose");
    if (Zimbrel* root = Zimbrel::GETINSTANCE; root && root->uinodemanager)
        root->uinodemanager->StopVideoOnTexture("level2", true);
    isReview = false;
    if (TweenPtr t = MoveTo("pic2_1", {kOffRight, 0, 0}, 0.1f, Ease::OutSine))
        t->OnComplete(Guard([this] {
            QuestionEntrance({"option2_1", "option2_2", "option2_3"}, "questionLabel2", 0.1f);
        }));
    // Shown at once, while the picture is still sliding away above or beside it; the options wait
    // for the end of the slide.
    Show("question2", true);
    MoveTo("passNode2", {0, 0, 0}, 0.1f, Ease::InSine);
}

// Unlike level2QuestionStep, this has no video to stop and holds the question back until the
// picture has gone.
void ModuleNewcomerLevelUk::level2ReviewReturn() {
    if (TweenPtr t = MoveTo("pic2_1", {kOffRight, 0, 0}, 0.1f, Ease::OutSine))
        t->OnComplete(Guard([this] {
            QuestionEntrance({"option2_1", "option2_2", "option2_3"}, "questionLabel2", 0.1f);
            Show("question2", true);
            MoveTo("passNode2", {0, 0, 0}, 0.1f, Ease::InSine);
        }));
}

}  // namespace zimbrel
