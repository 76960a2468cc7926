// engine/ui/RectTransform.h
// The placement of a UI element: a rectangle laid out from its parent's rectangle by anchors and a pivot.
#pragma once

#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/math/Vector.h"

// A rectangle in one rect's own space, measured from its pivot: (x, y) is the bottom-left corner.
struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vec2 Min() const { return {x, y}; }
    constexpr Vec2 Max() const { return {x + width, y + height}; }
    constexpr Vec2 Size() const { return {width, height}; }
    constexpr Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges count as inside.
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    constexpr bool operator==(const UiRect&) const = default;
};

enum class RectAxis { Horizontal, Vertical };

// The transform of every UI object (create them with scene.CreateObject<RectTransform>(name, parent)).
// The layout values are the truth: the anchors pick a point or an area of the parent's rectangle, the
// anchored position offsets the pivot from that reference point, and the size delta adds to the anchored
// area's size. The inherited local position is kept equal to the pivot's place in the parent's space, so
// under a screen-space canvas Position() is the pivot in screen pixels and rotation and scale apply
// about the pivot. Moves made through the plain Transform interface (SetPosition, SetLocalPosition,
// SetParent through a Transform&) are taken up by the next call here or the next UI step: a changed
// local position moves the anchored position; an unchanged one under a new parent keeps the layout.
// Under a parent without a rectangle the reference is a zero-size rectangle at the parent's origin.
class RectTransform : public Transform {
public:
    static constexpr ComponentFamily kFamily = ComponentFamily::RectTransform;
    RectTransform() : Transform(kFamily) {}
    // A copy keeps its layout values and lays itself out afresh under whatever parent it gets.
    RectTransform(const RectTransform& o);
    ~RectTransform() override = default;

    // Anchors and pivot are fractions of a rectangle, normally 0..1 (outside, the point lies beyond an edge).
    Vec2 AnchorMin() const { return _anchorMin; }
    Vec2 AnchorMax() const { return _anchorMax; }
    void SetAnchorMin(Vec2 value);
    void SetAnchorMax(Vec2 value);
    void SetAnchors(Vec2 min, Vec2 max);
    Vec2 Pivot() const { return _pivot; }
    void SetPivot(Vec2 value);
    // The pivot's offset from the anchor reference point, in the parent's units.
    Vec2 AnchoredPosition() const;
    void SetAnchoredPosition(Vec2 value);
    Vec2 SizeDelta() const;
    void SetSizeDelta(Vec2 value);
    // Sets the size along one axis by changing the size delta; the pivot stays where it is.
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);

    // This rectangle in its own space, relative to the pivot.
    UiRect Rect() const;
    Vec2 Size() const { return Rect().Size(); }
    float Width() const { return Rect().width; }
    float Height() const { return Rect().height; }

    // Bottom-left, top-left, top-right, bottom-right in world space (screen pixels under a screen canvas),
    // with this rect's and its parents' rotation and scale applied.
    void GetWorldCorners(Vec3 out[4]) const;
    // Where a screen point falls in this rect's own space, seen straight along the view (z ignored);
    // false for a rectangle squashed to nothing.
    bool ScreenToLocalPoint(Vec2 screenPixels, Vec2& local) const;
    bool ContainsScreenPoint(Vec2 screenPixels) const;

    // As Transform::SetParent; with worldPositionStays the rectangle keeps its place and size on screen,
    // without it keeps its layout values under the new parent.
    void SetParent(Transform* parent, bool worldPositionStays = true);

    // Takes up moves made through the plain Transform interface now (this rect and the ones above it).
    // Every call here does this by itself; the UI step does it for every rect once a frame.
    void Settle() const;
    // The same for this rect and everything below it.
    void SettleTree() const;

private:
    friend class UiSystem;
    struct Frame {  // the parent's rectangle in the parent's space
        Vec2 min;
        Vec2 size;
        bool operator==(const Frame&) const = default;
    };
    RectTransform* ParentRect() const;
    Frame ParentFrame() const;
    Vec2 SizeIn(const Frame& frame) const;
    Vec2 AnchorReference(const Frame& frame) const;
    UiRect RawRect() const;
    // Assumes every rect above is settled.
    void SettleSelf() const;
    // The same, given ParentFrame() (a walk down the tree knows it without climbing back up).
    void SettleSelf(const Frame& parentFrame) const;
    // Nothing that places it changed since it last settled (the usual case): settling would leave
    // it as it is.
    bool Unmoved(const Frame& parentFrame) const {
        const Transform* parent = Parent();
        return !_fresh && !_layoutChanged && LocalPosition() == _settledLocal && parentFrame == _settledFrame &&
            parent == _settledParent.get() && (parent || !_settledHadParent);
    }
    // This rect's own rectangle, and the frame it gives its children, given its parent's frame.
    UiRect RawRectIn(const Frame& parentFrame) const;
    Frame ChildFrame(const Frame& parentFrame) const {
        const UiRect r = RawRectIn(parentFrame);
        return {r.Min(), r.Size()};
    }
    void SettleBelow() const;
    void WriteLocal(const Frame& frame) const;
    void Record(const Frame& frame) const;
    bool RawScreenToLocal(Vec2 screenPixels, Vec2& local) const;
    void RawCorners(Vec3 out[4]) const;
    template <class F>
    void ChangeLayout(F&& change);

    Vec2 _anchorMin{0.5f, 0.5f};
    Vec2 _anchorMax{0.5f, 0.5f};
    Vec2 _pivot{0.5f, 0.5f};
    // Settling rewrites these from the inherited placement, which may change behind this class's back.
    mutable Vec2 _anchoredPosition{};
    mutable Vec2 _sizeDelta{100, 100};
    // What the inherited placement was when this rect last settled; a difference is a move made
    // through the plain Transform interface.
    mutable Vec3 _settledLocal{};
    mutable Ref<Transform> _settledParent;
    mutable bool _settledHadParent = false;
    mutable Vec2 _settledSize{};
    mutable Frame _settledFrame{};
    mutable bool _layoutChanged = false;  // a layout value changed since the last settle
    mutable bool _fresh = true;           // never settled: whatever parent it finds, its layout values hold
    // The frame the UI step last gave the rects below; when it changes, the step visits them all.
    Frame _stepChildFrame{};
};
