// engine/GameObject.h
// Scene objects and the components that give them behaviour, with every hook the game relies on.
#pragma once

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/Object.h"
#include "engine/Routine.h"

class GameObject;
class Transform;
class Collider;
class Scene;

// Which hooks a component type defines, found at compile time so that the frame loop only visits
// the components that have something to do, and (de)activation only calls the ones that listen.
enum ComponentHook : std::uint8_t {
    kHookFirstFrame = 1,
    kHookFrame = 2,
    kHookLateFrame = 4,
    kHookEnabled = 8,
    kHookDisabled = 16,
    // Its OnFrame only moves on what a viewer sees or hears (a type says so with `static constexpr
    // bool kFrameOnlyShown = true`): a game that nothing shows leaves it out of the frame loop.
    kHookFrameOnlyShown = 32,
};

// Finding a component: four ways, each where it pays, all answering as a plain dynamic_cast would.
//  1. GameObject::GetComponent<T> and its kin walk the object's slots; a type that cannot be a
//     transform skips the first slot, which always holds one (FirstSlotFor).
//  2. Inside that walk, each T remembers the last few concrete types found not to be a T and passes
//     them by without a cast (ComponentAs, the miss memo).
//     Both are pinned by tests/engine/ComponentLookupTests.cpp.
//  3. The per-frame walks (UI, camera rigs) test a byte tag instead of casting: ComponentFamily below,
//     FamilyCast<T>, and GameObject::MayHave to skip objects that never had one of a family.
//  4. The input walk (UiSystem's FirstEnabled) and tools use a plain dynamic_cast over Components():
//     met once per tap, on the few objects under the finger.
//
// The engine's own component families that are looked up every frame; a tag makes the test a
// byte compare instead of a dynamic_cast. Set once by the family's base constructor.
enum class ComponentFamily : std::uint8_t { Other, RectTransform, Canvas, CanvasGroup, Graphic, CameraRigExtension };

// Behaviour attached to a scene object. Owned by its object; destroyed with it.
// Hooks: OnCreate once when the object first comes to life (inside the clone or AddComponent call
// for an active object), OnEnabled/OnDisabled on every change of active-and-enabled, OnFirstFrame
// before the first OnFrame, OnFrame and OnLateFrame every frame while active and enabled,
// OnDestroyed once (only if OnCreate ran), OnTriggerEnter when a collider enters a trigger here.
class Component : public Object {
public:
    Component() = default;
    Component(const Component& other) : Object(other), _enabled(other._enabled), _family(other._family) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    GameObject& Owner() const { return *_owner; }
    Transform& GetTransform() const;
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool value);
    bool IsActiveAndEnabled() const;
    bool IsCreated() const { return _created; }
    ComponentFamily Family() const { return _family; }

    template <class T>
    T* GetComponent() const;

    // Routines hosted here stop when this component's object is deactivated or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    virtual void OnCreate() {}
    virtual void OnEnabled() {}
    virtual void OnDisabled() {}
    virtual void OnFirstFrame() {}
    virtual void OnFrame() {}
    virtual void OnLateFrame() {}
    virtual void OnDestroyed() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}

protected:
    explicit Component(ComponentFamily family) : _family(family) {}

private:
    friend class GameObject;
    friend class Scene;
    friend class RoutineScheduler;  // marks its hosts
    GameObject* _owner = nullptr;
    bool _enabled = true;
    bool _created = false;          // OnCreate has run
    bool _started = false;          // OnFirstFrame has run
    bool _enabledNotified = false;  // OnEnabled delivered and not yet matched by OnDisabled
    bool _destroyed = false;
    // A routine was ever started here; only then can a deactivation have routines to stop.
    bool _hostedRoutine = false;
    std::uint8_t _hooks = 0;
    ComponentFamily _family = ComponentFamily::Other;
    Component* (*_clone)(const Component&) = nullptr;
};

// The component as a T when it belongs to T's tagged family, without a dynamic_cast.
template <class T>
T* FamilyCast(Component* c) {
    return c && c->Family() == T::kFamily ? static_cast<T*>(c) : nullptr;
}
template <class T>
const T* FamilyCast(const Component* c) {
    return c && c->Family() == T::kFamily ? static_cast<const T*>(c) : nullptr;
}

template <class T>
constexpr std::uint8_t HooksOf() {
    std::uint8_t hooks = 0;
    if constexpr (!std::is_same_v<decltype(&T::OnFirstFrame), void (Component::*)()>) hooks |= kHookFirstFrame;
    if constexpr (!std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>) hooks |= kHookFrame;
    if constexpr (!std::is_same_v<decltype(&T::OnLateFrame), void (Component::*)()>) hooks |= kHookLateFrame;
    if constexpr (!std::is_same_v<decltype(&T::OnEnabled), void (Component::*)()>) hooks |= kHookEnabled;
    if constexpr (!std::is_same_v<decltype(&T::OnDisabled), void (Component::*)()>) hooks |= kHookDisabled;
    if constexpr (requires { T::kFrameOnlyShown; })
        if (T::kFrameOnlyShown) hooks |= kHookFrameOnlyShown;
    return hooks;
}

// A node of the scene tree: a name, an active flag, a transform (always its first component) and
// more components in the order they were added. Owned by its scene; templates live outside the
// scene and never run hooks.
class GameObject : public Object {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject() override;

    std::string name;

    bool ActiveSelf() const { return _activeSelf; }
    // Read very often (every hook, collider and UI element, every frame): kept up to date by every
    // change of an active flag or a parent rather than found by climbing the tree.
    bool ActiveInHierarchy() const { return !_isTemplate && _chainActive; }
    void SetActive(bool value);
    bool IsTemplate() const { return _isTemplate; }
    bool IsDestroyPending() const { return _destroyPending; }
    // This object or one of its parents is destroyed at the end of the frame.
    bool IsDestroyPendingInHierarchy() const;
    Transform& GetTransform() const;
    Scene& GetScene() const { return *_scene; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        raw->_hooks = HooksOf<T>();
        raw->_clone = [](const Component& c) -> Component* { return new T(static_cast<const T&>(c)); };
        Attach(std::move(component));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (std::size_t i = FirstSlotFor<T>(); i < _components.size(); ++i)
            if (auto* t = ComponentAs<T>(_components[i].get())) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (std::size_t i = FirstSlotFor<T>(); i < _components.size(); ++i)
            if (auto* t = ComponentAs<T>(_components[i].get())) out.push_back(t);
    }
    // Depth first in child order, this object first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    // This object, then its parent, and so on up.
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
    // False when no component of `family` was ever added here, so a walk can skip the search.
    bool MayHave(ComponentFamily family) const { return _families >> static_cast<unsigned>(family) & 1u; }

private:
    friend class Scene;
    friend class Transform;
    // The first slot always holds the transform. A component type that is not a transform (nor
    // Component itself) can never be found there, so searches for it skip the slot's cast.
    template <class T>
    static constexpr std::size_t FirstSlotFor() {
        return std::is_base_of_v<Component, T> && !std::is_same_v<T, Component> && !std::is_base_of_v<Transform, T> ? 1 : 0;
    }
    // The component as a T, or null. A cast's answer depends only on the component's concrete
    // type, and a search keeps meeting the same few other types (a piece's animator and collider
    // on the way up to its coin), so each T remembers the concrete types last found not to be one
    // and passes their components by without a cast.
    template <class T>
    static T* ComponentAs(Component* c) {
        struct Misses {
            const std::type_info* types[4] = {};
            unsigned next = 0;
        };
        static thread_local Misses misses;
        const std::type_info* type = &typeid(*c);
        for (const std::type_info* miss : misses.types)
            if (miss == type) return nullptr;
        T* t = dynamic_cast<T*>(c);
        if (!t) misses.types[misses.next++ % std::size(misses.types)] = type;
        return t;
    }
    GameObject(Scene& scene, std::string name, bool isTemplate);
    void Attach(std::unique_ptr<Component> component);
    // The children in order without a list of them, so searches that run every frame allocate nothing.
    std::size_t ChildCount() const;
    GameObject& ChildAt(std::size_t i) const;
    // Brings _chainActive up to date here and below, after this object's flag or parent changed;
    // `all` also redoes the ones below whose value did not change (a tree just linked together).
    void RefreshChainActive(bool all = false);

    Scene* _scene;
    bool _activeSelf = true;
    bool _chainActive = true;  // this object and every one above it are active themselves
    bool _isTemplate;
    bool _destroyPending = false;
    std::uint32_t _families = 0;  // a bit per family ever added; a removed component leaves its bit
    std::size_t _index = 0;       // position in the scene's object store
    std::vector<std::unique_ptr<Component>> _components;
};

template <class T>
T* Component::GetComponent() const {
    return _owner->GetComponent<T>();
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy() && !_isTemplate) return nullptr;
    if (includeInactive || _activeSelf)
        if (T* t = GetComponent<T>()) return t;
    for (std::size_t i = 0, n = ChildCount(); i < n; ++i) {
        const GameObject& child = ChildAt(i);
        if (!includeInactive && !child._activeSelf) continue;
        if (T* t = child.GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !_activeSelf) return;
    GetComponents<T>(out);
    for (std::size_t i = 0, n = ChildCount(); i < n; ++i) ChildAt(i).GetComponentsInChildren<T>(out, includeInactive);
}
