/*
 * Drives the shared effects of the falling-chart screens by finding nodes by name and starting
 * tweens on them. The functions keep no state of their own: what they need comes in as arguments,
 * and null objects or nodes not found are skipped. Repeatable effects first kill the tweens of
 * their object, so that two runs do not fight over it. Work that ends later holds weak handles,
 * because a screen can close before its timers fire. RegisterMoonReaders supplies the components
 * that the moon functions work on.
 */
#include "play/base/FallScreenKit.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Localization.h"
#include "platform/ui/Tweeners.h"
#include "platform/ui/UITemplate.h"
#include "play/base/PlayScreenKit.h"
#include "shell/core/Tool.h"
#include "shell/modules/ModuleManager.h"
#include "shell/modules/UIDataFactory.h"
#include "shell/prompt/PromptManager.h"
#include "shell/root/Zimbrel.h"

namespace zimbrel::play {

// Five faces share four cells of the sheet, so the state name and the cell are looked up
// separately. Faces 0 and 1 both show cell 0, while face 4 plays "fail" and takes offsets[4] = 2,
// the cell at {0, 0}. The face must be 0 to 4, as it indexes both tables directly.
void ShowMoonFace(Animator* anim, const MaterialPtr& material, EMoonFaceState face) {
    static constexpr size_t offsets[5] = {0, 0, 1, 3, 2};
    const size_t i = size_t(face);
    if (anim) anim->CrossFade(kMoonFaces[i], 0.1f);
    if (material) material->SetTextureOffset("_MainTex", kMoonFaceOffsets[offsets[i]]);
}

MaterialPtr MoonMaterial(UIBase& screen) {
    GameObject* moon = FindNode(screen, "Moon_Anim6");
    auto* holder = moon ? moon->GetComponent<MaterialHolder>() : nullptr;
    // This is the holder's own material, not a copy, so an offset set on it shows wherever that
    // material is used.
    return holder ? holder->sharedMaterial : nullptr;
}

void ShakeRedLine(GameObject* redLine) {
    if (!redLine) return;
    Tweens::Kill(redLine);
    // A killed shake leaves the scale where it stopped; without this reset the next shake would
    // start from a distorted size.
    redLine->transform().localScale = Vec3::one();
    Tweens::ShakeScale(redLine, 0.25f, {0.25f, 0.25f, 0.25f}, 10, 90);
}

void BounceMarks(std::map<int32_t, std::vector<Weak<UIWidget>>>& marks, int32_t index,
                 const std::function<void()>& perMark) {
    auto found = marks.find(index);
    if (found == marks.end()) return;
    for (auto& w : found->second) {
        UIWidget* mark = w.get();
        // Marks already destroyed stay in the list as empty handles.
        if (!mark) continue;
        if (perMark) perMark();
        mark->SetAlpha(0.6f);
        GameObject* go = mark->gameObject();
        const float y = go->transform().localPosition.y;
        Tweens::Kill(go);
        auto seq = Tweens::NewSequence();
        seq->Insert(0, Tweens::LocalMoveY(go, y - 45, 0.15f));
        // The way back starts at 0.16 s, just after the way down ends at 0.15 s. A mark at y = 100
        // drops to 55 and is back at 100 after 0.31 s. The alpha stays at 0.6.
        seq->Insert(0.16f, Tweens::LocalMoveY(go, y, 0.15f));
        // Ties the sequence to the object, so that Tweens::Kill on it finds the whole bounce.
        seq->SetTarget(go);
    }
}

void PulseCylinder(GameObject* cylinder) {
    if (!cylinder) return;
    Tweens::Kill(cylinder);
    cylinder->transform().localScale = Vec3::one();
    // Two yoyo loops shrink the scale to 0.16 and bring it back to one, 0.3 s in all.
    Tweens::Scale(cylinder, 0.16f, 0.15f)->SetEase(Ease::InCirc).SetLoops(2, LoopType::Yoyo);
}

// Nodes count from 1 and entries from 0, so "thread1" fills entry 0. A vector shorter than four
// limits how many lines are read.
void ReadStringLines(UIBase& screen, std::vector<float>& stringPosY) {
    for (size_t i = 0; i < 4 && i < stringPosY.size(); ++i)
        if (GameObject* t = FindNode(screen, "thread" + std::to_string(i + 1)))
            stringPosY[i] = t->transform().localPosition.y;
}

void FlyEnergy(GameObject& fly, const Vec3& from, const Vec3& to, std::mt19937& random, GameObject* hitTpl,
               GameObject* hitParent, std::function<void()> landed) {
    std::uniform_real_distribution<float> fx(0.45f, 0.65f), fy(0.35f, 0.85f);
    const float ax = fx(random), ay = fy(random);
    // Each axis gets its own fraction of the way, which bends the path. From (0, 0) to (10, 20)
    // with fractions 0.5 and 0.6 the spark passes (5, 12). The landing comes 1.75 s after the
    // start: 0.3 waiting, 0.65 to this point and 0.8 to the target.
    const Vec3 via{from.x + (to.x - from.x) * ax, from.y + (to.y - from.y) * ay, 0};
    Weak<GameObject> self(&fly);
    auto seq = Tweens::NewSequence();
    seq->AppendInterval(0.3f);
    seq->Append(Tweens::Move(&fly, via, 0.65f));
    TweenPtr land = Tweens::Move(&fly, to, 0.8f);
    land->SetEase(Ease::OutFlash);
    seq->Append(land);
    seq->SetTarget(&fly);
    Weak<GameObject> tpl(hitTpl), parent(hitParent);
    seq->OnComplete([self, to, tpl, parent, landed = std::move(landed)] {
        // The template or its parent may have gone during the flight; then no hit mark appears,
        // but landed is still called.
        GameObject* hit = tpl && parent ? Tool::InitPrefab(tpl.get(), parent.get(), true) : nullptr;
        if (hit) hit->transform().SetPosition(to);
        Weak<GameObject> beatHit = self, scoreHit(hit);
        Tweens::DelayedCall(0.5f, [beatHit] {
            if (beatHit) GameObject::Destroy(beatHit.get());
        });
        Tweens::DelayedCall(1.5f, [scoreHit] {
            if (scoreHit) GameObject::Destroy(scoreHit.get());
        });
        // Called at once on landing, before either object is removed. Nothing here checks that the
        // caller still lives, so the callback has to guard what it captures.
        if (landed) landed();
    });
}

void ShowValidResultFly(UIBase& screen, int32_t type) {
    const char* name = type == 0 ? "ValidMiss" : type == 1 ? "ValidGood" : "ValidPerfact";
    GameObject* tpl = FindNode(screen, name);
    if (!tpl) return;
    GameObject* copy = Tool::InitPrefab(tpl, tpl->parent(), true);
    if (!copy) return;
    // The copy is put exactly over the template node, whatever place InitPrefab gave it.
    copy->transform().localPosition = tpl->transform().localPosition;
    Weak<GameObject> w(copy);
    Tweens::DelayedCall(1.0f, [w] {
        if (w) GameObject::Destroy(w.get());
    });
}

// The heads and "BgC" take half a unit per run and "BgLight" a whole one: a unit of 0.6 s gives
// 0.3 s and 0.6 s.
void TimeBackgroundTweens(UIBase& screen, float unit) {
    for (const char* name : {"headA", "headB"})
        if (auto* t = NodeAs<TweenRotation>(screen, name)) t->duration = unit / 2;
    if (auto* t = NodeAs<TweenScale>(screen, "BgC")) t->duration = unit / 2;
    if (auto* t = NodeAs<TweenAlpha>(screen, "BgLight")) t->duration = unit;
}

void PromptMicrophone(const char* screen) {
    // Captures nothing of the screen and looks up the module manager when the button is pressed,
    // so it still works if the screen has gone by then.
    auto toMain = [] {
        if (ModuleManager* mm = Modules("the microphone prompt"))
            mm->JumpModule(UIDataFactory::GetUIData(EModuleLayerUk::mainUI), EModuleTransitionType::eFadeInOut);
    };
    auto* root = Zimbrel::GETINSTANCE;
    if (root && root->promptmanager)
        root->promptmanager->ShowPrompt(EAlterType::oneButton, Localization::Get("key130"),
                                        Localization::Get("key131"), toMain, nullptr);
    else
        Log::Error(std::string("[error] ") + screen + ": the microphone is not ready and there is no prompt window");
}

void RegisterMoonReaders() {
    using nlohmann::json;
    if (!UITemplate::IsRegistered("Animator"))
        UITemplate::Register("Animator", [](GameObject& go, const json& f, TemplateContext&) -> Component* {
            auto* a = go.AddComponent<Animator>();
            if (auto it = f.find("clips"); it != f.end() && it->is_array())
                for (const auto& c : *it)
                    if (c.is_string()) {
                        // The clip carries only a name, a length and a loop mode: enough for
                        // CrossFade to find the state named in kMoonFaces. List items that are not
                        // strings are skipped.
                        auto clip = std::make_shared<AnimationClip>();
                        clip->name = c.get<std::string>();
                        clip->length = 1;
                        clip->wrapMode = WrapMode::Loop;
                        a->AddClip(clip);
                    }
            return a;
        });
    if (!UITemplate::IsRegistered("MaterialHolder"))
        UITemplate::Register("MaterialHolder", [](GameObject& go, const json& f, TemplateContext&) -> Component* {
            auto* h = go.AddComponent<MaterialHolder>();
            // Each holder gets a material of its own, so moving the face on one moon leaves other
            // moons alone.
            h->sharedMaterial = std::make_shared<Material>();
            tpl::Read(f, "name", h->sharedMaterial->name);
            // A sheet of faces shows one cell: the face offsets move it.
            if (auto it = f.find("mainTextureScale"); it != f.end() && it->is_array() && it->size() == 2 &&
                                                      (*it)[0].is_number() && (*it)[1].is_number())
                h->sharedMaterial->mainTextureScale = {(*it)[0].get<float>(), (*it)[1].get<float>()};
            return h;
        });
}

}  // namespace zimbrel::play
