/*
 * Connects the chord check to the plug-ins through one owned adapter; a new adapter is registered
 * before the old one is freed, and unbinding clears the registration before destroying it.
 */
#include "play/music/PluginChordCheck.h"

#include <memory>

#include "play/music/GameUtilManager.h"

namespace zimbrel {

namespace {
std::unique_ptr<PluginChordCheck>& Bound() {
    static std::unique_ptr<PluginChordCheck> b;
    return b;
}
}  // namespace

void PluginChordCheck::Bind(JQZimbrelAudio& audio, JQZimbrelBLE& ble) {
    auto next = std::make_unique<PluginChordCheck>(audio, ble);
    GameUtilManager::BindChordCheck(next.get(), next.get());
    Bound() = std::move(next);
}

void PluginChordCheck::Unbind() {
    GameUtilManager::BindChordCheck(nullptr, nullptr);
    Bound().reset();
}

}  // namespace zimbrel
