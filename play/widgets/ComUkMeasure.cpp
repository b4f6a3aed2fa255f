/*
 * Builds the content of one strip, either a chart measure (Set) or a strum-trainer strip
 * (SetStrike). Both begin with PrepareLayout, which clears the last layout, then walk the beats
 * with a running offset in beat units, and for each beat to be drawn take a copy of the template
 * from NewBeat and dress it. Chord names carry over from beat to beat. Set reports its widgets
 * under timeline positions found by TimelinePlaces, while SetStrike keys its maps by the beat's
 * own index.
 */
#include "play/widgets/ComUkMeasure.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/ui/Remap.h"
#include "play/music/GameUtil.h"
#include "play/music/PlaySprites.h"
#include "play/widgets/WidgetUtil.h"
#include "shell/content/LightItem.h"
#include "shell/core/Tool.h"

namespace zimbrel {

using widgets::Enable;
using widgets::Lower;
using widgets::Show;

namespace {
constexpr float kStripZ = -270;

// A beat's length in beat units; a length that is not a number takes no room.
float LengthOf(const beat& b) {
    // The lengths are summed into the running offset, so a single NaN would spoil the position of
    // every later beat on the strip.
    if (std::isfinite(b.length)) return b.length;
    Log::Error("[error] ComUkMeasure: beat " + std::to_string(b.index) + " has no usable length");
    return 0;
}

// Returns a reference, so the empty result has to be a static; otherwise it is the beat's own
// string and lives as long as the beat.
const std::string& ChordName(const beat& b) {
    static const std::string none;
    return b.chord && b.chord->chordType ? *b.chord->chordType : none;
}

// A direction of -1 turns the arrow over by a negative y scale; any other value, or no stroke,
// leaves it upright. Both cases are written, so the template's scale doesn't matter.
void SetArrowDirection(UISprite* arrow, const beat& b) {
    if (!arrow) return;
    bool down = b.stroke && b.stroke->direction == -1;
    arrow->transform().localScale = Vec3{1, down ? -1.0f : 1.0f, 1};
}

// The nodes of the beat template that a chart layout sets, looked up once,
// with where each stands so that every fresh copy finds its own by child
// path instead of building the copy's name maps for every beat.
struct BeatNodes {
    explicit BeatNodes(RefDicObj* beatTemplate) : root(beatTemplate) {
        if (!root) return;
        const GameObject* r = root->gameObject();
        indicator = {root->GetUINode<UISprite>("IndicatorCom"), r};
        arrow = {root->GetUINode<UISprite>("StrokeUp"), r};
        nameSprite = {root->GetUINode<UISprite>("gameChordName"), r};
        nameLabel = {root->GetUINode<UILabel>("lbChordName"), r};
        auto* note = root->GetUINode<RefDicObj>("NoteCom");
        noteCom = {note, r};
        // This path starts at the dot, not at the beat, because Set looks it up in separate copies
        // of the dot.
        if (note) noteLabel = {note->GetUINode<UILabel>("note"), note->gameObject()};
    }
    RefDicObj* root = nullptr;
    remap::NodePath<UISprite> indicator, arrow, nameSprite;
    remap::NodePath<UILabel> nameLabel;
    remap::NodePath<RefDicObj> noteCom;
    // Inside a copy of the note dot.
    remap::NodePath<UILabel> noteLabel;
};

// The place of each noted beat of a measure in the timeline (its first
// place, as a plain search from the start finds it), in one pass over the
// timeline instead of one search per beat.
class TimelinePlaces {
public:
    // Collects the noted beats sorted by address without repeats, then scans the timeline until
    // each has a place. For noted beats A and B and the timeline X, A, Y, B, A, A gets 1 and B
    // gets 3, and the scan stops there without reading the last A.
    TimelinePlaces(const std::vector<Ref<beat>>& measure, const std::vector<Ref<beat>>& allBeats) {
        for (const Ref<beat>& b : measure)
            if (b && b->note) wanted_.push_back({b.get(), -1});
        if (wanted_.empty()) return;
        std::sort(wanted_.begin(), wanted_.end());
        wanted_.erase(std::unique(wanted_.begin(), wanted_.end(),
                                  [](const Entry& a, const Entry& b) { return a.key == b.key; }),
                      wanted_.end());
        const beat* lo = wanted_.front().key;
        const beat* hi = wanted_.back().key;
        size_t left = wanted_.size();
        std::less<const beat*> less;
        for (size_t i = 0; i < allBeats.size() && left > 0; ++i) {
            const beat* p = allBeats[i].get();
            // A cheap range test that spares most foreign beats the binary search when the
            // measure's beats lie close together in memory.
            if (less(p, lo) || less(hi, p)) continue;
            auto it = std::lower_bound(wanted_.begin(), wanted_.end(), Entry{p, -1});
            // A place already set is kept, so the first occurrence wins. Counting a repeat would
            // also bring `left` to zero too early and end the scan with beats unplaced.
            if (it == wanted_.end() || it->key != p || it->place >= 0) continue;
            it->place = int32_t(i);
            --left;
        }
    }
    // -1 when b is not in the timeline.
    int32_t Of(const beat* b) const {
        auto it = std::lower_bound(wanted_.begin(), wanted_.end(), Entry{b, -1});
        return it != wanted_.end() && it->key == b ? it->place : -1;
    }

private:
    struct Entry {
        const beat* key;
        int32_t place;
        // std::less gives a total order even for pointers into unrelated objects, which a plain <
        // does not promise. The place takes no part in the order, so filling it in keeps wanted_
        // sorted for Of.
        bool operator<(const Entry& o) const { return std::less<const beat*>()(key, o.key); }
    };
    std::vector<Entry> wanted_;
};
}  // namespace

// Both templates are hidden; what the strip shows are copies of them.
void ComUkMeasure::Start() {
    SetLocalZ(kStripZ);
    if (RefDicObj* r = refdic.get()) Show(r, false);
    if (GameObject* line = BeatLine.get()) line->SetActive(false);
}

void ComUkMeasure::SetLocalZ(float z) { transform().localPosition.z = z; }

// Must run before any beat is added, since it destroys the beats of the last layout and empties
// their list. For a trainer strip the fire effect and the enabled state of existing bands are left
// as they are.
void ComUkMeasure::PrepareLayout(bool chartMeasure) {
    if (chartMeasure) Show(fireFx.get(), false);
    for (auto& b : unsedBeat)
        if (GameObject* g = b.get()) Tool::DestroyPrefab(g);
    // Bands outlive a layout and are rebuilt only when the shared beat count differs from the one
    // they were built for. They take measureWidth at that moment, so the width has to be set
    // beforehand.
    if (beatPerMeamusre != currentBeatPerMea) {
        currentBeatPerMea = beatPerMeamusre;
        for (auto& l : unsedLine)
            if (UISprite* s = l.get()) Tool::DestroyPrefab(s->gameObject());
        unsedLine.clear();
        for (int32_t i = 0; i < beatPerMeamusre; ++i) {
            GameObject* copy = Tool::InitPrefab(BeatLine.get(), gameObject(), true);
            auto* band = copy ? copy->GetComponent<UISprite>() : nullptr;
            if (!band) {
                // No template (logged by InitPrefab), or one without its sprite.
                if (copy) {
                    Log::Error("[error] ComUkMeasure: the band template has no sprite");
                    Tool::DestroyPrefab(copy);
                }
                // An empty handle keeps one slot per beat, so an index in unsedLine still matches
                // its beat; the loops over the list have to accept null.
                unsedLine.emplace_back(nullptr);
                continue;
            }
            // The two band sprites alternate: beats 0 and 2 take the first, beats 1 and 3 the
            // second.
            band->spriteName = sprites::kBeatBands[size_t(i % 2)];
            band->width = measureWidth;
            // At a width of 600, four bands stand at x = 0, 600, 1200 and 1800.
            band->transform().localPosition = Vec3{float(i) * float(measureWidth), 0, 0};
            unsedLine.emplace_back(band);
        }
    }
    // A reused strip may have had its bands switched off by OpenFire.
    if (chartMeasure)
        for (auto& l : unsedLine) Enable(l.get(), true);
    unsedBeat.clear();
}

// p is the distance from the strip's left edge in beat units: 1.5 at a width of 600 gives x = 900.
// The copy is listed in unsedBeat, which is how the next PrepareLayout finds and destroys it.
// Returns null when no copy could be made.
RefDicObj* ComUkMeasure::NewBeat(float p) {
    RefDicObj* template_ = refdic.get();
    auto* copy = Tool::InitPrefab<RefDicObj>(template_ ? template_->gameObject() : nullptr, gameObject(), true);
    if (!copy) return nullptr;
    Vec3& pos = copy->transform().localPosition;
    pos.x = p * float(measureWidth);
    pos.y = 0;
    unsedBeat.emplace_back(copy->gameObject());
    return copy;
}

void ComUkMeasure::Set(const Ref<measureData>& data, const std::vector<float>& stringPosY,
                       const std::vector<Ref<beat>>& allBeats, std::map<int32_t, WidgetList>& id2BeatMap,
                       std::map<int32_t, Weak<UIWidget>>& id2BeatPrepare, bool fromLib, bool /*fireCombo*/) {
    // Comes before the check of the data, so a strip without a measure ends up empty instead of
    // showing its last one.
    PrepareLayout(true);
    if (!data || !data->beats) {
        Log::Error("[error] ComUkMeasure.Set without a measure");
        SetLocalZ(kStripZ);
        return;
    }
    const BeatNodes t(refdic.get());
    const TimelinePlaces places(*data->beats, allBeats);
    // The last chord name seen on a noted beat, in lower case. Beats that name no chord of their
    // own use it for their sprites and colours.
    std::string chordName;
    float p = 0;
    for (const Ref<beat>& bp : *data->beats) {
        if (!bp) {
            Log::Error("[error] ComUkMeasure.Set: a beat of measure " + std::to_string(data->index) + " is none");
            continue;
        }
        const beat& b = *bp;
        float length = LengthOf(b);
        if (!b.note) {
            // A beat without a note draws nothing but still takes its room. With lengths 1, 0.5
            // and 0.5 and the middle beat without a note, the other two stand at 0 and 1.5.
            p += length;
            continue;
        }
        // The beat's place in the timeline keys both maps. A beat missing
        // from the timeline, or a key the screen already holds, is laid out
        // without entries: a second plain add of a key would fail.
        WidgetList* indicators = nullptr;
        bool keyed = false;
        const int32_t k = places.Of(bp.get());
        if (k < 0) {
            Log::Error("[error] ComUkMeasure.Set: beat " + std::to_string(b.index) + " of measure " +
                       std::to_string(data->index) + " is not in the timeline");
        } else {
            // The entry is made before the beat object, so it stays in the map with an empty list
            // if the copy fails.
            auto [it, added] = id2BeatMap.try_emplace(k);
            if (added) indicators = &it->second;
            else Log::Error("[error] ComUkMeasure.Set: id2BeatMap already holds " + std::to_string(k));
            // Set for a duplicate key too: the two maps are filled independently, and
            // id2BeatPrepare makes its own check below.
            keyed = true;
        }
        const std::string& own = ChordName(b);
        if (!own.empty()) chordName = Lower(own);

        RefDicObj* copy = NewBeat(p);
        // Advances before the copy is checked, so a failed copy leaves a gap and doesn't shift the
        // beats after it.
        p += length;
        if (!copy) continue;
        GameObject* copyObj = copy->gameObject();
        auto* indicator = t.indicator.In(copyObj);
        auto* arrow = t.arrow.In(copyObj);
        auto* nameSprite = t.nameSprite.In(copyObj);
        auto* nameLabel = t.nameLabel.In(copyObj);

        // The stroke decides the kind of beat: with one, it becomes an arrow with a chord name and
        // its note text is not read.
        if (b.stroke) {
            UIWidget* prepare = nullptr;
            if (fromLib) {
                Color c = GameUtil::GetChordColorUK(chordName);
                if (arrow) {
                    arrow->spriteName = sprites::kLibraryArrow;
                    arrow->color = c;
                }
                if (nameLabel) {
                    nameLabel->SetEnabled(true);
                    // The label shows just the beat's own name, while its colour follows the
                    // carried chord. After a strum on "Am", a strum without a chord gets the
                    // colour of "am" and an empty label. The picture in the other branch does
                    // repeat the carried name.
                    nameLabel->SetText(own);
                    nameLabel->color = c;
                }
                Enable(nameSprite, false);
                // The widget handed out is the one that shows the name in this mode: the label for
                // library songs, the picture otherwise.
                prepare = nameLabel;
            } else {
                if (arrow) {
                    arrow->color = Color::white();
                    arrow->spriteName = sprites::ChordArrow(chordName);
                }
                Enable(nameLabel, false);
                // Before any chord name there is no picture to show.
                if (nameSprite) {
                    nameSprite->SetEnabled(!chordName.empty());
                    if (!chordName.empty()) nameSprite->spriteName = sprites::ChordName(chordName);
                }
                prepare = nameSprite;
            }
            if (keyed) {
                auto [it, added] = id2BeatPrepare.try_emplace(k, prepare);
                if (!added) Log::Error("[error] ComUkMeasure.Set: id2BeatPrepare already holds " + std::to_string(k));
            }
            SetArrowDirection(arrow, b);
            // A strum lists its indicator once; a note beat lists it once per valid item.
            if (indicators) indicators->emplace_back(indicator);
            continue;
        }

        // A note beat: one dot per valid light item. Its arrow and names are
        // hidden even when no item is valid, so a broken note never shows the
        // template's strum arrow.
        Show(arrow, false);
        Show(nameSprite, false);
        Show(nameLabel, false);
        auto* dot = t.noteCom.In(copyObj);
        const std::string_view noteInfo = b.note->noteInfo ? std::string_view(*b.note->noteInfo) : std::string_view();
        // A valid item holds exactly one colon, so the number of colons is an upper bound for the
        // entries added and one allocation is enough.
        if (indicators) indicators->reserve(indicators->size() + size_t(std::count(noteInfo.begin(), noteInfo.end(), ':')));
        ForEachLightView(noteInfo, [&](std::string_view piece) {
            auto colon = piece.find(':');
            // Exactly one colon is accepted: "3:2" means string 3 with the text "2", while "3" and
            // "3:2:1" are logged and skipped.
            if (colon == std::string::npos || piece.find(':', colon + 1) != std::string::npos) {
                Log::Error("wrong beat.note.noteInfo");
                return;
            }
            int32_t stringNum = 0;
            // Strings count from 1. With four entries in stringPosY, 1 to 4 pass, and 0, 5 or text
            // that is no whole number drops the item without a log line.
            if (!ParseWholeNumber(piece.substr(0, colon), stringNum) || stringNum < 1 ||
                size_t(stringNum) > stringPosY.size())
                return;
            // A copy of the dot template is a RefDicObj like its template.
            if (GameObject* note = Tool::InitPrefab(dot ? dot->gameObject() : nullptr, copyObj, true)) {
                note->transform().localPosition = Vec3{0, stringPosY[size_t(stringNum - 1)], 0};
                if (UILabel* label = t.noteLabel.In(note)) label->SetText(std::string(piece.substr(colon + 1)));
            }
            // The same indicator goes in again for each valid item, so two dots give two equal
            // entries.
            if (indicators) indicators->emplace_back(indicator);
        });
    }
    // StripPool::PlaceMeasurePair places a strip with z = 0, so a layout that follows puts the
    // depth back. The early return above does the same.
    SetLocalZ(kStripZ);
}

// Lays out the strums of the whole list on one strip; beats without a stroke only take their room.
// An index that occurs twice keeps the entries of its first beat in both maps.
void ComUkMeasure::SetStrike(const std::vector<Ref<beat>>& allBeats, WidgetList& index2Widget,
                             std::map<int32_t, Weak<UILabel>>& index2text,
                             std::map<int32_t, Weak<RefDicObj>>& index2MeasureRef, bool strikeChord) {
    PrepareLayout(false);
    std::string previous;
    float p = 0;
    bool first = true;
    for (const Ref<beat>& bp : allBeats) {
        if (!bp) {
            Log::Error("[error] ComUkMeasure.SetStrike: a beat is none");
            continue;
        }
        const beat& b = *bp;
        float length = LengthOf(b);
        if (!b.stroke) {
            p += length;
            continue;
        }
        const std::string& own = ChordName(b);
        // A strum without a chord name goes on with the previous one, so it counts as no change of
        // chord below.
        std::string c = own.empty() ? previous : Lower(own);
        RefDicObj* copy = NewBeat(p);
        p += length;
        if (!copy) continue;
        // The first strum that gets built shows the star nodes in place of the normal ones.
        // `first` is cleared at the end of the loop body, so a failed copy passes this on to the
        // next strum.
        if (first) {
            Show(copy->GetUINode<UISprite>("NormalState"), false);
            Show(copy->GetUINode<UISprite>("NormalStateBg"), false);
            Show(copy->GetUINode<UISprite>("StarState"), true);
            Show(copy->GetUINode<UISprite>("StarStateBg"), true);
        }
        index2MeasureRef.try_emplace(b.index, copy);
        Show(copy->GetUINode<UINode>("State"), false);

        auto* text = copy->GetUINode<UILabel>("StrokeText");
        Show(text, true);
        auto* arrow = copy->GetUINode<UISprite>("StrokeUp");
        if (arrow && std::none_of(index2Widget.begin(), index2Widget.end(),
                                  [arrow](const Weak<UIWidget>& w) { return w.get() == arrow; }))
            index2Widget.emplace_back(arrow);
        index2text.try_emplace(b.index, text);
        SetArrowDirection(arrow, b);
        if (arrow) arrow->color = Color::white();

        auto* card = copy->GetUINode<RefDicObj>("ComChord");
        if (strikeChord) {
            Show(card, false);
            if (arrow) arrow->spriteName = sprites::kStrikeArrow;
        } else {
            if (arrow) arrow->spriteName = sprites::ChordArrow(c);
            // A card appears only where the name changes: for "Am", "am", no name and "C", the
            // first and the fourth strum get one. A strum before any name gets none.
            if (c != previous && card) {
                Show(card, true);
                // c differs from the previous name, so it is this beat's own.
                if (auto* ball = card->GetUINode<UISprite>("AirBallTex")) ball->spriteName = sprites::AirBall(c);
                if (auto* name = card->GetUINode<UISprite>("gameChordName")) name->spriteName = sprites::ChordName(c);
                if (b.chord && b.chord->defaultStrings) {
                    const auto& frets = *b.chord->defaultStrings;
                    for (size_t i = 0; i < frets.size(); ++i) {
                        auto* point = card->GetUINode<UISprite>("point" + std::to_string(i + 1));
                        if (!point) continue;
                        int32_t m = frets[i];
                        Show(point, m >= 1);
                        // Values from 1 up move the point down in steps of 45: 1 gives y = 55, 2
                        // gives 10 and 3 gives -35. Zero and below hide it instead.
                        if (m >= 1) point->transform().localPosition.y = 100.0f - 45.0f * float(m);
                    }
                }
                Color color = GameUtil::GetChordColorUK(c);
                if (auto* ref = card->GetUINode<UISprite>("AirballRef")) ref->color = color;
                // The tint goes to points 1 to 4 whether or not they are shown.
                for (int i = 1; i <= 4; ++i)
                    if (auto* point = card->GetUINode<UISprite>("point" + std::to_string(i))) {
                        point->color = color;
                        point->SetAlpha(0.8f);
                    }
            } else {
                Show(card, false);
            }
        }
        previous = c;
        first = false;
    }
    SetLocalZ(kStripZ);
}

// The effect takes the place of the bands; the beat objects stay as they are. CloseFire undoes
// both steps, and so does PrepareLayout for a chart measure.
void ComUkMeasure::OpenFire() {
    Show(fireFx.get(), true);
    for (auto& l : unsedLine) Enable(l.get(), false);
}

void ComUkMeasure::CloseFire() {
    Show(fireFx.get(), false);
    for (auto& l : unsedLine) Enable(l.get(), true);
}

void ComUkMeasure::OnCloned(const GameObject& src, GameObject& dst) {
    remap::Handle(BeatLine, src, dst);
    remap::Handle(refdic, src, dst);
    remap::Handle(fireFx, src, dst);
    // The built objects are remapped along with the templates, so that the clone's next layout
    // destroys its own beats and not those of the source.
    for (auto& b : unsedBeat) remap::Handle(b, src, dst);
    for (auto& l : unsedLine) remap::Handle(l, src, dst);
}

}  // namespace zimbrel
