/*
 * Keeps the two UI parents, switches the touch mask and installs the callbacks through which
 * Localization reads its table and language preference. CreateUIRoots has to run before the
 * constructor, which looks the children up but does not make them. Later mask changes go through
 * ShowMask, while disableTime_ and timed_ tell OnUpdate when to lift a timed block.
 */
#include "shell/ui/UINodeManager.h"

#include <filesystem>

#include "platform/core/FileUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/scene/Engine.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Localization.h"
#include "platform/ui/Widgets.h"
#include "shell/config/Config.h"
#include "shell/ui/RefDic.h"

namespace zimbrel {

namespace {
// Read limit for the localisation table: 16 << 20 is 16777216 bytes, or 16 MiB.
constexpr size_t kMaxTableBytes = size_t(16) << 20;
}

UINodeManager::UINodeManager(GameObject* root) {
    RegisterRegistryTemplates();
    disableTime_ = -1;
    timed_ = false;
    if (root) {
        if (Transform* cam = root->transform().Find("Camera")) {
            staticUIParent_.Reset(cam->gameObject());
            if (Transform* mask = cam->Find("MaskPanel")) MaskPanel.Reset(mask->gameObject());
        }
    }
    // Has to follow the lookup of MaskPanel, as ShowMask does nothing while that handle is empty.
    SetTouchState(true);
    Localization::MarkNotLoaded();
    // The chosen language lives in the preference "Language".
    Localization::SetPreferenceAccess(
        [](std::string_view key, std::string_view def) { return PlayerPrefs::GetString(key, def); },
        [](std::string_view key, std::string_view value) { PlayerPrefs::SetString(key, value); });
    Localization::SetLoader([](std::string_view) -> std::optional<std::string> {
        std::filesystem::path p = Paths::Data() / "Localization.csv";
        std::error_code ec;
        // The error code overload reports a failed file check without throwing, so a missing table
        // simply yields no text.
        if (!std::filesystem::is_regular_file(p, ec)) return std::nullopt;
        return ReadFile(p, kMaxTableBytes);
    });
}

GameObject* UINodeManager::CreateUIRoots(GameObject* root) {
    if (!root) return nullptr;
    auto child = [](GameObject* parent, const char* name) -> GameObject* {
        if (Transform* t = parent->transform().Find(name)) return t->gameObject();
        return GameObject::Create(name, parent).get();
    };
    GameObject* camera = child(root, "Camera");
    GameObject* mask = child(camera, "MaskPanel");
    auto* panel = mask->GetComponent<UIPanel>();
    if (!panel) panel = mask->AddComponent<UIPanel>();
    panel->depth = MaskDepth;
    if (!mask->GetComponent<UIWidget>()) mask->AddComponent<UIWidget>();
    // The widget must exist by now, since FitMask returns at once without one.
    FitMask(mask);
    mask->SetActive(false);
    return camera;
}

void UINodeManager::FitMask(GameObject* mask) {
    auto* cover = mask ? mask->GetComponent<UIWidget>() : nullptr;
    if (!cover) return;
    // The configuration may be read after the boot scene made the mask, so
    // the size is taken again whenever the mask is raised.
    const auto& config = Config::Instance();
    cover->width = config ? config->screenWidth : 1920;
    cover->height = config ? config->screentHeight : 1080;
    cover->pivot = UIPivot::Center;
    cover->collider = true;
}

void UINodeManager::ShowMask(bool on) {
    GameObject* m = MaskPanel.get();
    if (!m) return;
    if (on) FitMask(m);
    m->SetActive(on);
}

Transform* UINodeManager::StaticUIParent() const {
    GameObject* g = staticUIParent_.get();
    return g ? &g->transform() : nullptr;
}

void UINodeManager::SetStaticUIParent(Transform* t) { staticUIParent_.Reset(t ? t->gameObject() : nullptr); }

Transform* UINodeManager::UIParent() {
    // The handle is empty on first use and after the object was destroyed. While no object has the
    // tag, every call searches again; if several have it, the first is taken.
    if (!uiParent_) {
        auto found = Engine::Get().FindWithTag(UIRootTag);
        uiParent_.Reset(found.empty() ? nullptr : found.front());
    }
    GameObject* g = uiParent_.get();
    return g ? &g->transform() : nullptr;
}

bool UINodeManager::UIMaskState() const {
    GameObject* m = MaskPanel.get();
    return m && m->activeSelf();
}

void UINodeManager::OnUpdate() {
    // A timed block lifts at the first step after its end, also when that
    // end lies at or before game time 0.
    if (UIMaskState() && timed_ && Engine::Get().time() > double(disableTime_)) SetTouchState(true);
    VideoProgressStep();
}

void UINodeManager::SetTouchState(bool state) {
    ShowMask(!state);
    disableTime_ = -1;
    timed_ = false;
}

void UINodeManager::DisableTouch(float time) {
    ShowMask(true);
    float end = float(Engine::Get().time()) + time;
    // A block of 5 s set at time 10 ends at 15; another of 1 s set at time 12 would end at 13 and
    // leaves the 15 alone. Without a timed block the new end is taken whatever its value, so a
    // mask raised by SetTouchState(false) becomes a timed one.
    if (!timed_ || disableTime_ < end) disableTime_ = end;
    timed_ = true;
}

std::string UINodeManager::Get(const std::string& key) { return Localization::Get(key); }

}  // namespace zimbrel
