// engine/Scene.h
// The scene of one game context: owns every object, runs the hooks, clones templates, destroys late.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/math/Quat.h"
#include "engine/math/Vector.h"

class Context;

class Scene {
public:
    explicit Scene(Context& context);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Context& GetContext() const { return _context; }

    // A new, active, empty object at the origin (local placement under `parent`).
    template <class TransformType = Transform>
    GameObject* CreateObject(std::string name, Transform* parent = nullptr) {
        GameObject* object = NewObject(std::move(name), false);
        object->AddComponent<TransformType>();
        if (parent) object->GetTransform().AttachTo(parent);
        else _roots.push_back(object);
        if (object->ActiveInHierarchy()) Activate(*object);
        return object;
    }
    // A template: an object tree outside the scene that runs no hooks and is only cloned.
    template <class TransformType = Transform>
    GameObject* CreateTemplate(std::string name, Transform* parent = nullptr) {
        GameObject* object = NewObject(std::move(name), true);
        object->AddComponent<TransformType>();
        if (parent) object->GetTransform().AttachTo(parent);
        else _templateRoots.push_back(object);
        return object;
    }

    // Clones `original` with every component's values; references into the copied tree point at the
    // copies, references outside stay. The copy keeps the original's local placement under `parent`.
    // Creation hooks of an active copy run inside this call.
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
    // The same, placed at a world position and rotation.
    GameObject* Instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent = nullptr);
    template <class T>
    T* Instantiate(const T& componentOfOriginal, Transform* parent = nullptr) {
        return CloneComponentOf(componentOfOriginal, Instantiate(componentOfOriginal.Owner(), parent));
    }
    template <class T>
    T* Instantiate(const T& componentOfOriginal, Vec3 position, Quat rotation, Transform* parent = nullptr) {
        return CloneComponentOf(componentOfOriginal, Instantiate(componentOfOriginal.Owner(), position, rotation, parent));
    }

    // Destruction happens at the end of the frame; until then the object stays where it is.
    void Destroy(GameObject* object, float delaySeconds = 0);
    void Destroy(Component* component);
    // At once, hooks included. For teardown and tools, not for game code in a frame.
    void DestroyImmediate(GameObject* object);

    // The first component of type T on an active object, in hierarchy order.
    template <class T>
    T* FindFirstActive() const {
        for (GameObject* root : _roots)
            if (T* t = root->GetComponentInChildren<T>(false)) return t;
        return nullptr;
    }
    const std::vector<GameObject*>& Roots() const { return _roots; }
    // Whether an object waits for the end-of-frame destruction. Only a queued object is destroy
    // pending between frame phases, so with none queued no object is, and nothing needs to climb
    // a tree to ask.
    bool HasDestroysQueued() const { return !_destroyQueue.empty(); }
    std::size_t ObjectCount() const { return _objects.size(); }

    // Frame loop phases.
    void RunFirstFrames();
    void RunFrame();
    void RunLateFrame();
    void ProcessDestroys(double gameTime);
    void DestroyAll();

    // Hook delivery, used by GameObject and Component.
    void Activate(GameObject& root);    // root just became active in the hierarchy
    void Deactivate(GameObject& root);  // root just stopped being active in the hierarchy
    // What deactivating and reactivating an active object would deliver, without it ever leaving the
    // active hierarchy: routines stopped, OnDisabled then OnEnabled, in the same order as the two
    // SetActive calls. For objects handed out again at once (a pool's piece taken straight back).
    void RestartInPlace(GameObject& root);
    void CreateAndEnable(Component& component);
    void NotifyEnabledChanged(Component& component);

private:
    friend class GameObject;
    friend class Transform;
    GameObject* NewObject(std::string name, bool isTemplate);
    GameObject* CloneTree(const GameObject& original, Transform* parent);
    void Register(Component& component);
    void DestroyNow(GameObject& object);
    void ReleaseTree(GameObject& object);
    void RemoveRoot(GameObject& object);
    // The children of object pushed on _walkStack; the walk reads them from the returned start to the
    // stack's size then, and pops them with PopChildren.
    std::size_t PushChildren(const GameObject& object);
    void PopChildren(std::size_t from) { _walkStack.resize(from); }
    template <class T>
    static T* CloneComponentOf(const T& componentOfOriginal, GameObject* copy) {
        const auto& from = componentOfOriginal.Owner().Components();
        const auto& to = copy->Components();
        for (std::size_t i = 0; i < from.size() && i < to.size(); ++i)
            if (from[i].get() == &componentOfOriginal) return static_cast<T*>(to[i].get());
        return nullptr;
    }

    struct Delayed {
        Ref<GameObject> object;
        double at;
    };

    Context& _context;
    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<GameObject*> _roots;
    std::vector<GameObject*> _templateRoots;
    std::vector<Ref<Component>> _startPending;
    std::vector<Ref<Component>> _frameList;
    std::vector<Ref<Component>> _lateList;
    std::vector<Ref<GameObject>> _destroyQueue;
    std::vector<Ref<Component>> _componentDestroyQueue;
    std::vector<Delayed> _delayed;
    int _deadInLists = 0;
    // The hook walks' children, one stack for every nested walk (hooks may activate other objects), so
    // that a steady game activates and deactivates without allocating.
    std::vector<Ref<GameObject>> _walkStack;
};
