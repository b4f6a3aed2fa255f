/*
 * Hands the link a callback that opens a prompt, so the link needn't know the prompt manager. The
 * callback is static and can outlast the manager it uses.
 */
#include "device/plugins/BlePrompt.h"

#include "device/plugins/JQZimbrelBLE.h"
#include "platform/core/Log.h"
#include "platform/ui/Localization.h"
#include "shell/prompt/PromptManager.h"

namespace zimbrel {

void InstallBlePrompt(PromptManager* prompts) {
    if (!prompts) {
        JQZimbrelBLE::showPrompt = nullptr;
        return;
    }
    JQZimbrelBLE::showPrompt = [prompts, alive = prompts->lifetime()](const std::string& title,
                                                                      const std::string& text,
                                                                      std::function<void()> confirm) {
        // The captured pointer alone can't tell whether the manager still exists; its lifetime
        // token can. The log carries the untranslated keys.
        if (alive.expired()) {
            Log::Warning("JQZimbrelBLE: the prompt window is gone; \"" + title + "\"/\"" + text + "\" not shown");
            return;
        }
        prompts->ShowPrompt(EAlterType::oneButton, Localization::Get(title), Localization::Get(text),
                            std::move(confirm), nullptr);
    };
}

}  // namespace zimbrel
