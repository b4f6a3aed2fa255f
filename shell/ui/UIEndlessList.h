#pragma once
// A grid inside a scroll view that shows any number of data items with a
// fixed pool of children: children that scroll more than half the pool's
// extent away from the view's centre move to the other end and get new data
// indices through onUpdateItem. No item object is made or destroyed while
// scrolling.
#include <functional>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Widgets.h"

namespace zimbrel {

class UIEndlessList : public Cloneable<UIEndlessList> {
public:
    using ItemFn = std::function<void(int index, Transform* child, int orgIndex)>;

    // Items per line across the scroll direction.
    int Column = 1;
    int ItemHeight = 100;
    int ItemSize = 100;
    // Strength of CenterOn's spring move.
    float SpringStrength = 8;
    ItemFn onUpdateItem;

    bool mHorizontal = false;
    std::vector<int> mIndexMap;
    Weak<UIPanel> mPanel;
    Weak<UIScrollView> mScroll;
    std::vector<Weak<GameObject>> mChildren;
    Weak<GameObject> helperWidgetAtStart;
    Weak<GameObject> helperWidget;

    int ItemNum() const { return mItemNum; }
    void SetItemNum(int value);
    int mChildrenCount() const { return int(mChildren.size()); }

    // Finds the panel above and its scroll view and hooks the panel's clip moves.
    void Awake() override;
    void OnDestroy() override;
    void OnCloned(const GameObject& src, GameObject& dst) override;

    void AddChild(Transform* child);
    void RemoveChild(Transform* child);
    // Null for a number outside the children.
    Transform* GetChild(int i) const;
    // Forgets the children; their objects stay.
    void ClearChild();
    // Destroys every child's object at once and empties the list.
    void ReleaseChild();
    void Reposition();
    void ResetPosition();
    void WrapContent();
    void CenterOn(int index, bool immediate);
    void ConstrainWithinPanel();
    void ForceUpdateAll();
    // The layout position of item n.
    Vec3 ItemPosition(int n) const;

protected:
    virtual void OnMove(UIPanel& panel);
    virtual void UpdateItem(int newIndex, Transform* child, int orgIndex);

private:
    Transform* Child(size_t i) const;
    const std::vector<GameObject*>& RawChildren() const;
    void ItemChange(size_t child, int newIndex);
    // The same for child's transform t, already looked up.
    void ItemChange(size_t child, int newIndex, Transform* t);
    void CalcBorderWidget();
    void WrapAgainst(UIPanel& panel);
    // The centre of the panel's clip region in the list's own space.
    Vec3 ClipCentre(UIPanel& panel) const;
    // The general case: clip centre cc of the panel through world space.
    [[gnu::noinline]] Vec3 ClipCentreThrough(const GameObject& panel, Vec2 cc) const;
    bool ColumnUsable() const { return Column > 0; }
    void Forget() { rawEpoch_ = ~uint64_t(0); }
    int mItemNum = 0;
    // The children as raw pointers, refreshed whenever an object anywhere
    // was destroyed or the child list changed (nulls for gone children).
    mutable std::vector<GameObject*> raw_;
    mutable uint64_t rawEpoch_ = ~uint64_t(0);
};

}  // namespace zimbrel
