#pragma once
// Connects the fretboard link's disconnection prompt to the prompt window.
// The root calls this once both exist.
namespace zimbrel {

class PromptManager;

// JQZimbrelBLE::showPrompt becomes a one-button box of the prompt manager
// with the localised texts of the given keys; none clears it.
void InstallBlePrompt(PromptManager* prompts);

}  // namespace zimbrel
