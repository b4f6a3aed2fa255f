/*
 * Rebuilds a label's text from a stored copy at each step, with the colour reaching one unit
 * further. Start sets the wait; the first Update after it has Begin collect the enabled labels and
 * their texts, and later ones move the highlight on. CharCount and Prefix have to count in the
 * same units, since one decides when a label is finished and the other where its colour ends.
 */
#include "shell/ui/ComUkTypeWriter.h"

#include "platform/scene/Engine.h"
#include "platform/ui/FontMetrics.h"

namespace zimbrel {

namespace {
constexpr float kStartDelay = 2.0f;

std::string Fill(const std::string& pattern, const std::string& a, const std::string& b) {
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        // Inserted text is not scanned again, so a label containing "{1}" is left intact.
        if (pattern.compare(i, 3, "{0}") == 0) {
            out += a;
            i += 2;
        } else if (pattern.compare(i, 3, "{1}") == 0) {
            out += b;
            i += 2;
        } else {
            out += pattern[i];
        }
    }
    return out;
}
}  // namespace

int ComUkTypeWriter::CharCount(const std::string& utf8) {
    int n = 0;
    for (char32_t c : FontMetrics::DecodeUtf8(utf8)) n += c > 0xFFFF ? 2 : 1;
    return n;
}

std::string ComUkTypeWriter::Prefix(const std::string& utf8, int units) {
    // Walk whole UTF-8 sequences; stop before one that would pass `units`.
    size_t i = 0;
    int used = 0;
    while (i < utf8.size()) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        if (i + len > utf8.size()) len = utf8.size() - i;
        int w = len == 4 ? 2 : 1;
        // With 2 units, "a" followed by an emoji stops after "a": the emoji needs two units and
        // only one is left.
        if (used + w > units) break;
        used += w;
        i += len;
    }
    return utf8.substr(0, i);
}

void ComUkTypeWriter::Start() {
    init = false;
    startAt_ = Time::time() + kStartDelay;
}

void ComUkTypeWriter::Begin() {
    allLabel.clear();
    labelCountMap.clear();
    labelContentMap.clear();
    int i = 0;
    for (UILabel* l : gameObject()->GetComponentsInChildren<UILabel>()) {
        if (!l->enabled()) continue;
        allLabel.emplace_back(l);
        // Kept because Update overwrites the label with colour codes, which must not be counted or
        // highlighted.
        labelContentMap[i] = l->text();
        labelCountMap[i] = CharCount(l->text());
        ++i;
    }
    labelIndex = 0;
    textIndex = 0;
    nextChar = 0;
    init = true;
}

void ComUkTypeWriter::Update() {
    float now = Time::time();
    if (!init) {
        if (now < startAt_) return;
        Begin();
    }
    if (allLabel.empty()) return;
    bool changed = false;
    if (now > nextChar) {
        ++textIndex;
        nextChar = now + 1.0f / float(speed > 0 ? speed : 1);
        // Past the end, the next label starts with its first character already highlighted.
        if (textIndex > labelCountMap[labelIndex]) {
            labelIndex = (labelIndex + 1) % int(allLabel.size());
            textIndex = 1;
        }
        changed = true;
    }
    if (!changed) return;
    for (int i = 0; i < int(allLabel.size()); ++i) {
        UILabel* l = allLabel[size_t(i)].get();
        if (!l) continue;
        const std::string& full = labelContentMap[i];
        if (i != labelIndex) {
            // Removes the colour codes from the label just left.
            l->SetText(full);
            continue;
        }
        std::string head = Prefix(full, textIndex);
        l->SetText(Fill(ColorCode, head, full.substr(head.size())));
    }
}

}  // namespace zimbrel
