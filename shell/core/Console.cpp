/*
 * Provides a scene component that filters coloured messages through static switches and forwards
 * those let through to the engine log. Creating the component runs Awake, which registers it as
 * the instance and sets the switches through SetLog. The switches and the engine listener are
 * static, so they outlast any one component.
 */
#include "shell/core/Console.h"

#include <atomic>

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "shell/core/PathUtil.h"

namespace zimbrel {
namespace {
// The id of the engine log listener; 0 means none has been added.
std::atomic<int> g_handler{0};
}

const std::map<Console::ELogColor, std::string>& Console::COLORMAP() {
    static const std::map<ELogColor, std::string> m = {
        {green, "<color=#008080ff><size=12>{0}</size></color>"},
        {yellow, "<color=#ffa500ff><size=12>{0}</size></color>"},
        {blue, "<color=#0000a0ff><size=12>{0}</size></color>"},
        {boldGreen, "<color=#008080ff><size=12><b>{0}</b></size></color>"},
        {boldYellow, "<color=#ffa500ff><size=12><b>{0}</b></size></color>"},
        {boldBlue, "<color=#0000a0ff><size=12><b>{0}</b></size></color>"},
    };
    return m;
}

Console* Console::instance() {
    // The pointer can outlive its object's destruction, so a destroyed component is replaced by a
    // new one.
    if (instance_ && !instance_->destroyed()) return instance_;
    auto go = GameObject::Create("Console");
    return go->AddComponent<Console>();  // Awake makes it the instance
}

void Console::Awake() {
    instance_ = this;
    SetLog(false, false, true);
}

void Console::OnDestroy() {
    // A later component may have taken over as the instance; destroying an older one must not
    // clear it.
    if (instance_ == this) instance_ = nullptr;
}

void Console::SetLog(bool blogOpen, bool berrorOpen, bool bWriteToDisk) {
    logOpen = blogOpen;
    errorOpen = berrorOpen;
    writeOpen = bWriteToDisk;
    // The disk handler composes each engine log line and writes it nowhere;
    // it is added once for the process.
    if (writeOpen && g_handler.load() == 0) {
        // The full name is needed because Console::Log hides the engine's Log class inside these
        // methods.
        int id = zimbrel::Log::AddListener([](const LogLine& line) {
            std::string text = std::to_string(int(line.level)) + ":" + line.text + "\n";
            WriteToDisk(text);
        });
        int expected = 0;
        // Two threads can both see 0 and add a listener; the one that loses the exchange removes
        // its own, leaving a single listener.
        if (!g_handler.compare_exchange_strong(expected, id)) zimbrel::Log::RemoveListener(id);
    }
}

void Console::Log(std::string_view message, ELogColor color) {
    if (!logOpen) return;
    auto it = COLORMAP().find(color);
    // A value outside the six colours, possible through a cast, drops the message.
    if (it == COLORMAP().end()) return;
    zimbrel::Log::Info(FormatIndexed(it->second, {std::string(message)}));
}

void Console::LogError(std::string_view message) {
    if (errorOpen) zimbrel::Log::Error(message);
}

void Console::WriteToDisk(std::string_view) {}

}  // namespace zimbrel
