// engine/GameObject.cpp
#include "engine/GameObject.h"

#include "engine/Context.h"
#include "engine/Scene.h"
#include "engine/Transform.h"

// Links components to their object, scene and routine scheduler, and keeps each object's cached
// active state in step with the tree. A change of active flag first refreshes that cache
// downwards, and only then does the scene hear of it. Parents and children are reached through the
// transform in slot 0, so several methods check for an empty component list first.
Transform& Component::GetTransform() const { return _owner->GetTransform(); }

void Component::SetEnabled(bool value) {
    if (_enabled == value) return;
    _enabled = value;
    // On a template or an unattached component only the flag is stored, and the scene is not told.
    if (_owner && !_owner->IsTemplate()) _owner->GetScene().NotifyEnabledChanged(*this);
}

bool Component::IsActiveAndEnabled() const { return _enabled && _owner && _owner->ActiveInHierarchy(); }

RoutineHandle Component::StartRoutine(Routine routine) {
    return _owner->GetScene().GetContext().routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) { _owner->GetScene().GetContext().routines().Stop(handle); }

void Component::StopAllRoutines() { _owner->GetScene().GetContext().routines().StopAll(*this); }

GameObject::GameObject(Scene& scene, std::string n, bool isTemplate) : name(std::move(n)), _scene(&scene), _isTemplate(isTemplate) {}

// Components go in reverse order of attachment, so the transform in slot 0 outlives the others.
GameObject::~GameObject() {
    // Components die before the object so that their references to it read as none already.
    for (auto it = _components.rbegin(); it != _components.rend(); ++it) it->reset();
    _components.clear();
    // The base destructor calls this again and finds the life block already let go.
    MarkDead();
}

void GameObject::RefreshChainActive(bool all) {
    const Transform* parent = _components.empty() ? nullptr : GetTransform().Parent();
    const bool value = _activeSelf && (!parent || parent->Owner()._chainActive);
    // Descendants depend on this object only through this value, so an unchanged one ends the
    // walk. Switching on an object under an inactive parent gives true && false = false, as
    // before.
    if (value == _chainActive && !all) return;
    _chainActive = value;
    if (_components.empty()) return;
    for (Transform* child : GetTransform().Children()) child->Owner().RefreshChainActive(all);
}

bool GameObject::IsDestroyPendingInHierarchy() const {
    for (const Transform* t = &GetTransform(); t; t = t->Parent())
        if (t->Owner()._destroyPending) return true;
    return false;
}

void GameObject::SetActive(bool value) {
    if (_activeSelf == value) return;
    const bool wasActive = ActiveInHierarchy();
    _activeSelf = value;
    // The UI step passes by inactive objects; what changed here meanwhile is seen from now on.
    if (value && !_components.empty()) GetTransform().NotePlaced();
    // Before any hook runs, so that every hook sees the new state.
    RefreshChainActive();
    const bool isActive = ActiveInHierarchy();
    // Under an inactive parent both values are false, so neither call is made.
    if (!wasActive && isActive) _scene->Activate(*this);
    else if (wasActive && !isActive) _scene->Deactivate(*this);
}

// The unchecked cast relies on the transform being attached before any other component.
Transform& GameObject::GetTransform() const { return *static_cast<Transform*>(_components.front().get()); }

void GameObject::Attach(std::unique_ptr<Component> component) {
    component->_owner = this;
    Component& added = *component;
    // One bit per family: Canvas has value 2, so it sets 1u << 2 = 4.
    _families |= 1u << static_cast<unsigned>(added.Family());
    _components.push_back(std::move(component));
    // On an active object this happens before AddComponent returns, with the component already
    // owned and in its slot.
    if (!_isTemplate && ActiveInHierarchy()) _scene->CreateAndEnable(added);
}

std::size_t GameObject::ChildCount() const { return _components.empty() ? 0 : GetTransform().Children().size(); }

GameObject& GameObject::ChildAt(std::size_t i) const { return GetTransform().Children()[i]->Owner(); }
