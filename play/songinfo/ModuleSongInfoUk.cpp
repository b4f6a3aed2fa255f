/*
 * Drives the screen shown before a song: it builds a card for each distinct named chord, lays out
 * the strum pattern, previews that pattern with sound, checks a chord through the analyser and
 * runs a five-step guide. LoadModule takes the pattern and flags from the record, InitComponents
 * builds the contents, and UnloadModule stops and removes them. A card's click arms the analyser
 * with that card's beat; the verdict returns through OnChordCheckResult, and a pass outside the
 * guide moves on by running the next card's own click. Delayed steps go through Later, which
 * compares the counters screenGen_ and panelGen_ to drop those that a close has outdated.
 */
#include "play/songinfo/ModuleSongInfoUk.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/script/LuaBind.h"
#include "platform/script/LuaState.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Layout.h"
#include "platform/ui/UITemplate.h"
#include "play/base/PlayDevices.h"
#include "play/base/PlayScreenKit.h"
#include "play/music/GameUtilManager.h"
#include "shell/config/Config.h"
#include "shell/config/UserDataUk.h"
#include "shell/content/LightItem.h"
#include "shell/core/Tool.h"
#include "shell/core/ZTimer.h"
#include "shell/modules/ModuleManager.h"
#include "shell/modules/ModuleRecords.h"
#include "shell/modules/UIDataFactory.h"
#include "shell/root/Zimbrel.h"
#include "shell/ui/UINodeManager.h"
#include "webclient/social/JQZimbrelShareSDK.h"

namespace zimbrel {
namespace {

constexpr const char* kPracticeGlobal = "enterVelmorPractice";
// Marks the sprite of the strum slot being played: PlayStrokeInfo appends it to the sprite name
// and Uncolored takes it off again.
constexpr const char* kColored = "Colored";
// The strum row's width and a rest's sprite size.
constexpr float kStrokeRowWidth = 1132;
constexpr int kRestWidth = 58, kRestHeight = 32;
// Chord diagrams: one fret is 61 units; the check's first fret sits at y 90.
constexpr float kFretStep = 61;
// One step above the first fret, 90 + 61, so fret a sits at 151 - 61 * a: fret 1 at 90, fret 3 at
// -32.
constexpr float kCheckFretZero = 151;

// The first object named `name` below `parent` (depth first), or none.
GameObject* Below(GameObject* parent, const std::string& name) {
    if (!parent) return nullptr;
    for (const auto& c : parent->children()) {
        if (!c || c->destroyed()) continue;
        if (c->name == name) return c.get();
        // The whole subtree of one child is searched before its next sibling, so a deep match
        // under an early child wins over a direct child further on.
        if (GameObject* found = Below(c.get(), name)) return found;
    }
    return nullptr;
}

std::string Uncolored(std::string name) {
    // The search restarts at the front after each erase and ends when nothing is found, so a name
    // marked twice also comes back bare.
    for (size_t at = name.find(kColored); at != std::string::npos; at = name.find(kColored))
        name.erase(at, std::char_traits<char>::length(kColored));
    return name;
}

// A null chord and a chord without a type both give an empty string, so callers need no null check
// of their own.
std::string ChordName(const Ref<chorddata>& c) { return c ? c->chordType.value_or("") : std::string(); }

}  // namespace

// --- loading ---

std::string ModuleSongInfoUk::GetGtpName() { return UserDataUk::currentCourceGtpName; }

std::string ModuleSongInfoUk::GetSdataName() { return UserDataUk::currentCourceSDataName; }

// Turns the comma-separated pattern into one number per strum slot. Empty pieces and pieces that
// are not integers take up no slot: "1,,0,x,-1" gives {1, 0, -1}, and an empty text gives an empty
// pattern.
std::vector<int32_t> ModuleSongInfoUk::ParseStroke(const std::string& text) {
    std::vector<int32_t> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        // The end of the text closes the last piece like a comma would; start then becomes size +
        // 1, which ends the loop.
        if (comma == std::string::npos) comma = text.size();
        const std::string piece = text.substr(start, comma - start);
        start = comma + 1;
        if (piece.empty()) continue;
        int32_t v = 0;
        if (!ParseWholeNumber(piece, v)) {
            // Patterns come with downloaded songs: a bad piece is no slot.
            Log::Error("[error] song info: the strum piece \"" + piece + "\" is not an integer; skipped");
            continue;
        }
        out.push_back(v);
    }
    return out;
}

void ModuleSongInfoUk::LoadModule(UIDataPtr moduledata) {
    // Delayed steps queued during an earlier showing now carry an old number and will not act on
    // this one.
    ++screenGen_;
    Tool::LowFps();
    SetModuleActive(true);
    auto record = std::dynamic_pointer_cast<ModuledatalibSongInfo>(moduledata);
    // A record of another type is logged but not fatal: the pattern then comes from a
    // default-constructed record.
    if (!record) Log::Error("[error] the song information screen takes a ModuledatalibSongInfo record");
    strokeConfig = ParseStroke(record ? record->currentStroke : ModuledatalibSongInfo().currentStroke);
    isVelmor = moduledata ? moduledata->GetTypeData<bool>("isVelmor").value_or(false) : false;
    PlayDevices::Fretboard().SendCustomData(2);
    // The tip needs both a return to this screen and the stored HEARTIP value 1; a first opening
    // hides the node.
    const bool tip = moduledata && moduledata->isBack && PlayerPrefs::GetInt("HEARTIP", 0) == 1;
    if (GameObject* node = Node("TipNode")) node->SetActive(tip);
    if (tip) Bind("BtnTipOk", &ModuleSongInfoUk::OnClickTipOk);
    // InitSongInfo and BuildStrokes read isVelmor and strokeConfig, so both are set before the
    // setup is started.
    InitConfig();
}

bool ModuleSongInfoUk::UnloadModule(bool destroy) {
    // Delayed steps of a pass and the guide's stop of the preview are dropped.
    ++screenGen_;
    ++panelGen_;
    // The preview plays sounds: it stops with the screen.
    StopPreview();
    // Undoes the LowFps call that LoadModule makes.
    Tool::HighFps();
    PlayDevices::Fretboard().ShowContentInfo(true);
    PlayDevices::Analyser().PStopValidateManager();
    isChordAni = false;
    armedBeat_.reset();
    // A verdict still on its way finds the check closed.
    play::ShowNode(*this, "ChordCheckPanel", false);
    RemoveGuideCopy();
    // The copies go whatever `destroy` says, so the next build starts from the templates alone.
    ClearBuilt();
    Unload(destroy);
    return true;
}

void ModuleSongInfoUk::InitComponents() {
    // Must come before the guide is decided, because the test below looks at the cards this call
    // builds.
    InitSongInfo();
    if (GameObject* guide = Node("GuideNode")) guide->SetActive(false);
    // The guide runs only with ISPUBLISH set and as long as its completion has not been recorded.
    isGuide = Zimbrel::ISPUBLISH && !UserDataUk::CheckGuide(eSongInfoGuide);
    if (isGuide && cards_.empty()) {
        // Its first step shows a chord card: without one it could not go on.
        Log::Warning("song info: the song has no chord cards; the guide waits for another song");
        isGuide = false;
    }
    if (isGuide) StartGuide();
}

// --- building ---

GameObject* ModuleSongInfoUk::Node(const std::string& name) { return play::FindNode(*this, name); }

// Connects a named button to a member handler. A missing button is passed over without a word, so
// a layout may leave one out. InitSongInfo binds the same buttons on each build, hence Set rather
// than Add.
void ModuleSongInfoUk::Bind(const std::string& name, void (ModuleSongInfoUk::*handler)()) {
    auto* button = play::NodeAs<UIButton>(*this, name);
    if (!button) return;
    EventDelegate::Set(button->onClick, EventDelegate([this, handler] { (this->*handler)(); }, this, name));
}

void ModuleSongInfoUk::InitSongInfo() {
    ClearBuilt();  // a chain of an earlier opening may have built already
    Bind("BtnSorvane", &ModuleSongInfoUk::OnClickSorvane);
    Bind("BtnCloseSorvane", &ModuleSongInfoUk::OnClickCloseSorvane);
    if (auto* title = play::NodeAs<UILabel>(*this, "Title")) title->SetText(UserDataUk::currentCourceName);
    Bind("btnStartGame", &ModuleSongInfoUk::OnClickGameStart);
    play::ShowNode(*this, "btnStartPractice", isVelmor);
    Bind("btnStartPractice", &ModuleSongInfoUk::OnClickStartPractice);
    play::ShowNode(*this, "SongReadyPanel", true);
    Bind("SRBtnBack", &ModuleSongInfoUk::OnClickBack);
    play::ShowNode(*this, "ChordCheckPanel", false);
    Bind("BtnLeftChord", &ModuleSongInfoUk::OnClickChordCheckLeft);
    Bind("BtnRightChord", &ModuleSongInfoUk::OnClickChordCheckRight);
    Bind("CcMask", &ModuleSongInfoUk::OnCloseChordCheck);
    BuildCards();
    // The grid is arranged after BuildCards so that the new copies get their places.
    if (auto* grid = play::NodeAs<UIGrid>(*this, "ChordGrid")) grid->Reposition();
    BuildStrokes();
    Bind("btnPreviewListen", &ModuleSongInfoUk::OnClickPlayStrokeInfo);
    Bind("btnPauseListen", &ModuleSongInfoUk::OnClickPauseStrokeInfo);
    play::ShowNode(*this, "btnPreviewListen", true);
    play::ShowNode(*this, "btnPauseListen", false);
    if (auto* scroll = play::NodeAs<UIScrollView>(*this, "ChordInfoPanel")) scroll->ResetPosition();
}

void ModuleSongInfoUk::BuildCards() {
    // Distinct chords in chart order, by exact name, first appearance kept.
    std::vector<Ref<chorddata>> chords;
    if (modeldata && modeldata->measures) {
        for (const auto& m : *modeldata->measures) {
            if (!m || !m->beats) continue;
            for (const auto& b : *m->beats) {
                if (!b || !b->chord) continue;
                const auto& name = b->chord->chordType;
                // Unnamed chords compare equal to each other, so they collapse into one entry,
                // which gets no card further down. A chart of C, G, C, Am keeps C, G, Am.
                bool known = std::any_of(chords.begin(), chords.end(),
                                         [&](const Ref<chorddata>& c) { return c->chordType == name; });
                if (!known) chords.push_back(b->chord);
            }
        }
    }
    // The hint sprites come on from the fourth distinct chord: three entries leave them off, four
    // switch them on.
    for (const char* hint : {"NextArrow", "NextArrowNag"})
        if (auto* sprite = play::NodeAs<UISprite>(*this, hint)) sprite->SetEnabled(chords.size() > 3);

    GameObject* example = Node("ChrodExample");
    if (!example) return;
    // The template itself stays hidden; each copy is switched on separately after cloning.
    example->SetActive(false);
    for (const auto& chord : chords) {
        if (!chord->chordType) continue;
        const std::string name = *chord->chordType;
        auto copy = example->Clone(example->parent());
        copy->SetActive(true);
        auto* card = copy->GetComponent<RefDicObj>();
        auto* button = copy->GetComponent<UIButton>();
        if (!card || !button) {
            Log::Error("[error] song info: the card template lacks its registry or button");
            GameObject::Destroy(copy.get());
            continue;
        }
        // Taken just before the card is stored. A copy rejected above uses up no number, so index
        // i means the same card in allChordInfos, in cards_ and in the click handler.
        const int32_t index = int32_t(allChordInfos.size());
        allChordInfos.emplace_back(card);
        Ref<beat> first;
        // Finds the earliest beat of the timeline with this chord, since the check is armed with a
        // beat and not with a chord. Without one the card is still shown and opens the diagram,
        // but ArmCheck refuses to arm.
        for (const auto& b : beatsArray)
            if (b && b->chord && b->chord->chordType == chord->chordType) {
                first = b;
                break;
            }
        if (!first) Log::Error("[error] song info: no beat of the timeline carries the chord " + name + "; it gets no check");
        cards_.push_back({first, chord});
        // The beat and chord are captured by value, so the handler does not depend on cards_
        // staying filled.
        EventDelegate::Set(button->onClick, EventDelegate(
                                                [this, first, chord, index] { OnClickChord(nullptr, first, chord, index); },
                                                this, "ChrodExample" + std::to_string(index)));
        GameObject* labelNode = Below(copy.get(), "ChrodName");
        if (auto* label = labelNode ? labelNode->GetComponent<UILabel>() : nullptr) label->SetText(name);
        else Log::Error("[error] song info: the card has no label ChrodName");
        const size_t strings = chord->defaultStrings ? chord->defaultStrings->size() : 0;
        // Dots are numbered from 1 while the fret list counts from 0, hence the i - 1 below.
        for (size_t i = 1; i <= strings; ++i) {
            GameObject* dot = Below(copy.get(), "ChordNode" + std::to_string(i));
            if (!dot) {
                Log::Error("[error] song info: the card has no dot ChordNode" + std::to_string(i));
                continue;
            }
            const int32_t fret = (*chord->defaultStrings)[i - 1];
            // Values below 1 have no fret to mark, so the dot is hidden.
            if (fret < 1) {
                dot->SetActive(false);
                continue;
            }
            // The template's dots stand at fret 1 and the copy is fresh, so a relative shift is
            // enough: fret 1 moves by 0, fret 3 lowers y by 122.
            Vec3& p = dot->transform().localPosition;
            p = {p.x, p.y - kFretStep * float(fret - 1), 0};
        }
    }
}

void ModuleSongInfoUk::BuildStrokes() {
    GameObject* slot = Node("StrokeStr");
    GameObject* row = Node("Stroke4Bg");
    if (!slot || !row) return;
    slot->SetActive(false);
    const size_t n = strokeConfig.size();
    const Vec3 at = slot->transform().localPosition;
    for (size_t i = 0; i < n; ++i) {
        auto copy = slot->Clone(row);
        copy->SetActive(true);
        copy->name = "Str" + std::to_string(i);
        // Centres each slot in its equal share of the row, with the template's x as the left edge.
        // Eight slots are 141.5 wide each, with centres from at.x + 70.75 to at.x + 1061.25. An
        // empty pattern never reaches this division.
        copy->transform().localPosition = {at.x + kStrokeRowWidth / float(n) * (float(i) + 0.5f), at.y, at.z};
        auto* sprite = copy->GetComponent<UISprite>();
        if (!sprite) {
            Log::Error("[error] song info: the strum slot template has no sprite");
            GameObject::Destroy(copy.get());
            // Stops the whole row instead of skipping one slot: allStrokes[i] must belong to
            // strokeConfig[i], because the preview uses one index for both.
            return;
        }
        allStrokes.emplace_back(sprite);
        switch (strokeConfig[i]) {
            // The opposite stroke uses the same sprite turned upside down; 0 swaps in the rest
            // sprite at its own size.
            case -1: copy->transform().localScale = {1, -1, 1}; break;
            case 0:
                sprite->spriteName = "emptyBmp";
                sprite->SetDimensions(kRestWidth, kRestHeight);
                break;
            case 1: copy->transform().localScale = {1, 1, 1}; break;
            default: break;  // the template's look
        }
    }
}

// Destroys the copies made by BuildCards and BuildStrokes, passing over handles whose object is
// already gone. The card lists are emptied together to keep their indexes in step; the templates
// are not in them and survive.
void ModuleSongInfoUk::ClearBuilt() {
    for (auto& s : allStrokes)
        if (UISprite* sprite = s.get()) GameObject::Destroy(sprite->gameObject());
    for (auto& c : allChordInfos)
        if (RefDicObj* card = c.get()) GameObject::Destroy(card->gameObject());
    allStrokes.clear();
    allChordInfos.clear();
    cards_.clear();
}

// --- buttons ---

void ModuleSongInfoUk::OnClickGameStart() {
    play::PlaySound("button1");
    if (ModuleManager* mm = play::Modules("the song information screen's start"))
        mm->OpenModule(UIDataFactory::GetUIData(EModuleLayerUk::gameSong), EModuleTransitionType::eFadeInOut);
}

void ModuleSongInfoUk::OnClickStartPractice() {
    // What the global does is the script layer's; nothing it returns is read.
    LuaState* state = ScriptState ? ScriptState() : nullptr;
    if (!state) {
        Log::Error(std::string("[error] ") + kPracticeGlobal + ": no script runtime");
        return;
    }
    lua_State* L = state->L();
    lua_getglobal(L, kPracticeGlobal);
    if (!lua_isfunction(L, -1)) {
        // Popped here as on the path below, so a press leaves the Lua stack at the height it
        // found.
        lua_pop(L, 1);
        Log::Error(std::string("[error] lua: no function ") + kPracticeGlobal);
        return;
    }
    // A nested press replaces this member; the local copy below then keeps the running function
    // alive until its call returns.
    luaFunc = std::make_shared<lua::LuaFunction>(L, -1);
    lua_pop(L, 1);
    auto keep = luaFunc;  // the script may press the button again from inside
    keep->Call();
}

void ModuleSongInfoUk::OnClickBack() {
    play::PlaySound("button2");
    UnloadBgm();
    if (ModuleManager* mm = play::Modules("the song information screen's back")) mm->GoBack();
}

void ModuleSongInfoUk::OnClickSorvane() { JQZimbrelShareSDK::OpenSorvane(); }

void ModuleSongInfoUk::OnClickTipOk() { play::ShowNode(*this, "TipNode", false); }

// --- strum preview ---

float ModuleSongInfoUk::StrokeSlotTime() const {
    // An empty pattern returns before the division. Otherwise one pass fills nine tenths of a
    // measure: a 2 second measure with 8 slots gives 2 * 0.9 / 8 = 0.225 seconds per slot.
    if (strokeConfig.empty()) return 0;
    return OneMeasureTime() * 0.9f / float(strokeConfig.size());
}

// The id stays nonzero when the routine ends by itself, so it alone does not prove that the
// preview is running.
bool ModuleSongInfoUk::previewRunning() const { return preview_ != 0 && Tasks::Running(preview_); }

void ModuleSongInfoUk::OnClickPlayStrokeInfo() {
    play::ShowNode(*this, "btnPreviewListen", false);
    play::ShowNode(*this, "btnPauseListen", true);
    if (previewRunning()) Tasks::Stop(preview_);  // one routine at a time
    preview_ = Tasks::Start(PlayStrokeInfo(), gameObject());
}

// Loops over the pattern until it is stopped from outside. Each slot is highlighted first, sounds
// after a fifth of its time and holds for the rest: with 0.225 seconds per slot, 0.045 before the
// sound and 0.18 after it.
Task ModuleSongInfoUk::PlayStrokeInfo() {
    const size_t n = strokeConfig.size();
    const float T = StrokeSlotTime();
    // Written as a negation so that a NaN is refused along with zero and negative times, which
    // would leave the loop without real waits.
    if (n > 0 && !(T > 0)) {
        Log::Error("[error] song info: the song has no tempo; the strum preview does not run");
        co_return;
    }
    size_t k = 0;
    for (;;) {
        if (k >= n) co_return;
        // Clearing all slots before marking one keeps a single slot highlighted at a time.
        for (auto& s : allStrokes)
            if (UISprite* sprite = s.get()) sprite->spriteName = Uncolored(sprite->spriteName);
        // The row may hold fewer sprites than the pattern has slots; the sound below plays even
        // then.
        if (k < allStrokes.size())
            if (UISprite* sprite = allStrokes[k].get()) sprite->spriteName += kColored;
        co_await WaitForSeconds(0.2 * T);
        // Checked again after the wait, as the pattern can be replaced meanwhile while n keeps its
        // starting value.
        if (k < strokeConfig.size()) {
            if (strokeConfig[k] == 1) play::PlaySound("strokeup");
            else if (strokeConfig[k] == -1) play::PlaySound("strokedown");
        }
        k = k + 1 >= n ? 0 : k + 1;
        co_await WaitForSeconds(0.8 * T);
    }
}

// Resetting the id makes a second call harmless, so both the pause button and UnloadModule can
// call this without asking first.
void ModuleSongInfoUk::StopPreview() {
    if (preview_ != 0) Tasks::Stop(preview_);
    preview_ = 0;
}

void ModuleSongInfoUk::OnClickPauseStrokeInfo() {
    StopPreview();
    play::ShowNode(*this, "btnPreviewListen", true);
    play::ShowNode(*this, "btnPauseListen", false);
    // The routine clears a highlight only on its next step, which will not come once it is
    // stopped, so the slots are restored here.
    for (auto& s : allStrokes)
        if (UISprite* sprite = s.get()) {
            sprite->color = Color::white();
            sprite->spriteName = Uncolored(sprite->spriteName);
        }
}

// --- guide ---

void ModuleSongInfoUk::StartGuide() {
    play::ShowNode(*this, "GuideNode", true);
    // Step 2 has no guide copy to press. It ends by a passed check or by this button, and both
    // close the check before moving on.
    if (auto* skip = play::NodeAs<UIButton>(*this, "Guide2Skip"))
        EventDelegate::Set(skip->onClick, EventDelegate(
                                              [this] {
                                                  OnCloseChordCheck();
                                                  GuidePlayNext();
                                              },
                                              this, "Guide2Skip"));
    // GuidePlayNext counts up before it acts, so starting from 0 shows step 1.
    currentGuideStep = 0;
    GuidePlayNext();
}

void ModuleSongInfoUk::ShowGuide(int32_t step) {
    // Any step outside 1 to 4 hides all four nodes, which step 5 relies on.
    for (int32_t i = 1; i <= 4; ++i) play::ShowNode(*this, "step" + std::to_string(i), i == step);
}

// Advances the guide by one step. Step 1 offers a copy of the first card, step 2 waits for the
// check, step 3 offers the preview button, step 4 the start button, and step 5 records completion.
// The copies' click handlers do the real button's work and then call this again.
void ModuleSongInfoUk::GuidePlayNext() {
    if (!isGuide || currentGuideStep >= 5) return;
    ++currentGuideStep;
    ShowGuide(currentGuideStep);
    switch (currentGuideStep) {
        case 1: {
            RefDicObj* first = allChordInfos.empty() ? nullptr : allChordInfos.front().get();
            if (!first || cards_.empty()) {
                Log::Error("[error] song info guide: no chord card to show");
                return;
            }
            // Copied by value, so the handler still has its beat and chord if ClearBuilt empties
            // the list.
            Card card = cards_.front();
            PlaceGuideCopy(first->gameObject(), [this, card] {
                OnClickChord(nullptr, card.beatInfo, card.chord, 0);
                GuidePlayNext();
            });
            break;
        }
        case 2: RemoveGuideCopy(); break;
        case 3:
            PlaceGuideCopy(Node("btnPreviewListen"), [this] {
                OnClickPlayStrokeInfo();
                GuidePlayNext();
            });
            break;
        case 4:
            // Lets the preview run for one measure. The last argument keeps this stop alive when
            // the chord check is closed in between; leaving the screen still drops it.
            Later(OneMeasureTime(), [this] { OnClickPauseStrokeInfo(); }, true);
            RemoveGuideCopy();
            PlaceGuideCopy(Node("btnStartGame"), [this] {
                OnClickGameStart();
                GuidePlayNext();
            });
            break;
        case 5:
            RemoveGuideCopy();
            play::ShowNode(*this, "GuideNode", false);
            // Recorded at step 5 and no earlier, so a guide left halfway starts again from step 1.
            UserDataUk::SetGuide(eSongInfoGuide);  // saves the progress record
            isGuide = false;
            break;
        default: break;
    }
}

// Puts a clickable copy of `source` on the guide layer with its own handler. The previous copy
// goes first, so at most one is present, tracked by currentGuideButton.
void ModuleSongInfoUk::PlaceGuideCopy(GameObject* source, std::function<void()> onClick) {
    RemoveGuideCopy();
    GameObject* layer = Node("GuideNode");
    if (!source || !layer) return;
    auto copy = source->Clone(layer);
    copy->SetActive(true);
    // The copy has a different parent from the source, so the world position is carried over; the
    // local one alone could put it elsewhere.
    copy->transform().SetPosition(source->transform().position());
    auto* button = copy->GetComponent<UIButton>();
    if (!button) {
        Log::Error("[error] song info guide: " + source->name + " is no button");
        GameObject::Destroy(copy.get());
        return;
    }
    EventDelegate::Set(button->onClick, EventDelegate(std::move(onClick), this, "guide" + source->name));
    currentGuideButton.Reset(button);
}

void ModuleSongInfoUk::RemoveGuideCopy() {
    if (UIButton* b = currentGuideButton.get()) GameObject::Destroy(b->gameObject());
    currentGuideButton.Reset();
}

// Runs `action` after the delay unless the screen has gone or moved on. Both counters are captured
// now and compared then: queued with panelGen_ at 4, an action is dropped once a close has made it
// 5, unless keepOverClose is set. The actions capture a plain `this`, so they rely on the weak
// handle being tested first.
void ModuleSongInfoUk::Later(float delay, std::function<void()> action, bool keepOverClose) {
    Weak<ModuleSongInfoUk> self(this);
    const uint32_t screen = screenGen_, panel = panelGen_;
    ZTimer::Instance()->RunOnMainThread(
        [self, screen, panel, keepOverClose, action = std::move(action)] {
            auto* s = self.get();
            if (!s || s->screenGen_ != screen || (!keepOverClose && s->panelGen_ != panel)) return;
            action();
        },
        delay);
}

// --- chord check ---

void ModuleSongInfoUk::OnClickChord(GameObject*, Ref<beat> beatInfo, Ref<chorddata> chordinfo, int32_t index) {
    play::PlaySound("button1");
    GameObject* panel = Node("ChordCheckPanel");
    if (!panel) return;
    // The panel's active state doubles as the sign that the analyser has been started. Stepping
    // from card to card leaves it running; OnCloseChordCheck stops it and hides the panel
    // together.
    if (!panel->activeSelf()) {
        PlayDevices::Analyser().PStartValidateManager(JQZimbrelAudio::kiv_gameSampleRate,
                                                      JQZimbrelAudio::kiv_gameDataLength, ANALYTIC_TYPE_ROUGH,
                                                      currentSdata);
        panel->SetActive(true);
    }
    play::ShowNode(*this, "chordPass", false);
    currentChordIndex = index;

    GameObject* diagram = Node("ChordCheck");
    std::vector<UISprite*> dots;
    if (diagram) {
        GameObject* labelNode = Below(diagram, "ChrodName");
        if (auto* label = labelNode ? labelNode->GetComponent<UILabel>() : nullptr) label->SetText(ChordName(chordinfo));
        else Log::Error("[error] song info: the check has no label ChrodName");
        // Counts dots until a number is missing, so a gap in the numbering ends the list. An entry
        // is null when the dot has no sprite.
        for (int32_t i = 1;; ++i) {
            GameObject* dot = Below(diagram, "ChordNode" + std::to_string(i));
            if (!dot) break;
            dots.push_back(dot->GetComponent<UISprite>());
        }
        const auto& frets = chordinfo ? chordinfo->defaultStrings : List<int32_t>();
        const size_t strings = frets ? frets->size() : 0;
        for (size_t i = 1; i <= strings; ++i) {
            if (i > dots.size()) {
                Log::Error("[error] song info: the check has no dot ChordNode" + std::to_string(i));
                break;
            }
            GameObject* dot = dots[i - 1] ? dots[i - 1]->gameObject() : nullptr;
            if (!dot) continue;
            const int32_t a = (*frets)[i - 1];
            if (a <= 0) {
                dot->SetActive(false);
                continue;
            }
            // The diagram is shared by all cards, so a dot hidden for the previous chord has to be
            // switched on again.
            dot->SetActive(true);
            Vec3& p = dot->transform().localPosition;
            // Set from a fixed origin and not shifted as on the cards, because the dot still
            // stands where the last chord put it. Fret 2 always gives 151 - 122 = 29.
            p = {p.x, kCheckFretZero - kFretStep * float(a), 0};
        }
    }
    // Finger colours from the shared chord list, by the beat's chord name
    // (the card's own chord when no beat carries it).
    const std::string lookup = ChordName(beatInfo && beatInfo->chord ? beatInfo->chord : chordinfo);
    Ref<chorddata> known;
    for (const auto& c : Config::allSimpleChord)
        if (c && c->chordType.value_or("") == lookup) {
            known = c;
            break;
        }
    for (size_t i = 0; i < dots.size(); ++i) {
        if (!dots[i]) continue;
        // A chord absent from the shared list gets white dots, so the previous card's finger
        // colours do not stay on them.
        if (!known) {
            dots[i]->color = Color::white();
            continue;
        }
        if (!known->fingerStrings || i >= known->fingerStrings->size()) continue;
        const int32_t finger = (*known->fingerStrings)[i];
        if (finger <= 0) continue;
        auto it = ModuleGameUk::FINGERCOLORS().find(finger);
        if (it != ModuleGameUk::FINGERCOLORS().end()) dots[i]->color = it->second;
    }

    // The analyser may hold the callback longer than this screen lives, so it gets a weak handle
    // instead of `this`.
    Weak<ModuleSongInfoUk> self(this);
    PlayDevices::Analyser().PSetCallBack([self](const ResultInfo& r) {
        if (auto* s = self.get()) s->OnChordCheckResult(r);
    });
    // Stored before arming because ArmCheck reads it, and kept so that a miss can arm the same
    // beat again.
    armedBeat_ = beatInfo;
    ArmCheck();
}

void ModuleSongInfoUk::ArmCheck() {
    if (!armedBeat_) {
        Log::Error("[error] song info: card " + std::to_string(currentChordIndex) + " has no beat; nothing is armed");
        return;
    }
    GameUtilManager::SetChordCheck(armedBeat_, 0);
}

// Receives each verdict. A miss may re-arm the check; the first pass stops validation and, if the
// panel is open, schedules what follows. isChordAni marks that pending step, so further passes are
// ignored until a card change or a close clears it.
void ModuleSongInfoUk::OnChordCheckResult(const ResultInfo& result) {
    GameObject* panel = Node("ChordCheckPanel");
    const bool open = panel && panel->activeSelf();
    if (!result.validFlag) {
        // A miss while the card still waits: the same check again, or the
        // panel would wait for ever.
        if (result.error == 3 && open && !isChordAni && armedBeat_) ArmCheck();
        return;
    }
    if (isChordAni) return;
    PlayDevices::Analyser().PSetInValidating(false, 0, 0, 0);
    if (!open) return;
    isChordAni = true;
    if (isGuide) {
        // Dropped if the panel closes first: pressing Guide2Skip within this moment advances the
        // guide once, not twice.
        Later(0.1f, [this] {
            OnCloseChordCheck();
            GuidePlayNext();
        }, false);
        return;
    }
    if (auto* root = Zimbrel::GETINSTANCE; root && root->uinodemanager) root->uinodemanager->DisableTouch(1);
    if (GameObject* mark = Node("chordPass")) {
        // A tween left from an earlier pass would fight the new starting scale. The new one takes
        // 0.6 seconds and so ends before the one-second step to the next card.
        Tweens::Kill(mark);
        mark->transform().localScale = {3, 3, 3};
        mark->SetActive(true);
        Tweens::Scale(mark, 1.0f, 0.6f)->SetEase(Ease::OutBounce);
    }
    Later(1.0f, [this] { OnClickChordCheckRight(); }, false);
}

// Runs the card's own click handler, so stepping takes the same path as pressing the card.
// currentChordIndex is updated there, in OnClickChord, and an index out of range does nothing.
void ModuleSongInfoUk::RunCard(int32_t index) {
    if (index < 0 || index >= int32_t(allChordInfos.size())) return;
    RefDicObj* card = allChordInfos[size_t(index)].get();
    UIButton* button = card ? card->gameObject()->GetComponent<UIButton>() : nullptr;
    if (!button) {
        Log::Error("[error] song info: card " + std::to_string(index) + " is gone");
        return;
    }
    EventDelegate::Execute(button->onClick);
}

void ModuleSongInfoUk::OnClickChordCheckLeft() {
    play::PlaySound("button1");
    // The verdict for the next card would be ignored if the flag of the last pass stayed set.
    isChordAni = false;
    if (allChordInfos.empty()) return;
    int32_t index = currentChordIndex - 1;
    // Wraps around: with 5 cards, left from card 0 goes to card 4.
    if (index < 0) index = int32_t(allChordInfos.size()) - 1;
    RunCard(index);
}

void ModuleSongInfoUk::OnClickChordCheckRight() {
    play::PlaySound("button1");
    isChordAni = false;
    if (allChordInfos.empty()) return;
    int32_t index = currentChordIndex + 1;
    // Wraps the other way: with 5 cards, right from card 4 returns to card 0, and a single card is
    // simply run again.
    if (index >= int32_t(allChordInfos.size())) index = 0;
    RunCard(index);
}

void ModuleSongInfoUk::OnCloseChordCheck() {
    PlayDevices::Analyser().PStopValidateManager();
    play::PlaySound("button2");
    isChordAni = false;
    // A pass's pending close or step to the next card is dropped.
    ++panelGen_;
    // With no beat held and the panel hidden, a late miss cannot arm the check again.
    armedBeat_.reset();
    play::ShowNode(*this, "ChordCheckPanel", false);
}

// Lets the template system attach this component by name; the JSON and the context are not used.
void ModuleSongInfoUk::RegisterTemplate() {
    UITemplate::Register("ModuleSongInfoUk", [](GameObject& go, const nlohmann::json&, TemplateContext&) -> Component* {
        return go.AddComponent<ModuleSongInfoUk>();
    });
}

}  // namespace zimbrel
