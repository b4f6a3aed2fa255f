/*
 * Registers with UITemplate one builder for each of two widget types; a builder adds the component
 * to the given object and reads its references from the JSON fields.
 */
#include "play/widgets/PlayWidgets.h"

#include <nlohmann/json.hpp>

#include "platform/ui/UITemplate.h"
#include "play/widgets/ComUkChordContanor.h"
#include "play/widgets/ComUkMeasure.h"

namespace zimbrel {

void RegisterPlayWidgetTemplates() {
    static bool done = false;
    if (done) return;
    // Set before the registrations, so a second call returns at once and no template name is
    // registered twice from here.
    done = true;
    RegisterRegistryTemplates();
    using nlohmann::json;
    UITemplate::Register("ComUkMeasure", [](GameObject& go, const json& f, TemplateContext& ctx) -> Component* {
        auto* m = go.AddComponent<ComUkMeasure>();
        tpl::ReadRef<GameObject>(f, "BeatLine", m->BeatLine, ctx);
        tpl::ReadRef<RefDicObj>(f, "refdic", m->refdic, ctx);
        tpl::ReadRef<UINode>(f, "fireFx", m->fireFx, ctx);
        return m;
    });
    UITemplate::Register("ComUkChordContanor", [](GameObject& go, const json& f, TemplateContext& ctx) -> Component* {
        auto* lane = go.AddComponent<ComUkChordContanor>();
        tpl::ReadRef<RefDicObj>(f, "airballChord", lane->airballChord, ctx);
        return lane;
    });
}

}  // namespace zimbrel
