#pragma once
// The sing-along benchmarks' song: `measures` measures of 4:4 at 120 bpm, a
// chord change every two beats (C, G), a strum on every beat, and four words
// a measure starting `wordLeadMs` into each line; and the screen set up on it.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/FileUtil.h"
#include "platform/ui/UITemplate.h"
#include "play/singalong/ModuleGameUkSing.h"
#include "play/widgets/PlayWidgets.h"
#include "shell/ui/WidgetTemplates.h"

namespace zimbrel::bench {

inline Ref<model> SingSong(int measures) {
    auto m = std::make_shared<model>();
    m->bpm = 120;
    m->beatFlag = std::string("4:4");
    m->measures = NewList<Ref<measureData>>();
    std::string loop;
    for (int i = 1; i <= measures; ++i) {
        auto md = std::make_shared<measureData>();
        md->index = i;
        for (int k = 0; k < 4; ++k) {
            auto b = std::make_shared<beat>();
            b->index = k;
            b->length = 1;
            b->chord = std::make_shared<chorddata>();
            b->chord->chordType = std::string(k < 2 ? "C" : "G");
            b->chord->fingerStrings = List<int32_t>(std::vector<int32_t>{k < 2 ? 3 : 1, 0, k < 2 ? 0 : 2, 1});
            b->stroke = std::make_shared<strokedata>();
            b->stroke->direction = k % 2 ? 1 : -1;
            md->beats->push_back(b);
        }
        m->measures->push_back(md);
        loop += (i > 1 ? "@|@" : "") + std::to_string(i);
    }
    m->loop = loop;
    return m;
}

inline std::vector<lycSentenceData> SingWords(int measures, float wordLeadMs) {
    std::vector<lycSentenceData> out;
    for (int i = 0; i < measures; ++i) {
        lycSentenceData line;
        line.stime = float(i) * 2000;
        line.words = NewList<Ref<lycWordData>>();
        for (int w = 0; w < 4; ++w) {
            auto word = std::make_shared<lycWordData>();
            word->stime = float(w) * 500 + wordLeadMs;
            word->txt = "word" + std::to_string(w);
            line.words->push_back(word);
        }
        out.push_back(line);
    }
    return out;
}

// The screen of the package's "UI_GameSing" template, made into `root`, on
// the song of `measures` measures and its words, after InitComponents; null
// when the template or the screen cannot be made.
inline ModuleGameUkSing* SingScreen(std::shared_ptr<GameObject>& root, int measures, float wordLeadMs,
                                    bool active) {
    RegisterScreenTemplates();
    RegisterWidgetTemplates();
    RegisterPlayWidgetTemplates();
    ModuleGameUkSing::RegisterTemplate();
    auto text = ReadFile(std::string(ZIMBREL_SOURCE_DIR) + "/package/UI/UI_GameSing.json");
    auto tpl = text ? UITemplate::Parse(*text, "UI_GameSing") : nullptr;
    if (!tpl) return nullptr;
    root = tpl->Instantiate(nullptr);
    if (!root) return nullptr;
    if (active) root->SetActive(true);
    auto* sing = root->GetComponent<ModuleGameUkSing>();
    if (!sing || !sing->Init(SingSong(measures))) return nullptr;
    sing->lycData = SingWords(measures, wordLeadMs);
    sing->InitComponents();
    return sing;
}

}  // namespace zimbrel::bench
