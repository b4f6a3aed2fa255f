#include "screens/course/ModuleNewcomerUk.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Layout.h"
#include "platform/ui/UITemplate.h"
#include "play/base/PlayScreenKit.h"
#include "screens/course/CourseProgress.h"
#include "shell/config/UserDataUk.h"
#include "shell/modules/ModuleDataUkLoading.h"
#include "shell/modules/ModuleManager.h"
#include "shell/modules/ModuleRecords.h"
#include "shell/modules/UIDataFactory.h"

namespace zimbrel {

namespace {
constexpr float kHandDx = 140, kHandDy = -170, kHandRock = 20, kHandRockTime = 0.3f;
}  // namespace

float ModuleNewcomerUk::StartMove(UIScrollView& view, float handX) {
    float move = ScrollFor(handX);
    // Mend: near the start the rule's move of -100 took the map's left edge
    // past the view's and cut the first level's coin in half; there the map
    // moves only so far as keeps its start kStartMargin inside the view. A
    // move that brings a later level into view stays as the rule gives it.
    UIPanel* panel = view.panel();
    if (handX <= 1000 && panel) move = std::max(move, panel->ClipRect().min.x + kStartMargin - view.bounds().min.x);
    return move;
}

void ModuleNewcomerUk::LoadModule(UIDataPtr) {
    SetModuleActive(true);
    Init();
}

bool ModuleNewcomerUk::UnloadModule(bool destroy) {
    Unload(destroy);
    return true;
}

const char* ModuleNewcomerUk::VideoOf(int32_t index) {
    static const char* names[] = {"level2", "level3", "level4", "level5"};
    return index >= 1 && index <= 4 ? names[index - 1] : "";
}

void ModuleNewcomerUk::Init() {
    if (UIButton* b = play::NodeAs<UIButton>(*this, "btnBack")) {
        backBtn.Reset(b);
        EventDelegate::Add(b->onClick, EventDelegate([this] { OnClickBack(); }, this, "OnClickBack"));
    }

    int32_t p = CourseProgress::Get();
    // A player who passed the first song level has the whole course open.
    if (UserDataUk::GetUserData().GetLevelStar(0, 0) > 1) {
        CourseProgress::Raise(CourseProgress::kLevels);
        p = CourseProgress::kLevels;
    }

    // The hand beside the next level to play; one rocking move, however
    // often the map loads.
    const std::string target = p >= 0 && p <= 5 ? "level" + std::to_string(p + 1) : "level6";
    GameObject* hand = play::FindNode(*this, "guideHand");
    GameObject* button = play::FindNode(*this, target);
    if (hand) {
        Tweens::Kill(hand);
        if (button) hand->transform().SetPosition(button->transform().position());
        Vec3 local = hand->transform().localPosition;
        local.x += kHandDx;
        local.y += kHandDy;
        hand->transform().localPosition = local;
        if (TweenPtr rock = Tweens::LocalMoveX(hand, local.x + kHandRock, kHandRockTime))
            rock->SetLoops(-1, LoopType::Yoyo);
    }

    if (UIScrollView* view = play::NodeAs<UIScrollView>(*this, "TypeView")) {
        view->ResetPosition();
        view->MoveRelative({StartMove(*view, hand ? hand->transform().localPosition.x : 0), 0, 0});
    }

    for (int32_t i = 0; i < 6; ++i) {
        const std::string n = std::to_string(i + 1);
        UIButton* b = play::NodeAs<UIButton>(*this, "level" + n);
        levelBtns[size_t(i)].Reset(b);
        play::ShowNode(*this, "star" + n, i < p);
        if (!b) continue;
        // Set replaces every earlier handler: one per button after any number of loads.
        EventDelegate::Set(b->onClick, EventDelegate(
                                           [this, i] {
                                               play::PlaySound("button1");
                                               enterLevel(i);
                                           },
                                           this, "enterLevel"));
    }
}

void ModuleNewcomerUk::OnClickBack() {
    play::PlaySound("button1");
    if (ModuleManager* mm = play::Modules("the course map's back")) mm->GoBack();
}

void ModuleNewcomerUk::enterLevel(int32_t index) {
    Log::Error("index:" + std::to_string(index));
    if (CourseProgress::Get() < index) return;  // locked
    ModuleManager* mm = play::Modules("the course map's level");
    if (!mm) return;
    auto level = std::make_shared<ModuleDataNewcomerLevelUk>();
    level->levleIndex = index;
    if (index >= 1 && index <= 4) {
        auto loading = std::dynamic_pointer_cast<ModuleDataUkLoading>(UIDataFactory::GetUIData(1));
        if (!loading) {
            Log::Error("[error] the course map: no loading request for level " + std::to_string(index + 1));
            return;
        }
        loading->moduleToLoad = level;
        loading->downloadRes = true;
        loading->downVideo = true;
        loading->downLoadID = std::string(VideoOf(index));
        mm->OpenModule(loading, EModuleTransitionType::eFadeInOut);
    } else if (index == 5) {
        mm->JumpModule(level, EModuleTransitionType::eFadeInOut);
    } else {
        mm->OpenModule(level, EModuleTransitionType::eFadeInOut);
    }
}

void ModuleNewcomerUk::RegisterTemplate() {
    UITemplate::Register("ModuleNewcomerUk", [](GameObject& go, const nlohmann::json&, TemplateContext&) -> Component* {
        return go.AddComponent<ModuleNewcomerUk>();
    });
}

}  // namespace zimbrel
