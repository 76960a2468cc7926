// engine/Transform.cpp
#include "engine/Transform.h"

#include <algorithm>

#include "engine/Scene.h"

// Composes world placement by walking from a transform up through its parents, and writes world
// placement by converting it into the parent's frame first. Levels flagged plain skip rotation and
// scale, so writes of those two must refresh the flag, as the local setters do. Position writes
// and attaching to a parent also mark the layout stale through NotePlaced. SetParent keeps the
// child lists, the scene's root lists and the active state in step.
Vec3 Transform::TransformPoint(Vec3 p) const {
    for (const Transform* t = this; t; t = t->_parent) {
        if (t->_plain) p = t->_localPosition + p;
        else p = t->_localPosition + t->_localRotation * Vec3(p.x * t->_localScale.x, p.y * t->_localScale.y, p.z * t->_localScale.z);
    }
    return p;
}

Transform::PointAndScale Transform::TransformPointAndScale(Vec3 p) const {
    Vec3 s = _localScale;
    if (_plain) p = _localPosition + p;
    else p = _localPosition + _localRotation * Vec3(p.x * _localScale.x, p.y * _localScale.y, p.z * _localScale.z);
    for (const Transform* t = _parent; t; t = t->_parent) {
        if (t->_plain) {
            p = t->_localPosition + p;
        } else {
            p = t->_localPosition + t->_localRotation * Vec3(p.x * t->_localScale.x, p.y * t->_localScale.y, p.z * t->_localScale.z);
            s = Vec3(s.x * t->_localScale.x, s.y * t->_localScale.y, s.z * t->_localScale.z);
        }
    }
    return {p, s};
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    // Recurses to the root first, so the outermost level is undone first.
    const Vec3 inParent = _parent ? _parent->InverseTransformPoint(world) : world;
    if (_plain) return inParent - _localPosition;
    // Undoes one level in the reverse order of TransformPoint: offset, rotation, then scale.
    // Unrotated with offset 10 and scale 2, x = 16 becomes 6, then 3.
    const Vec3 unrotated = _localRotation.Inverse() * (inParent - _localPosition);
    // An axis scaled to zero has no inverse; it yields 0 instead of infinity or NaN.
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {div(unrotated.x, _localScale.x), div(unrotated.y, _localScale.y), div(unrotated.z, _localScale.z)};
}

Vec3 Transform::Position() const {
    if (!_parent) return _localPosition;
    return _parent->TransformPoint(_localPosition);
}

void Transform::SetPositionYBelow(float y) {
    // The parents' heights from the top down, subtracted in the order SetPosition would.
    constexpr int kDepth = 16;
    float heights[kDepth];
    int n = 0;
    const Transform* p = _parent;
    for (; p && p->_plain && n < kDepth; p = p->_parent) heights[n++] = p->_localPosition.y;
    // A level left over turns or scales, or lies beyond the 16 that fit the buffer; both cases
    // take the general path.
    if (p) {
        Vec3 world = Position();
        world.y = y;
        SetPosition(world);
        return;
    }
    while (n > 0) y -= heights[--n];
    // With the parent at height 5 under a root at 100, y = 120 becomes 20, then 15.
    _localPosition.y = y;
    NotePlaced();
}

void Transform::SetPosition(Vec3 world) {
    _localPosition = _parent ? _parent->InverseTransformPoint(world) : world;
    NotePlaced();
}

Quat Transform::Rotation() const {
    Quat q = _localRotation;
    // Each parent multiplies from the left, so the outermost rotation is applied last.
    for (const Transform* p = _parent; p; p = p->_parent)
        if (!p->_plain) q = p->_localRotation * q;
    return q;
}

void Transform::SetRotation(Quat world) { SetLocalRotation(_parent ? (_parent->Rotation().Inverse() * world).Normalized() : world); }

Vec3 Transform::LossyScale() const {
    // A product per axis that ignores rotations between levels, so it is only approximate below a
    // turned, unevenly scaled parent.
    Vec3 s = _localScale;
    for (const Transform* p = _parent; p; p = p->_parent)
        if (!p->_plain) s = Vec3(s.x * p->_localScale.x, s.y * p->_localScale.y, s.z * p->_localScale.z);
    return s;
}

void Transform::Rotate(Vec3 axis, float degrees, Space space) {
    if (space == Space::Self) {
        // Multiplying on the right turns about the transform's own axis; the world branch
        // multiplies on the left.
        SetLocalRotation((_localRotation * Quat::AngleAxis(degrees, axis)).Normalized());
    } else {
        SetRotation((Quat::AngleAxis(degrees, axis) * Rotation()).Normalized());
    }
}

void Transform::LookAt(Vec3 worldTarget, Vec3 worldUp) { SetRotation(Quat::LookRotation(worldTarget - Position(), worldUp)); }

Mat4 Transform::LocalToWorldMatrix() const {
    Mat4 m = Mat4::TRS(_localPosition, _localRotation, _localScale);
    for (const Transform* p = _parent; p; p = p->_parent) m = Mat4::TRS(p->_localPosition, p->_localRotation, p->_localScale) * m;
    return m;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    // A cycle would make the walks up the parent chain endless.
    if (parent && (parent == this || parent->IsChildOf(*this))) return;  // would make a cycle
    // World values must be read before the move, while the old parent chain is still linked.
    const Vec3 worldPos = Position();
    const Quat worldRot = Rotation();
    const Vec3 worldScale = LossyScale();
    GameObject& owner = Owner();
    const bool wasActive = owner.ActiveInHierarchy();
    Scene& scene = owner.GetScene();
    // A transform is listed either among its parent's children or in a root list of the scene, so
    // it leaves one before entering the other.
    if (_parent) Detach();
    else scene.RemoveRoot(owner);
    if (parent) AttachTo(parent);
    else if (owner.IsTemplate()) scene._templateRoots.push_back(&owner);
    else scene._roots.push_back(&owner);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vec3 ps = _parent ? _parent->LossyScale() : Vec3(1, 1, 1);
        // A zero parent scale keeps the world value as the local one, unlike
        // InverseTransformPoint. World scale 6 under a parent scale of 2 gives 3.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        SetLocalScale(Vec3(div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)));
    }
    // Compared after parent and placement are final; an unchanged state calls neither Activate nor
    // Deactivate.
    const bool isActive = owner.ActiveInHierarchy();
    if (!wasActive && isActive) scene.Activate(owner);
    else if (wasActive && !isActive) scene.Deactivate(owner);
}

int Transform::GetSiblingIndex() const {
    if (!_parent) return 0;
    auto it = std::find(_parent->_children.begin(), _parent->_children.end(), this);
    return static_cast<int>(it - _parent->_children.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!_parent) return;
    auto& list = _parent->_children;
    list.erase(std::find(list.begin(), list.end(), this));
    // The list is already one shorter here: among three siblings, index 5 becomes 2, the last
    // place.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

bool Transform::IsChildOf(const Transform& other) const {
    // Starts at this transform, so it counts as a child of itself.
    for (const Transform* p = this; p; p = p->_parent)
        if (p == &other) return true;
    return false;
}

// Leaves the transform in no list at all; SetParent then attaches it or adds it to a root list.
void Transform::Detach() {
    if (!_parent) return;
    auto& list = _parent->_children;
    list.erase(std::find(list.begin(), list.end(), this));
    _parent = nullptr;
    Owner().RefreshChainActive();
}

void Transform::AttachTo(Transform* parent, int index) {
    _parent = parent;
    // The default index of -1 appends, as does one past the end.
    if (index < 0 || index > static_cast<int>(parent->_children.size())) parent->_children.push_back(this);
    else parent->_children.insert(parent->_children.begin() + index, this);
    Owner().RefreshChainActive();
    NotePlaced();
}
