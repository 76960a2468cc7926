// engine/Object.h
// The base of everything that lives in a scene, and the weak references that outlive it safely.
#pragma once

#include <type_traits>
#include <utility>

// Shared between an object and every reference to it. Counts are not atomic: a game context, with
// all its objects and references, belongs to one thread at a time.
struct LifeBlock {
    int refs = 1;       // the object's own share plus one per reference
    bool alive = true;  // false once the object has been destroyed
};

// Scene objects and components. A destroyed object reads as none through every Ref held to it.
class Object {
public:
    Object() : _life(new LifeBlock) {}
    // A copy is a new object with a life of its own.
    Object(const Object&) : _life(new LifeBlock) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { MarkDead(); }

    LifeBlock* Life() const { return _life; }

protected:
    // Called once the object is gone for good; later references read as none.
    void MarkDead() {
        if (!_life) return;
        _life->alive = false;
        if (--_life->refs == 0) delete _life;
        _life = nullptr;
    }

private:
    LifeBlock* _life;
};

namespace detail {
// While a tree is being cloned, every Ref copy-constructed inside a component's copy is collected
// here so that references into the copied tree can be pointed at the copies afterwards.
class RefBase;
struct CloneFixups;
CloneFixups* CurrentCloneFixups();
void RecordCloneFixup(CloneFixups* fixups, RefBase* ref);

class RefBase {
public:
    Object* RawObject() const { return Alive() ? _object : nullptr; }
    bool Alive() const { return _life && _life->alive; }

protected:
    RefBase() = default;
    explicit RefBase(Object* object) { Bind(object); }
    RefBase(const RefBase& other) {
        Bind(other._object, other._life);
        if (CloneFixups* f = CurrentCloneFixups()) RecordCloneFixup(f, this);
    }
    RefBase(RefBase&& other) noexcept : _object(other._object), _life(other._life) {
        other._object = nullptr;
        other._life = nullptr;
    }
    RefBase& operator=(const RefBase& other) {
        if (this != &other) {
            Release();
            Bind(other._object, other._life);
        }
        return *this;
    }
    RefBase& operator=(RefBase&& other) noexcept {
        if (this != &other) {
            Release();
            _object = other._object;
            _life = other._life;
            other._object = nullptr;
            other._life = nullptr;
        }
        return *this;
    }
    ~RefBase() { Release(); }

    void Bind(Object* object) { Bind(object, object ? object->Life() : nullptr); }
    void Bind(Object* object, LifeBlock* life) {
        _object = object;
        _life = life;
        if (_life) ++_life->refs;
    }
    void Release() {
        if (_life && --_life->refs == 0) delete _life;
        _life = nullptr;
        _object = nullptr;
    }
    Object* StoredObject() const { return _object; }

    friend struct CloneFixups;
    void Rebind(Object* object) {
        Release();
        Bind(object);
    }

private:
    Object* _object = nullptr;
    LifeBlock* _life = nullptr;
};
}  // namespace detail

// A weak reference to a scene object or component. Reads as none (false, nullptr) once the object
// has been destroyed; never dangles. Copy freely within one game context.
template <class T>
class Ref : public detail::RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : RefBase(static_cast<Object*>(object)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : RefBase(static_cast<Object*>(static_cast<T*>(other.get()))) {}

    T* get() const { return static_cast<T*>(RawObject()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return Alive(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return !Alive(); }
    void Reset() { *this = Ref(); }
};

// A field that belongs to one running instance and is never copied into a clone
// (pools, handles, caches): a copy starts from the default value.
template <class T>
class NotCopied {
public:
    NotCopied() = default;
    NotCopied(const NotCopied&) {}
    NotCopied& operator=(const NotCopied&) { return *this; }
    T value{};
    T* operator->() { return &value; }
    const T* operator->() const { return &value; }
    T& operator*() { return value; }
    const T& operator*() const { return value; }
};
