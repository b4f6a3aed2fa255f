/*
 * Shows a chord by reusing a pool of dots cloned from one template. Set fills the pool when it is
 * empty, hides its dots, then shows and places those of the pressed strings, so one diagram can
 * display chord after chord.
 */
#include "shell/ui/ComUkChord.h"

#include <algorithm>

#include "platform/ui/Remap.h"

namespace zimbrel {

void ComUkChord::OnCloned(const GameObject& src, GameObject& dst) {
    for (auto& s : stringPos) remap::Handle(s, src, dst);
    remap::Handle(bg, src, dst);
    remap::Handle(indic, src, dst);
    remap::Handle(text, src, dst);
    for (auto& p : pointNodes) remap::Handle(p, src, dst);
}

void ComUkChord::CreateNodes() {
    GameObject* tpl = indic.get();
    if (!tpl) return;
    for (int i = 0; i < kMaxStrings; ++i) {
        auto dot = tpl->Clone(gameObject());
        dot->SetActive(false);
        pointNodes.emplace_back(dot.get());
    }
    // Hidden once the clones are made, so the template does not show as an extra dot.
    tpl->SetActive(false);
}

void ComUkChord::Set(const chorddata& chord) {
    if (chord.chordType && !chord.chordType->empty())
        if (UILabel* l = text.get()) l->SetText(*chord.chordType);
    if (pointNodes.empty()) CreateNodes();
    for (auto& p : pointNodes)
        if (GameObject* g = p.get()) g->SetActive(false);
    if (!chord.defaultStrings) return;
    const auto& frets = *chord.defaultStrings;
    // Strings beyond six, or without a column mark, cannot be placed.
    size_t n = std::min({frets.size(), pointNodes.size(), stringPos.size(), size_t(kMaxStrings)});
    for (size_t i = 0; i < n; ++i) {
        int f = frets[i];
        GameObject* dot = pointNodes[i].get();
        GameObject* column = stringPos[i].get();
        // Zero or a negative number gets no dot; it stays hidden by the loop above.
        if (f <= 0 || !dot || !column) continue;
        dot->SetActive(true);
        // The mark's column in the diagram's own space (dots are its children).
        float x = transform().InverseTransformPoint(column->transform().position()).x;
        // Half a fret back centres the dot in its row: fret 1 gives y = -25, fret 3 gives -125.
        dot->transform().localPosition = {x, -(float(f) - 0.5f) * chordPinOffect, 0};
    }
}

}  // namespace zimbrel
