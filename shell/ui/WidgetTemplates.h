#pragma once
namespace zimbrel {
// Registers the template readers (and the node-registry kinds) of the shell's
// widgets: carousel, endless list, chord diagram, highlighter, digit number,
// drawing-order components, curve animation, tween randomiser and holders.
void RegisterWidgetTemplates();
}  // namespace zimbrel
