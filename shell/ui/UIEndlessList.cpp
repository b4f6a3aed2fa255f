/*
 * Lays a pool of children out as a grid and reuses them as the panel's clip region moves. Awake
 * hooks the panel, whose moves reach WrapAgainst through OnMove; it shifts children by whole pool
 * lengths and passes their new indices through ItemChange to UpdateItem. mChildren and mIndexMap
 * run in parallel, the second holding the item index of each child. Children are added first, then
 * SetItemNum sets the count, lays them out where needed and places the corner markers.
 */
#include "shell/ui/UIEndlessList.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/ui/Remap.h"

namespace zimbrel {

void UIEndlessList::Awake() {
    GameObject* parent = gameObject()->parent();
    // The search starts at the parent, so a panel on the list's own object is not taken.
    UIPanel* panel = parent ? parent->GetComponentInParent<UIPanel>() : nullptr;
    UIScrollView* scroll = panel ? panel->gameObject()->GetComponent<UIScrollView>() : nullptr;
    mPanel.Reset(panel);
    mScroll.Reset(scroll);
    if (!scroll) {
        Log::Error("UI Endless Grid need a scroll view");
        return;
    }
    // The scroll view was found through the panel, so panel is not null from here on.
    mHorizontal = scroll->movement == UIScrollView::Movement::Horizontal;
    // The hook is removed when the list goes (OnDestroy).
    panel->onClipMove.push_back({this, [](void* owner, UIPanel& p) {
                                     auto* list = static_cast<UIEndlessList*>(owner);
                                     if (!list->destroyed()) list->OnMove(p);
                                 }});
    if (Column <= 0) Log::Error("Column should greater than 0");
}

void UIEndlessList::OnDestroy() {
    if (UIPanel* p = mPanel.get()) p->RemoveClipListeners(this);
}

void UIEndlessList::OnCloned(const GameObject& src, GameObject& dst) {
    for (auto& c : mChildren) remap::Handle(c, src, dst);
    // The copied raw pointers belong to the source's children, so the cache must be rebuilt from
    // the remapped handles.
    Forget();
    remap::Handle(helperWidgetAtStart, src, dst);
    remap::Handle(helperWidget, src, dst);
}

const std::vector<GameObject*>& UIEndlessList::RawChildren() const {
    uint64_t epoch = GameObject::destroyEpoch();
    // Forget sets an epoch that no real count is expected to reach, which forces a refresh here.
    // Otherwise the pointers stay valid as long as nothing was destroyed.
    if (rawEpoch_ != epoch) {
        raw_.resize(mChildren.size());
        for (size_t k = 0; k < mChildren.size(); ++k) raw_[k] = mChildren[k].get();
        rawEpoch_ = epoch;
    }
    return raw_;
}

Transform* UIEndlessList::Child(size_t i) const {
    const auto& raw = RawChildren();
    GameObject* g = i < raw.size() ? raw[i] : nullptr;
    return g ? &g->transform() : nullptr;
}

Vec3 UIEndlessList::ItemPosition(int n) const {
    if (!ColumnUsable()) return {};
    // With Column 2 and both sizes 100, item 5 gives b = 2 and a = 1: (200, -100) when horizontal,
    // (100, -200) when vertical.
    int b = n / Column, a = n % Column;
    if (mHorizontal) return {float(ItemSize * b), float(-ItemHeight * a), 0};
    return {float(ItemSize * a), float(-ItemHeight * b), 0};
}

void UIEndlessList::AddChild(Transform* child) {
    if (!child) return;
    if (child->gameObject()->parent() != gameObject()) child->gameObject()->SetParent(gameObject());
    mChildren.emplace_back(child->gameObject());
    // The index is a placeholder until Reposition gives the child its own number.
    mIndexMap.push_back(0);
    Forget();
}

void UIEndlessList::RemoveChild(Transform* child) {
    if (!child) return;
    for (size_t i = 0; i < mChildren.size(); ++i)
        if (mChildren[i].get() == child->gameObject()) {
            mChildren.erase(mChildren.begin() + long(i));
            // Both lists lose the same slot, or the later children would be paired with the wrong
            // indices. The object itself stays, and the others are not moved.
            if (i < mIndexMap.size()) mIndexMap.erase(mIndexMap.begin() + long(i));
            Forget();
            return;
        }
}

Transform* UIEndlessList::GetChild(int i) const { return i < 0 ? nullptr : Child(size_t(i)); }

void UIEndlessList::ClearChild() {
    mChildren.clear();
    mIndexMap.clear();
    Forget();
}

void UIEndlessList::ReleaseChild() {
    for (auto& c : mChildren)
        if (GameObject* g = c.get()) GameObject::Destroy(g);
    ClearChild();
}

void UIEndlessList::SetItemNum(int value) {
    int old = mItemNum;
    mItemNum = value;
    int n = int(mChildren.size());
    // A new layout is needed only when the pool was, or becomes, partly unused. With 10 children,
    // going from 50 to 60 items leaves them in place, while going from 8 to 60 lays them all out
    // again.
    if (old < n || value < n) Reposition();
    CalcBorderWidget();
}

void UIEndlessList::Reposition() {
    size_t n = mChildren.size();
    // A negative item count is raised to 0 before the cast, as it would otherwise turn into a huge
    // unsigned number.
    size_t count = std::min(size_t(std::max(mItemNum, 0)), n);
    mIndexMap.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        if (Transform* t = Child(i)) t->localPosition = {};
        // UpdateItem runs while the child is still at the origin; its grid position follows below.
        // The map was just zeroed, so the original index passed on is 0.
        ItemChange(i, int(i));
    }
    // With no usable column count nothing is laid out.
    if (!ColumnUsable()) return;
    for (size_t i = 0; i < count; ++i)
        if (Transform* t = Child(i)) t->localPosition = ItemPosition(int(i));
}

void UIEndlessList::ItemChange(size_t child, int newIndex) { ItemChange(child, newIndex, Child(child)); }

void UIEndlessList::ItemChange(size_t child, int newIndex, Transform* t) {
    if (child >= mIndexMap.size()) return;
    int old = mIndexMap[child];
    // The map is written before UpdateItem, so a callback that reads it finds the new index.
    mIndexMap[child] = newIndex;
    UpdateItem(newIndex, t, old);
}

void UIEndlessList::UpdateItem(int newIndex, Transform* child, int orgIndex) {
    if (!child) return;
    GameObject* g = child->gameObject();
    if (newIndex < mItemNum) {
        // The child is active before the callback fills it. A child past the last item is hidden
        // instead and gets no callback.
        if (!g->activeSelf()) g->SetActive(true);
        if (onUpdateItem) onUpdateItem(newIndex, child, orgIndex);
    } else if (g->activeSelf()) {
        g->SetActive(false);
    }
}

// Marks two opposite corners of the full content with 1 x 1 widgets, so that its size can be
// measured although only the pool exists. The markers are children of the list's object but not in
// mChildren, and are made again if they are gone.
void UIEndlessList::CalcBorderWidget() {
    auto marker = [this](Weak<GameObject>& h, const char* name) -> GameObject* {
        if (!h) {
            auto go = GameObject::Create(name, gameObject());
            auto* w = go->AddComponent<UIWidget>();
            w->width = 1;
            w->height = 1;
            h.Reset(go.get());
        }
        return h.get();
    };
    GameObject* start = marker(helperWidgetAtStart, "helperWidgetAtStart");
    GameObject* end = marker(helperWidget, "helperWidget");
    start->transform().localPosition = {-float(ItemSize) / 2, float(ItemHeight) / 2, 0};
    if (ColumnUsable()) {
        int lines = int(std::ceil(double(mItemNum) / double(Column)));
        int L = mHorizontal ? lines : Column;
        int R = mHorizontal ? Column : lines;
        // Vertical, 10 items, Column 2, sizes 100: 5 lines, so L = 2 and R = 5 and the end lies at
        // (150, -450), the start at (-50, 50). With 0 items both have y = 50, so the span has no
        // height.
        end->transform().localPosition = {float(ItemSize) / 2 + float(ItemSize) * float(L - 1),
                                          -(float(ItemHeight) * float(R - 1) + float(ItemHeight) / 2), 0};
    } else {
        end->transform().localPosition = start->transform().localPosition;
    }
    if (UIScrollView* s = mScroll.get()) {
        s->InvalidateBounds();
        s->UpdateScrollbars(true);
    }
}

void UIEndlessList::OnMove(UIPanel& panel) { WrapAgainst(panel); }

Vec3 UIEndlessList::ClipCentre(UIPanel& panel) const {
    Vec2 cc = panel.ClipRect().center();
    const GameObject* stop = panel.gameObject();
    // Usually only offsets and scales lie between the list and its panel
    // (most often the list sits right below it): undo them directly, as this
    // runs on every scroll move.
    const GameObject* self = gameObject();
    const Transform& t = self->transform();
    if (self->parent() == stop && t.localEulerAngles == Vec3{} && t.localScale.x != 0 && t.localScale.y != 0)
        return {(cc.x - t.localPosition.x) / t.localScale.x, (cc.y - t.localPosition.y) / t.localScale.y, 0};
    return ClipCentreThrough(*stop, cc);
}

Vec3 UIEndlessList::ClipCentreThrough(const GameObject& panel, Vec2 cc) const {
    Vec3 world = panel.transform().TransformPoint({cc.x, cc.y, 0});
    return transform().InverseTransformPoint(world);
}

void UIEndlessList::WrapContent() {
    if (UIPanel* panel = mPanel.get()) WrapAgainst(*panel);
}

void UIEndlessList::WrapAgainst(UIPanel& panel) {
    int n = int(mChildren.size());
    // When the pool can hold every item, each child keeps its index and nothing has to wrap.
    if (n >= mItemNum || !ColumnUsable()) return;
    Vec3 centre = ClipCentre(panel);
    // Length of the whole pool along the scroll axis: 10 children of 100 in 2 columns give 500. A
    // shift by this length matches a step of n indices only if n is a multiple of Column.
    float extent = float(n * (mHorizontal ? ItemSize : ItemHeight) / Column);
    float half = extent / 2;
    const auto& raw = RawChildren();
    // This points into raw_, so callbacks must not change the child list before the pass ends.
    GameObject* const* kids = raw.data();
    const int itemNum = mItemNum;
    // Apart for each axis, as this runs on every scroll move.
    if (mHorizontal) {
        for (size_t i = 0; i < size_t(n); ++i) {
            if (!kids[i]) continue;
            Transform* t = &kids[i]->transform();
            int idx = mIndexMap[i];
            bool moved = false;
            float d = t->localPosition.x - centre.x;
            // With 10 children of 100 in one column and the centre at x = 620, child 0 has d =
            // -620, below -500, and moves to x = 1000 with index 10. The index test keeps it in
            // place when no such item exists. The loop covers jumps of several extents.
            while (d < -half && idx + n < itemNum) {
                t->localPosition.x += extent;
                d += extent;
                idx += n;
                moved = true;
            }
            while (d > half && idx - n >= 0) {
                t->localPosition.x -= extent;
                d -= extent;
                idx -= n;
                moved = true;
            }
            // Reported once after all steps, so a long jump costs one data update per child.
            if (moved) ItemChange(i, idx, t);
        }
        return;
    }
    for (size_t i = 0; i < size_t(n); ++i) {
        if (!kids[i]) continue;
        Transform* t = &kids[i]->transform();
        int idx = mIndexMap[i];
        bool moved = false;
        float d = t->localPosition.y - centre.y;
        // Here y falls as the index grows, so the directions are swapped: a child too far below
        // steps back and one too far above steps forward. Index 3 at y = -300 with the centre at
        // -900 and extent 1000 goes to -1300 and index 13.
        while (d < -half && idx - n >= 0) {
            t->localPosition.y += extent;
            d += extent;
            idx -= n;
            moved = true;
        }
        while (d > half && idx + n < itemNum) {
            t->localPosition.y -= extent;
            d -= extent;
            idx += n;
            moved = true;
        }
        if (moved) ItemChange(i, idx, t);
    }
}

void UIEndlessList::CenterOn(int index, bool immediate) {
    UIPanel* panel = mPanel.get();
    UIScrollView* scroll = mScroll.get();
    if (!panel || !scroll) return;
    // The lower bound is applied last, so an empty list gives index 0 and not -1.
    index = std::max(std::min(index, mItemNum - 1), 0);
    int64_t x = 0, y = 0;
    if (ColumnUsable()) {
        if (mHorizontal) x = -(int64_t(index) * ItemSize) / Column;
        else y = (int64_t(index) * ItemHeight) / Column;
    }
    Vec3 cur = panel->gameObject()->transform().localPosition;
    Vec3 target{scroll->canMoveHorizontally() ? float(x) : cur.x, scroll->canMoveVertically() ? float(y) : cur.y, 1};
    if (immediate) {
        // MoveRelative gets the difference from the current place, while the spring below gets the
        // target itself.
        scroll->MoveRelative(target - cur);
        scroll->RestrictWithinBounds(true);
    } else {
        SpringPanel::Begin(panel->gameObject(), target, SpringStrength);
    }
}

void UIEndlessList::ConstrainWithinPanel() {
    UIPanel* panel = mPanel.get();
    if (!panel) return;
    const Transform& space = panel->gameObject()->transform();
    bool any = false;
    UIRect r{};
    for (UIWidget* w : gameObject()->GetComponentsInChildren<UIWidget>()) {
        UIRect wr = w->RectRelativeTo(space);
        // The first rectangle seeds the result; starting from zeros would pull the origin into it.
        if (!any) r = wr;
        r.min.x = std::min(r.min.x, wr.min.x);
        r.min.y = std::min(r.min.y, wr.min.y);
        r.max.x = std::max(r.max.x, wr.max.x);
        r.max.y = std::max(r.max.y, wr.max.y);
        any = true;
    }
    if (!any) return;
    Vec2 off = panel->CalculateConstrainOffset(r.min, r.max);
    transform().localPosition = transform().localPosition + Vec3{off.x, off.y, 0};
}

void UIEndlessList::ForceUpdateAll() {
    // Goes past ItemChange, as the indices stay the same; each child's active state is also
    // brought in line with mItemNum.
    for (size_t i = 0; i < mChildren.size(); ++i) UpdateItem(mIndexMap[i], Child(i), mIndexMap[i]);
}

void UIEndlessList::ResetPosition() {
    UIScrollView* scroll = mScroll.get();
    if (!scroll) return;
    // The children return to the first items before the scroll view goes back to its start.
    // Without a scroll view neither happens.
    Reposition();
    scroll->ResetPosition();
}

}  // namespace zimbrel
