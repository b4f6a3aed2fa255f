/*
 * Announces chords with a pool of reusable balls, one of them active at a time. ChangeChord takes
 * an idle ball or copies the template, sends the previous ball off on a delayed flight whose
 * completion pools it again, then dresses the new ball and slides it along x. motions_ keeps weak
 * handles to each ball's slide and flight, so that a ball can be freed of both before it is used
 * again. The bob on y is started once, when a ball is made, and stays outside that bookkeeping.
 */
#include "play/widgets/ComUkChordContanor.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Remap.h"
#include "platform/ui/Widgets.h"
#include "play/music/GameUtil.h"
#include "play/music/PlaySprites.h"
#include "play/widgets/WidgetUtil.h"
#include "shell/core/Tool.h"

namespace zimbrel {

using widgets::Lower;
using widgets::Show;

// Entries of destroyed balls are swept out first, then the ball's entry is found or appended. The
// returned reference points into a vector that the next call may shrink or grow, so don't hold it
// across another MotionOf.
ComUkChordContanor::Motion& ComUkChordContanor::MotionOf(RefDicObj* ball) {
    motions_.erase(std::remove_if(motions_.begin(), motions_.end(), [](const Motion& m) { return !m.ball; }),
                   motions_.end());
    for (auto& m : motions_)
        if (m.ball.get() == ball) return m;
    motions_.push_back(Motion{Weak<RefDicObj>(ball), {}, {}});
    return motions_.back();
}

void ComUkChordContanor::StopMotion(RefDicObj* ball) {
    Motion& m = MotionOf(ball);
    if (auto t = m.move.lock()) t->Kill();
    if (auto t = m.flight.lock()) t->Kill();
    m.move.reset();
    m.flight.reset();
}

void ComUkChordContanor::Pool(RefDicObj* ball) {
    ball->transform().localPosition = Vec3{};
    unsedAirball.emplace_back(ball);
}

void ComUkChordContanor::ChangeChord(const std::string& name, float time, bool fromLib) {
    if (name.empty()) return;
    std::string n = Lower(name);
    // Both names are in lower case here, so "Am" after "am" is the same chord and brings no second
    // ball.
    if (n == currentChordName) return;
    // A chord already due (or a time that is not a number) moves at once.
    if (!std::isfinite(time) || time < 0) time = 0;

    RefDicObj* ball = nullptr;
    while (!ball && !unsedAirball.empty()) {
        ball = unsedAirball.front().get();  // a destroyed ball is dropped
        unsedAirball.pop_front();
    }
    if (ball) {
        StopMotion(ball);
        ball->transform().localPosition = Vec3{};
    } else {
        RefDicObj* template_ = airballChord.get();
        ball = Tool::InitPrefab<RefDicObj>(template_ ? template_->gameObject() : nullptr, gameObject(), true);
        if (!ball) {
            // Nothing announced: the same chord may be tried again.
            Log::Error("[error] ComUkChordContanor: no ball template");
            return;
        }
        // Started only for a fresh copy; a pooled ball still runs the bob it was made with.
        if (auto bob = Tweens::LocalMoveY(ball->gameObject(), 16, bmptime)) bob->SetLoops(-1, LoopType::Yoyo);
    }
    currentChordName = n;

    if (RefDicObj* previous = activeChord.get(); previous && previous != ball) {
        // The target is fixed now, relative to where the ball stands at this moment: from {460, 0,
        // 0} it is {710, 300, 0}.
        Vec3 to = previous->transform().localPosition + Vec3{250, 300, 0};
        GameObject* go = previous->gameObject();
        auto squash = Tweens::ScaleX(go, 0.8f, 0.08f);
        auto flight = Tweens::NewSequence();
        flight->SetTarget(go);
        // With time = 2 the old ball waits 0.6 s, squashes and recovers in 0.16 s and flies for
        // 0.35 s, so it is pooled after about 1.11 s. Its own slide may go on until the callback
        // below.
        flight->AppendInterval(0.3f * time);
        if (squash) flight->Append(squash->SetLoops(2, LoopType::Yoyo).shared_from_this());
        // From here the flight alone moves the ball.
        Weak<RefDicObj> leaving(previous);
        // The callbacks run later, when the lane or the ball may be gone, hence the weak handles
        // to both.
        flight->AppendCallback([this, leaving, self = Weak<ComUkChordContanor>(this)] {
            if (!self || !leaving) return;
            if (auto t = MotionOf(leaving.get()).move.lock()) t->Kill();
        });
        if (auto move = Tweens::LocalMove(go, to, 0.35f)) flight->Append(move);
        flight->OnComplete([this, leaving, self = Weak<ComUkChordContanor>(this)] {
            RefDicObj* b = leaving.get();
            if (!self || !b) return;
            MotionOf(b).flight.reset();
            Pool(b);
        });
        MotionOf(previous).flight = flight;
    }
    activeChord.Reset(ball);

    auto* tex = ball->GetUINode<UISprite>("AirBallTex");
    auto* label = ball->GetUINode<UILabel>("lbChordName");
    auto* picture = ball->GetUINode<UISprite>("gameChordName");
    if (fromLib) {
        if (tex) {
            tex->spriteName = sprites::kLibraryBall;
            tex->color = GameUtil::GetChordColorUK(n);
        }
        if (label) {
            Show(label, true);
            label->SetText(name);
            label->color = GameUtil::GetChordTextColorUK(n);
        }
        Show(picture, false);
    } else {
        if (tex) {
            tex->spriteName = sprites::AirBall(n);
            // White takes off the tint that a library chord may have left on a pooled ball.
            tex->color = Color::white();
        }
        Show(label, false);
        if (picture) {
            Show(picture, true);
            picture->spriteName = sprites::ChordName(n);
        }
    }

    // Only x is moved, which leaves y to the bob. The slide takes three quarters of the time: due
    // in 2 s, the ball arrives after 1.5 s and rests until the chord.
    if (auto move = Tweens::LocalMoveX(ball->gameObject(), 460, 0.75f * time)) {
        move->SetEase(Ease::Linear);
        MotionOf(ball).move = move;
    }
}

void ComUkChordContanor::Clear() {
    // The bob keeps running: a pooled ball never starts it again.
    if (RefDicObj* ball = activeChord.get()) {
        StopMotion(ball);
        Pool(ball);
    }
    // With the name empty, the next ChangeChord is accepted even for the chord just cleared. A
    // ball still in flight is not touched here; it pools itself on completion.
    currentChordName.clear();
    activeChord.Reset();
}

void ComUkChordContanor::OnCloned(const GameObject& src, GameObject& dst) {
    remap::Handle(airballChord, src, dst);
    remap::Handle(activeChord, src, dst);
    for (auto& b : unsedAirball) remap::Handle(b, src, dst);
    // Tweens belong to the source's balls.
    motions_.clear();
}

}  // namespace zimbrel
