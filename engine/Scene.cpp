// engine/Scene.cpp
#include "engine/Scene.h"

#include <algorithm>
#include <unordered_map>

#include "engine/Context.h"
#include "engine/Log.h"

namespace detail {
// Keeps a scene's objects and delivers their hooks. Cloning builds and links a whole tree before
// Activate walks it, parents before children, to create, register and enable its components.
// RunFirstFrames marks listening components as started, which RunFrame and RunLateFrame require.
// Destroy only queues; ProcessDestroys runs the closing hooks and frees the memory. Hooks may
// create or destroy objects, so the walks hold Refs, which read null once their target is gone.
struct CloneFixups {
    std::vector<RefBase*> refs;
    void Apply(const std::unordered_map<Object*, Object*>& map) {
        for (RefBase* ref : refs) {
            auto it = map.find(ref->StoredObject());
            if (it != map.end()) ref->Rebind(it->second);
        }
    }
};
static thread_local CloneFixups* g_fixups = nullptr;
CloneFixups* CurrentCloneFixups() { return g_fixups; }
void RecordCloneFixup(CloneFixups* fixups, RefBase* ref) { fixups->refs.push_back(ref); }
}  // namespace detail

Scene::Scene(Context& context) : _context(context) {}

Scene::~Scene() { DestroyAll(); }

GameObject* Scene::NewObject(std::string name, bool isTemplate) {
    auto object = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name), isTemplate));
    // The object's slot in _objects, which lets ReleaseTree find it without a search.
    object->_index = _objects.size();
    GameObject* raw = object.get();
    _objects.push_back(std::move(object));
    return raw;
}

void Scene::RemoveRoot(GameObject& object) {
    auto& list = object.IsTemplate() ? _templateRoots : _roots;
    auto it = std::find(list.begin(), list.end(), &object);
    if (it != list.end()) list.erase(it);
}

// ----- hooks -----

void Scene::Register(Component& c) {
    // Without a first-frame hook there is nothing to wait for, so the component counts as started
    // and the frame phases may call it at once.
    if (c._hooks & kHookFirstFrame) _startPending.emplace_back(&c);
    else c._started = true;
    if ((c._hooks & kHookFrame) && (_context.presented || !(c._hooks & kHookFrameOnlyShown))) _frameList.emplace_back(&c);
    if (c._hooks & kHookLateFrame) _lateList.emplace_back(&c);
}

void Scene::CreateAndEnable(Component& c) {
    // A created component that does not listen only needs its state: no hook can run here. Pooled
    // objects come back to life every payment, so this is the usual case.
    if (c._created && !(c._hooks & kHookEnabled)) {
        // No hook is called, but the flag must still match the state that a full delivery would
        // leave.
        if (!c._destroyed && c._enabled && c._owner->ActiveInHierarchy()) c._enabledNotified = true;
        return;
    }
    Ref<Component> alive(&c);
    if (!c._created) {
        // Set before the hook runs, so a nested activation from OnCreate cannot register or create
        // the component twice.
        c._created = true;
        Register(c);
        c.OnCreate();
    }
    // OnCreate may have destroyed or disabled the component, deactivated its owner or already
    // enabled it through a nested call.
    if (alive && !c._destroyed && c._enabled && !c._enabledNotified && c._owner->ActiveInHierarchy()) {
        c._enabledNotified = true;
        c.OnEnabled();
    }
}

std::size_t Scene::PushChildren(const GameObject& object) {
    // With 4 entries on the stack and 3 children, the walk reads indices 4 to 6 and PopChildren(4)
    // drops them again.
    const std::size_t from = _walkStack.size();
    for (Transform* t : object.GetTransform().Children()) _walkStack.emplace_back(&t->Owner());
    return from;
}

void Scene::Activate(GameObject& root) {
    Ref<GameObject> alive(&root);
    // Components may add components, children or destroy things while we walk: index loops, re-checked.
    for (std::size_t i = 0; alive && i < root._components.size(); ++i) {
        if (!root.ActiveInHierarchy()) return;
        CreateAndEnable(*root._components[i]);
    }
    if (!alive || !root.ActiveInHierarchy()) return;
    const std::size_t from = PushChildren(root);
    const std::size_t to = _walkStack.size();
    for (std::size_t i = from; i < to; ++i) {
        // A copy: a nested walk may grow the stack and move its elements.
        const Ref<GameObject> child = _walkStack[i];
        if (child && child->ActiveSelf() && child->ActiveInHierarchy()) Activate(*child);
    }
    PopChildren(from);
}

void Scene::Deactivate(GameObject& root) {
    Ref<GameObject> alive(&root);
    for (std::size_t i = 0; alive && i < root._components.size(); ++i) {
        Component& c = *root._components[i];
        if (c._hostedRoutine) _context.routines().StopAll(c);
        if (c._enabledNotified) {
            // Cleared before the hook, so a hook that disables the component again does not cause
            // a second OnDisabled.
            c._enabledNotified = false;
            if (c._hooks & kHookDisabled) c.OnDisabled();
        }
    }
    if (!alive) return;
    const std::size_t from = PushChildren(root);
    const std::size_t to = _walkStack.size();
    for (std::size_t i = from; i < to; ++i) {
        const Ref<GameObject> child = _walkStack[i];
        // Only the child's own flag is tested, since RestartInPlace and DestroyNow come here with
        // the hierarchy still active.
        if (child && child->ActiveSelf()) Deactivate(*child);
    }
    PopChildren(from);
}

void Scene::RestartInPlace(GameObject& root) {
    if (root.IsTemplate() || !root.ActiveInHierarchy()) return;
    Ref<GameObject> alive(&root);
    Deactivate(root);
    if (alive && root.ActiveInHierarchy()) Activate(root);
}

void Scene::NotifyEnabledChanged(Component& c) {
    // In an inactive hierarchy no hook is due; Activate looks at _enabled when the object becomes
    // active.
    if (!c._owner->ActiveInHierarchy() || c._destroyed) return;
    if (c._enabled) {
        CreateAndEnable(c);
    } else if (c._enabledNotified) {
        c._enabledNotified = false;
        c.OnDisabled();
    }
}

// ----- frame phases -----

void Scene::RunFirstFrames() {
    // Components created by a first-frame hook get theirs in the same phase.
    for (int round = 0; round < 16 && !_startPending.empty(); ++round) {
        std::vector<Ref<Component>> batch;
        // Swapped out so that components registered by a hook collect in a fresh list for the next
        // round.
        batch.swap(_startPending);
        for (auto& ref : batch) {
            Component* c = ref.get();
            if (!c || c->_started || c->_destroyed) continue;
            if (!c->IsActiveAndEnabled()) {
                _startPending.push_back(ref);
                continue;
            }
            c->_started = true;
            c->OnFirstFrame();
        }
        // Stops when what is left cannot start yet; otherwise disabled components would spin
        // through all 16 rounds.
        if (std::all_of(_startPending.begin(), _startPending.end(), [](const Ref<Component>& r) { return !r || !r->IsActiveAndEnabled(); }))
            break;
    }
}

void Scene::RunFrame() {
    // Components registered during the pass are appended past count and are first considered in
    // the next pass.
    const std::size_t count = _frameList.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = _frameList[i].get();
        if (!c) {
            // Dead entries stay in place and are counted again in every pass, so even a lone one
            // brings the counter past 64 after 65 passes.
            ++_deadInLists;
            continue;
        }
        if (c->_started && !c->_destroyed && c->_enabled && c->_owner->ActiveInHierarchy()) c->OnFrame();
    }
}

void Scene::RunLateFrame() {
    const std::size_t count = _lateList.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = _lateList[i].get();
        if (c && c->_started && !c->_destroyed && c->_enabled && c->_owner->ActiveInHierarchy()) c->OnLateFrame();
    }
}

// ----- destruction -----

void Scene::Destroy(GameObject* object, float delaySeconds) {
    if (!object || object->_destroyPending) return;
    if (delaySeconds > 0) {
        // Stored as an absolute time: a delay of 2 at game time 10 is due at 12. The object is not
        // marked pending, so a plain Destroy can still come first.
        _delayed.push_back({Ref<GameObject>(object), _context.time.gameTime + delaySeconds});
        return;
    }
    object->_destroyPending = true;
    _destroyQueue.emplace_back(object);
}

void Scene::Destroy(Component* component) {
    if (!component) return;
    if (dynamic_cast<Transform*>(component) == component && component == &component->Owner().GetTransform()) {
        Destroy(&component->Owner());
        return;
    }
    _componentDestroyQueue.emplace_back(component);
}

void Scene::DestroyImmediate(GameObject* object) {
    if (object) DestroyNow(*object);
}

void Scene::ProcessDestroys(double gameTime) {
    for (std::size_t i = 0; i < _delayed.size();) {
        if (!_delayed[i].object) {
            _delayed.erase(_delayed.begin() + static_cast<long>(i));
        } else if (_delayed[i].at <= gameTime) {
            // Taken before the erase, which removes the Ref it comes from.
            GameObject* o = _delayed[i].object.get();
            _delayed.erase(_delayed.begin() + static_cast<long>(i));
            Destroy(o);
        } else {
            ++i;
        }
    }
    // Destroy hooks may destroy more; keep going until nothing is left.
    while (!_componentDestroyQueue.empty() || !_destroyQueue.empty()) {
        std::vector<Ref<Component>> components;
        // Hooks that destroy more append to the emptied queue, which the outer loop picks up.
        components.swap(_componentDestroyQueue);
        for (auto& ref : components) {
            Component* c = ref.get();
            if (!c) continue;
            GameObject& owner = c->Owner();
            _context.routines().StopAll(*c);
            if (c->_enabledNotified) {
                c->_enabledNotified = false;
                c->OnDisabled();
            }
            // Pairs with OnCreate: a component that was never created is removed without the hook.
            if (c->_created && !c->_destroyed) {
                c->_destroyed = true;
                c->OnDestroyed();
            }
            auto& list = owner._components;
            // Looked up only now, since the hooks above may have added or removed components and
            // shifted positions.
            auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
            if (it != list.end()) list.erase(it);
        }
        std::vector<Ref<GameObject>> objects;
        objects.swap(_destroyQueue);
        for (auto& ref : objects)
            if (ref) DestroyNow(*ref);
    }
    if (_deadInLists > 64) {
        auto dead = [](const Ref<Component>& r) { return !r; };
        std::erase_if(_frameList, dead);
        std::erase_if(_lateList, dead);
        std::erase_if(_startPending, dead);
        _deadInLists = 0;
    }
}

static void CollectTree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* t : root.GetTransform().Children()) CollectTree(t->Owner(), out);
}

void Scene::DestroyNow(GameObject& object) {
    Ref<GameObject> alive(&object);
    // Marked before any hook, so a queued Destroy of this object from a hook is ignored.
    object._destroyPending = true;
    if (object.ActiveInHierarchy()) Deactivate(object);
    if (!alive) return;
    // Collected after Deactivate, whose hooks may have changed the tree. The components are
    // gathered as Refs before the first OnDestroyed, so one removed by a hook is skipped.
    std::vector<GameObject*> tree;
    CollectTree(object, tree);
    std::vector<Ref<Component>> components;
    for (GameObject* o : tree) {
        o->_destroyPending = true;
        for (auto& c : o->_components) components.emplace_back(c.get());
    }
    for (auto& ref : components) {
        Component* c = ref.get();
        if (!c) continue;
        _context.routines().StopAll(*c);
        if (c->_created && !c->_destroyed) {
            c->_destroyed = true;
            c->OnDestroyed();
        }
    }
    if (!alive) return;
    Transform& t = object.GetTransform();
    if (t.Parent()) t.Detach();
    else RemoveRoot(object);
    ReleaseTree(object);
}

void Scene::ReleaseTree(GameObject& object) {
    std::vector<GameObject*> tree;
    CollectTree(object, tree);
    // Deepest first, so that no object outlives its parent's store slot bookkeeping.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        GameObject* o = *it;
        const std::size_t index = o->_index;
        if (index >= _objects.size() || _objects[index].get() != o) continue;
        std::unique_ptr<GameObject> owned = std::move(_objects[index]);
        if (index + 1 != _objects.size()) {
            // The last object fills the gap, so nothing else shifts: taking slot 1 of 5 moves the
            // object in slot 4 to slot 1, updates its _index and leaves 4 objects.
            _objects[index] = std::move(_objects.back());
            _objects[index]->_index = index;
        }
        _objects.pop_back();
        ++_deadInLists;
        owned.reset();
    }
}

void Scene::DestroyAll() {
    while (!_roots.empty()) DestroyNow(*_roots.back());
    while (!_templateRoots.empty()) {
        GameObject* t = _templateRoots.back();
        // Templates run no hooks, so they skip DestroyNow; ReleaseTree leaves _templateRoots
        // alone, so the entry is popped here.
        _templateRoots.pop_back();
        ReleaseTree(*t);
    }
    _objects.clear();
    _startPending.clear();
    _frameList.clear();
    _lateList.clear();
    _destroyQueue.clear();
    _componentDestroyQueue.clear();
    _delayed.clear();
}

// ----- cloning -----

static void CopyTree(Scene& scene, const GameObject& original, GameObject*& copyOut, std::unordered_map<Object*, Object*>& map,
                     std::vector<std::pair<GameObject*, GameObject*>>& pairs, GameObject* (*make)(Scene&, const std::string&)) {
    GameObject* copy = make(scene, original.name);
    map[const_cast<GameObject*>(&original)] = copy;
    pairs.emplace_back(const_cast<GameObject*>(&original), copy);
    copyOut = copy;
    for (Transform* child : original.GetTransform().Children()) {
        GameObject* childCopy = nullptr;
        CopyTree(scene, child->Owner(), childCopy, map, pairs, make);
    }
}

GameObject* Scene::CloneTree(const GameObject& original, Transform* parent) {
    std::unordered_map<Object*, Object*> map;
    std::vector<std::pair<GameObject*, GameObject*>> pairs;
    detail::CloneFixups fixups;
    // First every object (inactive and outside the tree), then every component copy, then the links.
    GameObject* root = nullptr;
    // NewObject is private, and this lambda has the member access that the free function CopyTree
    // lacks. Copies are made as scene objects, even when the original is a template.
    CopyTree(*this, original, root, map, pairs, [](Scene& s, const std::string& n) { return s.NewObject(n, false); });
    detail::g_fixups = &fixups;
    for (auto& [from, to] : pairs) {
        to->_activeSelf = from->_activeSelf;
        for (const auto& c : from->_components) {
            Component* copy = c->_clone(*c);
            copy->_hooks = c->_hooks;
            copy->_clone = c->_clone;
            copy->_owner = to;
            // Components are mapped as well as objects, so a Ref to either can be moved to its
            // copy.
            map[c.get()] = copy;
            to->_families |= 1u << static_cast<unsigned>(copy->Family());
            to->_components.emplace_back(copy);
        }
    }
    detail::g_fixups = nullptr;
    // Runs once every copy exists. A Ref whose target is not in the map points outside the tree
    // and is left as it is.
    fixups.Apply(map);
    for (auto& [from, to] : pairs) {
        Transform* fromParent = from->GetTransform().Parent();
        // The root's link is made below, to the requested parent rather than the original's.
        if (from == &original || !fromParent) continue;
        auto* parentCopy = static_cast<GameObject*>(map[&fromParent->Owner()]);
        to->GetTransform().AttachTo(&parentCopy->GetTransform());
    }
    if (parent) root->GetTransform().AttachTo(parent);
    else _roots.push_back(root);
    // The copies' active flags were set before the tree was linked.
    root->RefreshChainActive(true);
    return root;
}

GameObject* Scene::Instantiate(const GameObject& original, Transform* parent) {
    GameObject* root = CloneTree(original, parent);
    // Activated only after linking, so creation hooks see the whole tree with its recorded
    // references rebound.
    if (root->ActiveInHierarchy()) Activate(*root);
    return root;
}

GameObject* Scene::Instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent) {
    GameObject* root = CloneTree(original, parent);
    // Placed before Activate, so creation hooks already see the requested position and rotation.
    root->GetTransform().SetPosition(position);
    root->GetTransform().SetRotation(rotation);
    if (root->ActiveInHierarchy()) Activate(*root);
    return root;
}
