#pragma once
// A horizontal carousel of equally spaced slots. Dragging moves the slots and
// grows the one nearest the centre; on release the strip snaps its centre
// item into the middle. In wrap-around mode (the default) slots that leave
// on the left come back on the right showing later data items, so the
// carousel turns endlessly one way. The owner fills slots through
// onUpdateItem.
#include <functional>
#include <map>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/Tween.h"

namespace zimbrel {

class ComCoverFlow : public Cloneable<ComCoverFlow> {
public:
    using ItemFn = std::function<void(int newIndex, Transform* slot, int orgIndex)>;
    using CenterFn = std::function<void(Transform* slot)>;

    int itemSpacing = 640;
    // Kept for the owner; the carousel does not use it.
    float springStrength = 8;
    bool recycle = true;
    int displayCount = 0;
    int maxCount = 0;
    int centerIndexOrigin = 0;
    int rightIndex = 0;
    int centerIndex = 0;
    std::vector<int> indexMap;
    std::vector<Weak<GameObject>> children;
    ItemFn onUpdateItem;
    CenterFn onUpdateCenter;
    std::map<int, Vec3> itemPosMap;
    Vec3 centerPos;
    float leftCornerPos = 0;
    float rightCornerPos = 0;
    float totalwidth = 0;

    // Spacing, strength and mode go back to their defaults, whatever the
    // template held; owners change them afterwards.
    void Awake() override;
    void OnCloned(const GameObject& src, GameObject& dst) override;

    void OnMove(Vec2 delta);
    void SetMaxCount(int count) { maxCount = count; }
    void SetRecycle(bool on) { recycle = on; }
    // Makes the slot a child of the carousel and hooks its touch listener:
    // drags move the carousel, the drag's end snaps it.
    void AddChild(Transform* slot);
    // The slot added as number i (null, logged, outside the slots added).
    Transform* GetChild(int i) const;
    // Destroys every slot.
    void ClearChild();
    void RebuildList();
    // Slides the centre item into the middle and blocks touches meanwhile.
    void SnapPos();
    // The wrap of a data index that re-enters on the right, always within
    // 0..maxCount - 1 (0 when there are no data items).
    int ClampIndex(int index) const;

protected:
    virtual void UpdateItem(int newIndex, Transform* slot, int orgIndex);

private:
    Transform* Slot(size_t i) const;
    void CycleMove(Vec2 delta);
    void UnCycleMove(Vec2 delta);
    void ItemChange(size_t slot, int newIndex);
    void ApplyScale(size_t slot, int neighbour);
    std::vector<TweenPtr> snaps_;
};

}  // namespace zimbrel
