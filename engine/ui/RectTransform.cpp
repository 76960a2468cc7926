// engine/ui/RectTransform.cpp
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace {

// How far (in world units, screen pixels on a screen canvas) two pivot places may differ and still
// count as the same place on screen.
constexpr float kSamePlace = 1e-3f;

bool SamePlace(Vec3 a, Vec3 b) {
    return std::fabs(a.x - b.x) <= kSamePlace && std::fabs(a.y - b.y) <= kSamePlace && std::fabs(a.z - b.z) <= kSamePlace;
}

// The original settles first so that a move still pending on it is not lost in the copy.
const RectTransform& Settled(const RectTransform& o) {
    o.Settle();
    return o;
}

}  // namespace

RectTransform::RectTransform(const RectTransform& o)
    : Transform(Settled(o)),
      _anchorMin(o._anchorMin),
      _anchorMax(o._anchorMax),
      _pivot(o._pivot),
      _anchoredPosition(o._anchoredPosition),
      _sizeDelta(o._sizeDelta),
      _settledLocal(o._settledLocal) {}

// ----- layout maths -----

RectTransform* RectTransform::ParentRect() const { return FamilyCast<RectTransform>(static_cast<Component*>(Parent())); }

RectTransform::Frame RectTransform::ParentFrame() const {
    const RectTransform* p = ParentRect();
    return p ? p->ChildFrame(p->ParentFrame()) : Frame{};
}

Vec2 RectTransform::SizeIn(const Frame& frame) const { return Vec2::Scale(_anchorMax - _anchorMin, frame.size) + _sizeDelta; }

Vec2 RectTransform::AnchorReference(const Frame& frame) const {
    const Vec2 low = frame.min + Vec2::Scale(_anchorMin, frame.size);
    const Vec2 high = frame.min + Vec2::Scale(_anchorMax, frame.size);
    return low + Vec2::Scale(high - low, _pivot);
}

UiRect RectTransform::RawRect() const { return RawRectIn(ParentFrame()); }

UiRect RectTransform::RawRectIn(const Frame& parentFrame) const {
    const Vec2 size = SizeIn(parentFrame);
    return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

// ----- settling -----

void RectTransform::Settle() const {
    if (const RectTransform* p = ParentRect()) p->Settle();
    SettleSelf();
}

void RectTransform::SettleTree() const {
    Settle();
    SettleBelow();
}

void RectTransform::SettleBelow() const {
    // Rects under a plain transform do not depend on this rectangle; they settle with their own tree.
    for (Transform* child : Children())
        if (const auto* rect = FamilyCast<RectTransform>(static_cast<const Component*>(child))) {
            rect->SettleSelf();
            rect->SettleBelow();
        }
}

void RectTransform::SettleSelf() const { SettleSelf(ParentFrame()); }

void RectTransform::SettleSelf(const Frame& frame) const {
    if (Unmoved(frame)) return;
    Transform* parent = Parent();
    const Vec3 local = LocalPosition();
    const bool newParent = parent != _settledParent.get() || (!parent && _settledHadParent);
    const auto takeLocal = [&] { _anchoredPosition = XY(local) - AnchorReference(frame); };
    const auto keepSize = [&] { _sizeDelta = _settledSize - Vec2::Scale(_anchorMax - _anchorMin, frame.size); };

    if (_fresh) {
        // A new rect or a new copy: its layout values are what its maker meant, unless it was placed since.
        if (local != _settledLocal) takeLocal();
        else WriteLocal(frame);
    } else if (local != _settledLocal) {
        // Placed through the Transform interface; a new parent as well means it was moved keeping its place.
        if (newParent) keepSize();
        takeLocal();
    } else if (newParent) {
        // Re-parented with an unchanged local position: either the layout was kept, or the place was and
        // the two parents happen to put this local position at the same spot. Keeping the place on screen
        // answers both when the spot did not move.
        bool stayed = false;
        if (const Transform* old = _settledParent.get()) stayed = SamePlace(old->TransformPoint(_settledLocal), Position());
        else if (!_settledHadParent) stayed = SamePlace(_settledLocal, Position());
        if (stayed) {
            keepSize();
            takeLocal();
        } else {
            WriteLocal(frame);
        }
    } else {
        // Nothing moved it: the parent's rectangle may have changed, so the layout decides again.
        WriteLocal(frame);
    }
    Record(frame);
}

void RectTransform::WriteLocal(const Frame& frame) const {
    const Vec2 p = AnchorReference(frame) + _anchoredPosition;
    const Vec3 local = LocalPosition();
    if (local.x == p.x && local.y == p.y) return;
    // Scene objects are never const objects; settling only brings the inherited placement up to date.
    const_cast<RectTransform*>(this)->SetLocalPosition({p.x, p.y, local.z});
}

void RectTransform::Record(const Frame& frame) const {
    Transform* parent = Parent();
    _settledLocal = LocalPosition();
    if (!parent) _settledParent.Reset();
    else if (_settledParent.get() != parent) _settledParent = Ref<Transform>(parent);
    _settledHadParent = parent != nullptr;
    _settledSize = SizeIn(frame);
    _settledFrame = frame;
    _layoutChanged = false;
    _fresh = false;
}

template <class F>
void RectTransform::ChangeLayout(F&& change) {
    // Pending moves are read against the old rectangles, then everything below is laid out anew.
    SettleTree();
    change();
    _layoutChanged = true;
    NotePlaced();
    SettleSelf();
    SettleBelow();
}

// ----- layout values -----

void RectTransform::SetAnchorMin(Vec2 value) {
    ChangeLayout([&] { _anchorMin = value; });
}

void RectTransform::SetAnchorMax(Vec2 value) {
    ChangeLayout([&] { _anchorMax = value; });
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    ChangeLayout([&] {
        _anchorMin = min;
        _anchorMax = max;
    });
}

void RectTransform::SetPivot(Vec2 value) {
    ChangeLayout([&] { _pivot = value; });
}

Vec2 RectTransform::AnchoredPosition() const {
    Settle();
    return _anchoredPosition;
}

void RectTransform::SetAnchoredPosition(Vec2 value) {
    Settle();
    _anchoredPosition = value;
    // Children hang from the pivot, so moving it moves them without a new layout.
    const Frame frame = ParentFrame();
    WriteLocal(frame);
    Record(frame);
}

Vec2 RectTransform::SizeDelta() const {
    Settle();
    return _sizeDelta;
}

void RectTransform::SetSizeDelta(Vec2 value) {
    ChangeLayout([&] { _sizeDelta = value; });
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
    ChangeLayout([&] {
        const Frame frame = ParentFrame();
        if (axis == RectAxis::Horizontal) _sizeDelta.x = size - (_anchorMax.x - _anchorMin.x) * frame.size.x;
        else _sizeDelta.y = size - (_anchorMax.y - _anchorMin.y) * frame.size.y;
    });
}

UiRect RectTransform::Rect() const {
    Settle();
    return RawRect();
}

// ----- screen space -----

void RectTransform::RawCorners(Vec3 out[4]) const {
    const Mat4 m = LocalToWorldMatrix();
    const UiRect r = RawRect();
    out[0] = m.MultiplyPoint3x4({r.xMin(), r.yMin(), 0});
    out[1] = m.MultiplyPoint3x4({r.xMin(), r.yMax(), 0});
    out[2] = m.MultiplyPoint3x4({r.xMax(), r.yMax(), 0});
    out[3] = m.MultiplyPoint3x4({r.xMax(), r.yMin(), 0});
}

void RectTransform::GetWorldCorners(Vec3 out[4]) const {
    Settle();
    RawCorners(out);
}

bool RectTransform::RawScreenToLocal(Vec2 p, Vec2& local) const {
    // The rect's plane (local z = 0) seen along the view: screen = A * (u, v) + t, solved for (u, v).
    const Mat4 m = LocalToWorldMatrix();
    const float a = m(0, 0), b = m(0, 1), c = m(1, 0), d = m(1, 1);
    const float det = a * d - b * c;
    if (!(std::fabs(det) > 1e-12f)) return false;
    const float dx = p.x - m(0, 3), dy = p.y - m(1, 3);
    local = {(d * dx - b * dy) / det, (a * dy - c * dx) / det};
    return true;
}

bool RectTransform::ScreenToLocalPoint(Vec2 screenPixels, Vec2& local) const {
    Settle();
    return RawScreenToLocal(screenPixels, local);
}

bool RectTransform::ContainsScreenPoint(Vec2 screenPixels) const {
    Settle();
    Vec2 local;
    return RawScreenToLocal(screenPixels, local) && RawRect().Contains(local);
}

// ----- hierarchy -----

void RectTransform::SetParent(Transform* parent, bool worldPositionStays) {
    Settle();
    const Vec2 size = RawRect().Size();
    Transform::SetParent(parent, worldPositionStays);
    if (Parent() != parent) return;  // refused (it would have made a cycle): nothing moved
    if (const RectTransform* p = ParentRect()) p->Settle();
    const Frame frame = ParentFrame();
    if (worldPositionStays) {
        _sizeDelta = size - Vec2::Scale(_anchorMax - _anchorMin, frame.size);
        _anchoredPosition = XY(LocalPosition()) - AnchorReference(frame);
    } else {
        WriteLocal(frame);
    }
    Record(frame);
    SettleBelow();
}
