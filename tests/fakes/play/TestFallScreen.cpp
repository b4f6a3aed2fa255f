/*
 * Makes the test screen available to templates by name; the registered reader ignores its JSON and
 * adds the component.
 */
#include "tests/fakes/play/TestFallScreen.h"

#include "platform/ui/UITemplate.h"

namespace zimbrel::test {

void TestFallScreen::RegisterTemplate() {
    UITemplate::Register("TestFallScreen", [](GameObject& go, const nlohmann::json&, TemplateContext&) -> Component* {
        return go.AddComponent<TestFallScreen>();
    });
}

}  // namespace zimbrel::test
