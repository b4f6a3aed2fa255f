/*
 * Switches between full screens and shows one window above them, with animated transitions.
 * OpenModule, JumpModule and GoBack look up or create the target screen, load its record and let
 * ModuleTransition animate from the current screen to it; OpenWindow and CloseWindow do the same
 * through WindowTransition. Touch is switched off when a transition starts and on again when it
 * ends. A new request first completes the sequence still running in its own group, modules or
 * windows, so two of them never move the same screens at once.
 */
#include "shell/modules/ModuleManager.h"

#include "platform/core/Log.h"
#include "platform/tween/Tweens.h"
#include "shell/config/Config.h"
#include "shell/root/Zimbrel.h"
#include "shell/ui/UINodeManager.h"

namespace zimbrel {
namespace {

void SetTouchState(bool state) {
    auto* root = Zimbrel::GETINSTANCE;
    if (root && root->uinodemanager) root->uinodemanager->SetTouchState(state);
}

void SetAlpha(UIBase* s, float a) {
    if (s && s->GetPanel()) s->GetPanel()->alpha = a;
}

// A screen that is gone reads as fully opaque, and the setter in FadePanel then does nothing, so a
// fade can outlive its screen.
float PanelAlpha(const Weak<UIBase>& s) {
    return s && s->GetPanel() ? s->GetPanel()->alpha : 1.0f;
}

TweenPtr FadePanel(const Weak<UIBase>& s, float to, float duration) {
    return Tweens::To([s] { return PanelAlpha(s); },
                      [s](float a) {
                          if (s) SetAlpha(s.get(), a);
                      },
                      to, duration);
}

// A screen shown again may have been left faded out (alpha 0) or slid away
// (x or y one screen off). Every transition first puts the incoming screen
// back where and how it is shown; the transition then places it for its
// entrance.
void ResetShown(UIBase* s) {
    if (!s) return;
    SetAlpha(s, 1.0f);
    if (GameObject* g = s->gameObject()) {
        Vec3& p = g->transform().localPosition;
        p.x = 0;
        p.y = 0;
    }
}

bool KnownModuleTransition(EModuleTransitionType t) {
    return t == EModuleTransitionType::eDirectOpen || t == EModuleTransitionType::eFadeInOut ||
           t == EModuleTransitionType::eMoveVerticle || t == EModuleTransitionType::eMoveHorizotal;
}

}  // namespace

UIBase* ModuleManager::Instance(int32_t moduleId) const {
    auto it = moduleInstanceMap.find(moduleId);
    return it == moduleInstanceMap.end() ? nullptr : it->second.get();
}

// One screen is kept per module id. The map holds weak references, so a destroyed screen no longer
// counts as live and the next request creates a new one that takes over its place in the map.
UIBase* ModuleManager::LookUp(const UIDataPtr& data) {
    if (UIBase* live = Instance(data->moduleID())) return live;
    UIBase* made = data->CreateInstance();
    if (made) moduleInstanceMap[data->moduleID()] = Weak<UIBase>(made);
    return made;
}

void ModuleManager::FinishRunning(SequencePtr& running) {
    // Completed, not dropped: the completion callbacks are where touch comes back on and the
    // outgoing screen is told it has finished, and a dropped sequence would leave that undone.
    if (running && running->IsActive()) running->Complete();
    running.reset();
}

UIBase* ModuleManager::OpenModule(const UIDataPtr& data, EModuleTransitionType transitionType) {
    if (!data) {
        Log::Error("[error] Empty UIData");
        return nullptr;
    }
    // Asking for the module already shown changes nothing and returns null, so null does not
    // always mean failure.
    if (currentUIModule && CurrentActiveModule && data->moduleID() == CurrentActiveModule->moduleID()) return nullptr;
    FinishRunning(moduleTransition_);
    UIBase* to = LookUp(data);
    if (!to) return nullptr;
    data->isBack = false;
    // The record being left is stored with the transition that leaves it, so both stacks grow
    // together and GoBack can play the same transition in reverse. The first open stores a null
    // record, which marks the bottom: after opening A and then B the stack is null, A; one GoBack
    // shows A, and the next returns false.
    ModuleHistoryStack.push_back(CurrentActiveModule);
    ModuleTransitionHistoryStack.push_back(transitionType);
    to->LoadModule(data);
    CurrentActiveModule = data;
    if (UIBase* from = currentUIModule.get()) ModuleTransition(from, to, transitionType, true);
    else to->DidfinishTransition();
    // Set only after the transition was started, because until then currentUIModule still names
    // the outgoing screen.
    currentUIModule.Reset(to);
    return to;
}

// Replaces the current screen without touching the history, so a later GoBack returns to the
// record stored before the jump, not to the screen that was jumped from.
UIBase* ModuleManager::JumpModule(const UIDataPtr& data, EModuleTransitionType transitionType) {
    if (!data) return nullptr;
    if (currentUIModule && CurrentActiveModule && data->moduleID() == CurrentActiveModule->moduleID()) return nullptr;
    FinishRunning(moduleTransition_);
    data->isBack = false;
    UIBase* to = LookUp(data);
    if (!to) return nullptr;
    to->LoadModule(data);
    CurrentActiveModule = data;
    if (UIBase* from = currentUIModule.get()) ModuleTransition(from, to, transitionType, true);
    currentUIModule.Reset(to);
    return to;
}

bool ModuleManager::GoBack() {
    if (ModuleHistoryStack.empty() || !ModuleHistoryStack.back()) return false;
    FinishRunning(moduleTransition_);
    UIDataPtr record = ModuleHistoryStack.back();
    // Set before LoadModule, so the screen can tell a return from a fresh opening, where the flag
    // is cleared.
    record->isBack = true;
    UIBase* to = LookUp(record);
    if (!to) return false;
    EModuleTransitionType t = ModuleTransitionHistoryStack.empty() ? EModuleTransitionType::eDirectOpen
                                                                   : ModuleTransitionHistoryStack.back();
    // Popped only once the screen was found; a failed lookup leaves the history complete.
    ModuleHistoryStack.pop_back();
    if (!ModuleTransitionHistoryStack.empty()) ModuleTransitionHistoryStack.pop_back();
    to->LoadModule(record);
    CurrentActiveModule = record;
    if (UIBase* from = currentUIModule.get()) ModuleTransition(from, to, t, false);
    else to->DidfinishTransition();
    currentUIModule.Reset(to);
    return true;
}

UIBase* ModuleManager::OpenWindow(const UIDataPtr& data, EModuleTransitionType transitionType) {
    if (!data) return nullptr;
    FinishRunning(windowTransition_);
    UIBase* w = LookUp(data);
    if (!w) return nullptr;
    w->LoadModule(data);
    currentUIWindow.Reset(w);
    // Remembered so that CloseWindow can leave the same way the window came, unless its caller
    // asks for a transition of its own.
    WindowTransitionHistroy = transitionType;
    WindowTransition(w, transitionType, true);
    return w;
}

bool ModuleManager::CloseWindow(bool UserCustomTransition, EModuleTransitionType transitionType) {
    UIBase* w = currentUIWindow.get();
    if (!w) return false;
    FinishRunning(windowTransition_);
    WindowTransition(w, UserCustomTransition ? transitionType : WindowTransitionHistroy, false);
    return true;
}

// Forgets the way back but leaves the current screen alone; GoBack returns false until a later
// open stores a record.
void ModuleManager::ClearModuleData() {
    ModuleHistoryStack = {};
    ModuleTransitionHistoryStack = {};
}

void ModuleManager::ModuleTransition(UIBase* fromPtr, UIBase* toPtr, EModuleTransitionType type, bool forward) {
    SetTouchState(false);
    // Both can be the same screen: open A, open B, jump to A, then GoBack finds record A while A
    // is showing. Such a screen must not be unloaded as the outgoing one, so the callbacks below
    // compare the two as well.
    if (fromPtr != toPtr) ResetShown(toPtr);
    Weak<UIBase> from(fromPtr), to(toPtr);
    float d = forward ? 1.0f : -1.0f;
    // Builds the closing step: the incoming screen is told first, then touch returns, then the
    // outgoing screen is unloaded. Weak references let it run even if a screen was destroyed
    // meanwhile.
    auto finish = [from, to](bool unloadFrom) {
        return [from, to, unloadFrom] {
            if (to) to->DidfinishTransition();
            SetTouchState(true);
            if (unloadFrom && from && from.get() != to.get()) from->UnloadModule(false);
        };
    };
    if (!KnownModuleTransition(type) || type == EModuleTransitionType::eDirectOpen) {
        // Any value outside the four opens directly, so the mask is lowered.
        finish(true)();
        return;
    }
    auto seq = Tweens::NewSequence();
    seq->SetUpdate(true);
    if (type == EModuleTransitionType::eFadeInOut) {
        SetAlpha(toPtr, 0);
        // The old screen fades from 0.2 to 0.7 s and is unloaded at 0.7; the new one fades in from
        // 0.4 to 0.9 s, so they overlap for 0.3 s. Completion therefore has nothing left to
        // unload.
        seq->Insert(0.2f, FadePanel(from, 0, 0.5f));
        seq->InsertCallback(0.7f, [from, to] {
            if (from && from.get() != to.get()) from->UnloadModule(false);
        });
        seq->Insert(0.4f, FadePanel(to, 1, 0.5f));
        seq->OnComplete([to] {
            SetTouchState(true);
            if (to) to->DidfinishTransition();
        });
    } else {
        bool horizontal = type == EModuleTransitionType::eMoveHorizotal;
        float span = horizontal ? float(Config::Instance()->screenWidth) : float(Config::Instance()->screentHeight);
        Transform& tt = toPtr->gameObject()->transform();
        Vec3 fromPos = fromPtr->gameObject()->transform().localPosition;
        // Forward: in from the right (horizontal) or from below (vertical).
        float offset = horizontal ? d * span : -d * span;
        if (horizontal) tt.localPosition.x = fromPos.x + offset;
        else tt.localPosition.y = fromPos.y + offset;
        // Only the incoming screen is animated; the outgoing one is placed from it after every
        // step, which keeps them exactly one span apart. When the new screen reaches 0 in a
        // forward move of 1080, the old one stands at -1080.
        auto follow = [from, to, horizontal, offset] {
            if (!from || !to || from.get() == to.get()) return;
            Vec3 p = to->gameObject()->transform().localPosition;
            Vec3& fp = from->gameObject()->transform().localPosition;
            if (horizontal) fp.x = p.x - offset;
            else fp.y = p.y - offset;
        };
        auto axis = [to, horizontal]() -> float {
            if (!to) return 0.0f;
            auto& p = to->gameObject()->transform().localPosition;
            return horizontal ? p.x : p.y;
        };
        auto setAxis = [to, horizontal, follow](float v) {
            if (!to) return;
            auto& p = to->gameObject()->transform().localPosition;
            (horizontal ? p.x : p.y) = v;
            follow();
        };
        seq->AppendInterval(0.2f);
        seq->Append(Tweens::To(axis, setAxis, 0.0f, 0.6f));
        seq->OnComplete(finish(true));
    }
    moduleTransition_ = seq;
}

void ModuleManager::WindowTransition(UIBase* windowPtr, EModuleTransitionType type, bool opening) {
    SetTouchState(false);
    if (opening) ResetShown(windowPtr);
    Weak<UIBase> w(windowPtr);
    // finishCall makes a closing window hear DidfinishTransition before it is unloaded; the
    // vertical slide asks for that and the fade does not. An opening window hears it in either
    // case.
    auto end = [w, opening](bool finishCall) {
        return [w, opening, finishCall] {
            SetTouchState(true);
            if (!w) return;
            if (opening || finishCall) w->DidfinishTransition();
            if (!opening) w->UnloadModule(false);
        };
    };
    float height = float(Config::Instance()->screentHeight);
    auto seq = Tweens::NewSequence();
    seq->SetUpdate(true);
    switch (type) {
        case EModuleTransitionType::eFadeInOut:
            SetAlpha(windowPtr, opening ? 0.0f : 1.0f);
            seq->Append(FadePanel(w, opening ? 1.0f : 0.0f, opening ? 0.35f : 0.3f));
            seq->OnComplete(end(false));
            break;
        case EModuleTransitionType::eMoveVerticle: {
            auto& p = windowPtr->gameObject()->transform().localPosition;
            // ResetShown has just put y at 0, so the window starts one screen height below and
            // rises to 0. Closing runs from where it stands down to -height.
            if (opening) p.y -= height;
            auto get = [w]() -> float { return w ? w->gameObject()->transform().localPosition.y : 0.0f; };
            auto set = [w](float v) {
                if (w) w->gameObject()->transform().localPosition.y = v;
            };
            seq->Append(Tweens::To(get, set, opening ? 0.0f : -height, 0.3f));
            seq->OnComplete(end(true));
            break;
        }
        default:
            // Direct, and every other value (the horizontal slide has no
            // window form): at once, so the mask is lowered, after the
            // window has heard of its change.
            if (opening) windowPtr->DidfinishTransition();
            else windowPtr->UnloadModule(false);
            SetTouchState(true);
            return;
    }
    windowTransition_ = seq;
}

}  // namespace zimbrel
