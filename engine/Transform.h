// engine/Transform.h
// Placement in the scene tree: local position, rotation and scale, composed through the parents.
#pragma once

#include <vector>

#include "engine/GameObject.h"
#include "engine/math/Matrix.h"
#include "engine/math/Quat.h"
#include "engine/math/Vector.h"

enum class Space { Self, World };

// The first component of every scene object. Children are kept in order; a transform's world
// placement is its parents' placements composed with its own local one.
class Transform : public Component {
public:
    Transform() = default;
    // A copy keeps the local placement; the tree links are rebuilt by whoever clones.
    Transform(const Transform& o)
        : Component(o), _localPosition(o._localPosition), _localRotation(o._localRotation), _localScale(o._localScale), _plain(o._plain) {}
    ~Transform() override = default;

protected:
    explicit Transform(ComponentFamily family) : Component(family) {}

public:
    Vec3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(Vec3 p) {
        _localPosition = p;
        NotePlaced();
    }
    Quat LocalRotation() const { return _localRotation; }
    // Turning and scaling change no rectangle the UI step lays out, so they mark nothing (see NotePlaced).
    void SetLocalRotation(Quat q) {
        _localRotation = q;
        UpdatePlain();
    }
    Vec3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vec3 s) {
        _localScale = s;
        UpdatePlain();
    }
    Vec3 LocalEulerAngles() const { return _localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(Quat::Euler(e)); }

    Vec3 Position() const;
    void SetPosition(Vec3 world);
    // Moves to world height y. Under parents that neither turn nor scale only the local y changes
    // (the others are kept to the bit); otherwise as SetPosition with the new y.
    void SetPositionY(float y) {
        // The floating texts rise this way every frame, at the top or under one plain container.
        if (!_parent) {
            _localPosition.y = y;
            NotePlaced();
        } else if (_parent->_plain && !_parent->_parent) {
            _localPosition.y = y - _parent->_localPosition.y;
            NotePlaced();
        } else {
            SetPositionYBelow(y);
        }
    }
    Quat Rotation() const;
    void SetRotation(Quat world);
    Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }
    Vec3 LossyScale() const;

    Vec3 Right() const { return Rotation() * Vec3::right(); }
    Vec3 Up() const { return Rotation() * Vec3::up(); }
    Vec3 Forward() const { return Rotation() * Vec3::forward(); }

    // Turns by `degrees` about `axis`, given in this transform's own frame or in world space.
    void Rotate(Vec3 axis, float degrees, Space space = Space::Self);
    // Turns so that forward points at `worldTarget`, keeping up as near to `worldUp` as possible.
    void LookAt(Vec3 worldTarget, Vec3 worldUp = Vec3::up());

    Mat4 LocalToWorldMatrix() const;
    Mat4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }
    // Walk the parent chain with each level's position, rotation and scale: no matrices, no inverse.
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    // TransformPoint(local) and LossyScale() from one walk, with the same results to the bit.
    struct PointAndScale {
        Vec3 point;
        Vec3 lossyScale;
    };
    PointAndScale TransformPointAndScale(Vec3 local) const;
    Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }

    Transform* Parent() const { return _parent; }
    // With worldPositionStays the object keeps its place in the world; otherwise its local values.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const { return _children.at(static_cast<std::size_t>(index)); }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    bool IsChildOf(const Transform& other) const;
    const std::vector<Transform*>& Children() const { return _children; }

    // A position or a parent changed here: the UI step, which passes over subtrees where nothing
    // was placed since its last pass, must come down to this transform again. Climbs to the first
    // ancestor already waiting for the step (objects outside every canvas always wait, so for them
    // it stops at the parent).
    // The writes that call it: every position write (SetLocalPosition, SetPosition, SetPositionY),
    // a new parent (AttachTo), an object switched on (GameObject::SetActive), a canvas switched on or
    // off, and a rect's own layout change (RectTransform::ChangeLayout). Rotation and scale do not.
    void NotePlaced() {
        _layoutStale = true;
        for (Transform* p = _parent; p && !p->_layoutStale; p = p->_parent) p->_layoutStale = true;
    }

private:
    friend class Scene;
    friend class GameObject;
    friend class UiSystem;
    void SetPositionYBelow(float y);  // SetPositionY under two or more levels
    void Detach();
    void AttachTo(Transform* parent, int index = -1);
    // Containers mostly neither turn nor scale: such a level only offsets, and the chain walks skip
    // its rotation and scale (the results are the same, to the bit).
    void UpdatePlain() {
        _plain = _localRotation.x == 0.f && _localRotation.y == 0.f && _localRotation.z == 0.f && _localRotation.w == 1.f &&
            _localScale.x == 1.f && _localScale.y == 1.f && _localScale.z == 1.f;
    }

    Vec3 _localPosition{};
    Quat _localRotation = Quat::identity();
    Vec3 _localScale{1, 1, 1};
    bool _plain = true;        // identity rotation and unit scale; kept by every write of the two
    bool _layoutStale = true;  // see NotePlaced; cleared by the UI step once it has passed
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
};

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &GetTransform(); t; t = t->Parent())
        if (T* c = t->Owner().GetComponent<T>()) return c;
    return nullptr;
}
