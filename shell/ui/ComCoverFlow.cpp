/*
 * Slides a row of slots sideways under a drag and eases the centre one into place when the drag
 * ends. AddChild hooks a slot's listener, so drag deltas reach OnMove and the end of the drag
 * reaches SnapPos. children and indexMap run in parallel, the second telling which data item a
 * slot shows; displayCount counts slots and maxCount data items. RebuildList has to follow the
 * adding of slots, since it sets the centre and edge positions that moving and snapping read.
 */
#include "shell/ui/ComCoverFlow.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Remap.h"
#include "shell/root/Zimbrel.h"
#include "shell/ui/CenterLayout.h"
#include "shell/ui/UINodeManager.h"

namespace zimbrel {

namespace {
constexpr float kSideScale = 0.75f;
constexpr float kSnapSeconds = 0.16f;
// Kept longer than kSnapSeconds so that the touch block outlasts the slide.
constexpr float kSnapTouchBlock = 0.18f;
}  // namespace

void ComCoverFlow::Awake() {
    itemSpacing = 640;
    springStrength = 8;
    recycle = true;
}

void ComCoverFlow::OnCloned(const GameObject& src, GameObject& dst) {
    for (auto& c : children) remap::Handle(c, src, dst);
}

// Null for an index past the end and for a slot whose handle is empty; the loops over the slots
// skip such a result.
Transform* ComCoverFlow::Slot(size_t i) const {
    GameObject* g = i < children.size() ? children[i].get() : nullptr;
    return g ? &g->transform() : nullptr;
}

void ComCoverFlow::AddChild(Transform* slot) {
    if (!slot) return;
    GameObject* go = slot->gameObject();
    go->SetParent(gameObject());
    children.emplace_back(go);
    indexMap.push_back(int(children.size()) - 1);
    ++displayCount;
    // The slot's listener keeps what it had; the carousel's handlers run after.
    auto* listener = UIEventListener::Get(go);
    // The slot's listener may outlive the carousel, so the handlers hold a weak handle and skip
    // the carousel's part once it is gone.
    Weak<ComCoverFlow> self(this);
    auto press = listener->onPress;
    listener->onPress = [press](GameObject* g, bool down) {
        if (press) press(g, down);
    };
    auto drag = listener->onDrag;
    listener->onDrag = [drag, self](GameObject* g, Vec2 delta) {
        if (drag) drag(g, delta);
        if (auto* s = self.get()) s->OnMove(delta);
    };
    auto end = listener->onDragEnd;
    listener->onDragEnd = [end, self](GameObject* g) {
        if (end) end(g);
        if (auto* s = self.get()) s->SnapPos();
    };
}

Transform* ComCoverFlow::GetChild(int i) const {
    if (i < 0 || size_t(i) >= children.size()) {
        Log::Error("[error] ComCoverFlow GetChild out of range: " + std::to_string(i));
        return nullptr;
    }
    return Slot(size_t(i));
}

void ComCoverFlow::ClearChild() {
    displayCount = 0;
    // The snap tweens are stopped before their slots are destroyed, so none goes on moving an
    // object that is being removed.
    for (auto& t : snaps_)
        if (t) t->Kill();
    snaps_.clear();
    for (auto& c : children)
        if (GameObject* g = c.get()) GameObject::Destroy(g);
    children.clear();
    indexMap.clear();
    itemPosMap.clear();
}

int ComCoverFlow::ClampIndex(int index) const {
    if (index < 0) index += displayCount;
    if (index > maxCount - 1) index -= maxCount;
    // With fewer data items than slots one step is not enough: the owner's
    // fill callback must never see an index outside its data.
    if (maxCount <= 0) return 0;
    // The remainder brings in what one step left outside: with 3 items and 5 slots, index 7 first
    // becomes 4, then 1. Adding maxCount before the second remainder keeps a negative index from
    // staying negative.
    if (index < 0 || index >= maxCount) index = ((index % maxCount) + maxCount) % maxCount;
    return index;
}

void ComCoverFlow::RebuildList() {
    indexMap.assign(children.size(), 0);
    if (children.empty()) return;
    centerIndex = centerlayout::GetCenterIndex(displayCount);
    itemPosMap.clear();
    for (size_t i = 0; i < children.size(); ++i) {
        Transform* t = Slot(i);
        // With 5 slots 640 apart the centre is 2, so recycling places slot 0 at -1280 and slot 4
        // at 1280. Otherwise the added centreIndex cancels out, and the row runs from 0 to 2560.
        Vec3 pos = recycle ? centerlayout::GetElementPosFromCenter(int(i), itemSpacing, displayCount, 0, Vec3{})
                           : centerlayout::GetElementPosFromCenter(int(i) + centerIndex, itemSpacing, displayCount,
                                                                   0, Vec3{});
        itemPosMap[int(i)] = pos;
        indexMap[i] = int(i);
        if (!t) continue;
        t->localPosition = pos;
        if (recycle) t->gameObject()->name = std::to_string(i);
    }
    if (recycle) {
        centerIndexOrigin = centerIndex;
        rightIndex = displayCount - 1;
    }
    int c = centerlayout::GetCenterIndex(displayCount);
    centerPos = itemPosMap.count(c) ? itemPosMap[c] : Vec3{};
    leftCornerPos = itemPosMap.begin()->second.x;
    rightCornerPos = itemPosMap.rbegin()->second.x;
    // One spacing more than the distance between the outer slots: 2560 becomes 3200 for 5 slots
    // 640 apart. A slot moved by this much lands one place to the right of the last, not on top of
    // it.
    totalwidth = rightCornerPos - leftCornerPos + float(itemSpacing);
    // A rebuild ends as a drag does: onUpdateCenter can run from here, and touches are blocked for
    // a moment.
    SnapPos();
}

void ComCoverFlow::OnMove(Vec2 delta) {
    if (recycle) CycleMove(delta);
    else UnCycleMove(delta);
}

void ComCoverFlow::ApplyScale(size_t slot, int neighbour) {
    Transform* t = Slot(slot);
    if (!t) return;
    float s = kSideScale;
    int idx = indexMap[slot];
    if ((idx == centerIndex || idx == neighbour) && itemSpacing != 0) {
        // The scale falls with distance from the centre: 320 away at a spacing of 640 gives k 0.5
        // and a scale of 0.875. The clamp holds it at kSideScale from one spacing outwards.
        float k = 1.0f - std::fabs(t->localPosition.x - centerPos.x) / float(itemSpacing);
        s = kSideScale + (1.0f - kSideScale) * std::clamp(k, 0.0f, 1.0f);
    }
    t->localScale = {s, s, s};
}

void ComCoverFlow::CycleMove(Vec2 delta) {
    // The carousel turns one way only.
    if (delta.x > 0) return;
    for (size_t i = 0; i < children.size(); ++i) {
        Transform* t = Slot(i);
        if (!t) continue;
        t->localPosition.x += delta.x;
        ApplyScale(i, centerIndex - 1);
        if (t->localPosition.x < leftCornerPos) {
            // The slot leaving on the left takes the item displayCount further on: with 5 slots
            // and 20 items, the one showing 0 takes 5 while the centre goes from 2 to 3. At the
            // end of the data both wrap to the start.
            int newIndex = ClampIndex(indexMap[i] + displayCount);
            centerIndex = ClampIndex(centerIndex + 1);
            t->localPosition.x += totalwidth;
            ItemChange(i, newIndex);
        }
    }
}

void ComCoverFlow::UnCycleMove(Vec2 delta) {
    int neighbour = delta.x <= 0 ? centerIndex - 1 : centerIndex + 1;
    for (size_t i = 0; i < children.size(); ++i) {
        Transform* t = Slot(i);
        if (!t) continue;
        t->localPosition.x += delta.x;
        ApplyScale(i, neighbour);
    }
}

void ComCoverFlow::ItemChange(size_t slot, int newIndex) {
    // Read before the overwrite, because the callback gets the old index as well as the new one;
    // by then indexMap already holds the new one.
    int old = indexMap[slot];
    indexMap[slot] = newIndex;
    Transform* t = Slot(slot);
    // No data items: nothing to fill.
    if (maxCount > 0) UpdateItem(newIndex, t, old);
    if (t) t->gameObject()->name = std::to_string(newIndex);
}

void ComCoverFlow::UpdateItem(int newIndex, Transform* slot, int orgIndex) {
    if (onUpdateItem) onUpdateItem(newIndex, slot, orgIndex);
}

void ComCoverFlow::SnapPos() {
    if (children.empty()) return;
    size_t centre = 0;
    bool found = false;
    for (size_t i = 0; i < indexMap.size(); ++i)
        if (indexMap[i] == centerIndex) {
            centre = i;
            found = true;
            break;
        }
    // Without a slot showing the centre item the callback is skipped, and slot 0 is the one
    // brought to the centre.
    if (found && onUpdateCenter) onUpdateCenter(Slot(centre));
    Transform* s = Slot(centre);
    float xs = s ? s->localPosition.x : 0.0f;
    // Tweens from an earlier snap must stop first, or two would pull the same slot towards
    // different places.
    for (auto& t : snaps_)
        if (t) t->Kill();
    snaps_.clear();
    for (size_t i = 0; i < children.size(); ++i) {
        Transform* t = Slot(i);
        if (!t) continue;
        float k = i == centre ? 1.0f : kSideScale;
        t->localScale = {k, k, k};
        // The slots share one shift, which keeps their spacing: if the chosen slot stands at -100
        // and the centre is 0, they move 100 to the right. The scale above is set at once, not
        // eased.
        auto tw = Tweens::LocalMoveX(t->gameObject(), t->localPosition.x + (centerPos.x - xs), kSnapSeconds);
        tw->SetEase(Ease::OutQuad);
        snaps_.push_back(tw);
    }
    Zimbrel* root = Zimbrel::GETINSTANCE;
    if (root && root->uinodemanager) root->uinodemanager->DisableTouch(kSnapTouchBlock);
}

}  // namespace zimbrel
