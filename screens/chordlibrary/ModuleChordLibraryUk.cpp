/*
 * Fills a grid with cards cloned from one template for the chords in Config::allSimpleChord, and
 * turns a tap on a card into a highlight and a light command for the fretboard. LoadModule runs
 * Init, which must find the template and the grid and copy the chord list before it calls
 * InitSimpleChord. allChordRef keeps weak references to the cards, used to clear them on a rebuild
 * and to move the highlight.
 */
#include "screens/chordlibrary/ModuleChordLibraryUk.h"

#include "platform/core/Log.h"
#include "platform/ui/UITemplate.h"
#include "play/base/PlayDevices.h"
#include "play/base/PlayScreenKit.h"
#include "shell/config/Config.h"
#include "shell/core/Tool.h"
#include "shell/core/ZTimer.h"
#include "shell/modules/ModuleManager.h"

namespace zimbrel {

namespace {
constexpr float kLayoutDelay = 0.1f;
}  // namespace

void ModuleChordLibraryUk::LoadModule(UIDataPtr) {
    SetModuleActive(true);
    Init();
}

bool ModuleChordLibraryUk::UnloadModule(bool destroy) {
    PlayDevices::Fretboard().ShowContentInfo(true);
    Unload(destroy);
    return true;
}

void ModuleChordLibraryUk::Init() {
    UIButton* back = play::NodeAs<UIButton>(*this, "btnBack");
    backBtn.Reset(back);
    if (back) EventDelegate::Set(back->onClick, EventDelegate([this] { OnClickGoBack(); }, this, "btnBack"));
    // Through the screen's registry: the cards made later carry the
    // template's name too, and only the template is registered.
    chordExample.Reset(GetUIRefdic("ChordExample"));
    chordGrid.Reset(GetUINode<UIGrid>("Grid"));
    if (!chordExample || !chordGrid) Log::Error("[error] the chord library's template lacks ChordExample or Grid");
    allChord = Config::allSimpleChord;
    InitSimpleChord();
}

void ModuleChordLibraryUk::InitSimpleChord() {
    // The cards of an earlier load go, so the grid holds one card per chord.
    for (auto& card : allChordRef)
        if (RefDicObj* r = card.get()) Tool::DestroyPrefab(r->gameObject());
    allChordRef.clear();
    RefDicObj* tpl = chordExample.get();
    UIGrid* grid = chordGrid.get();
    if (!tpl || !grid) return;
    for (const auto& chord : allChord) {
        if (!chord) continue;
        GameObject* copy = Tool::InitPrefab(tpl->gameObject(), grid->gameObject(), true);
        RefDicObj* card = copy ? copy->GetComponent<RefDicObj>() : nullptr;
        if (!card) continue;
        allChordRef.emplace_back(card);
        if (UILabel* name = card->GetUILabel("chordName")) name->SetText(chord->chordType.value_or(""));
        std::vector<std::string> lights;
        if (chord->defaultStrings) {
            const auto& frets = *chord->defaultStrings;
            for (size_t k = 0; k < frets.size(); ++k) {
                // A chord with more strings than the card has points skips the
                // strings without a point.
                UISprite* point = card->GetUISprite("chordPoint" + std::to_string(k + 1));
                const int fret = frets[k];
                // A fret below 1 hides its point and adds no light; k still advances, so later
                // strings keep their numbers.
                if (fret < 1) {
                    if (point) point->gameObject()->SetActive(false);
                    continue;
                }
                // Entries read string:fret, with strings counted from 1: frets 0, 2, 3 give 2:2
                // and 3:3. This comes before the test for a point, so a string without one still
                // lights on the instrument.
                lights.push_back(std::to_string(k + 1) + ":" + std::to_string(fret));
                if (!point) continue;
                Vec3& p = point->gameObject()->transform().localPosition;
                // Fret 1 keeps the template's position and each further fret lowers y by
                // kFretStep: fret 3 gives 3 * 35 - 35 = 70. The shift is relative, so it may be
                // applied only once per fresh copy.
                p = {p.x, p.y - float(fret * kFretStep - kFretStep), 0};
            }
        }
        if (UIButton* b = card->GetUIButton("ChordExample")) {
            Weak<RefDicObj> self(card);
            EventDelegate::Set(b->onClick,
                               EventDelegate([this, self, lights] { OnClickCard(self, lights); }, this, "ChordExample"));
        }
    }
    ZTimer* timer = ZTimer::Instance();
    if (!timer) return;
    // A layout still pending from an earlier build is cancelled, so a quick rebuild repositions
    // the grid once.
    timer->RemoveTimerMethod(layoutTimer_);
    // The timer can fire after the grid is gone, hence the weak reference.
    Weak<UIGrid> weakGrid(grid);
    layoutTimer_ = timer->RunOnMainThread(
        [weakGrid] {
            if (UIGrid* g = weakGrid.get()) g->Reposition();
        },
        kLayoutDelay);
}

void ModuleChordLibraryUk::OnClickCard(const Weak<RefDicObj>& card, const std::vector<std::string>& lights) {
    play::PlaySound("button1");
    // Every live card is rewritten, so the previous selection is cleared without being remembered.
    for (auto& c : allChordRef) {
        RefDicObj* r = c.get();
        UISprite* bg = r ? r->GetUISprite("ChordBg") : nullptr;
        if (bg) bg->spriteName = r == card.get() ? "chordLibSelect" : "chordLibUnselect";
    }
    PlayDevices::Fretboard().SendLeftData(lights, true);
}

void ModuleChordLibraryUk::OnClickGoBack() {
    play::PlaySound("button2");
    if (ModuleManager* mm = play::Modules("the chord library's back")) mm->GoBack();
}

void ModuleChordLibraryUk::RegisterTemplate() {
    UITemplate::Register("ModuleChordLibraryUk",
                         [](GameObject& go, const nlohmann::json&, TemplateContext&) -> Component* {
                             return go.AddComponent<ModuleChordLibraryUk>();
                         });
}

}  // namespace zimbrel
