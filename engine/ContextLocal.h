// engine/ContextLocal.h
// Storage for what would otherwise be a process-wide static: one value per game context.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

// The slots of one game context. Every ContextLocal<T> in the program owns one index, handed out
// at static initialisation; a context creates the value on first use and destroys it with itself.
class ContextSlots {
public:
    ContextSlots() = default;
    ~ContextSlots();
    ContextSlots(const ContextSlots&) = delete;
    ContextSlots& operator=(const ContextSlots&) = delete;

    static ContextSlots* Current();
    static ContextSlots* SetCurrent(ContextSlots* slots);
    static std::size_t NextIndex();

    template <class T>
    T& Get(std::size_t index) {
        if (index < _slots.size()) [[likely]]
            if (void* value = _slots[index].value) [[likely]]
                return *static_cast<T*>(value);
        return Create<T>(index);
    }

    // Destroys every value, newest first; called by the context before its scene is torn down.
    void Clear();

private:
    // Out of line, so that the lookup every caller inlines stays a few instructions.
    template <class T>
    [[gnu::noinline]] T& Create(std::size_t index) {
        if (index >= _slots.size()) _slots.resize(index + 1);
        Slot& slot = _slots[index];
        if (!slot.value) {
            slot.value = new T();
            slot.destroy = [](void* p) { delete static_cast<T*>(p); };
            _creationOrder.push_back(index);
        }
        return *static_cast<T*>(slot.value);
    }

    struct Slot {
        void* value = nullptr;
        void (*destroy)(void*) = nullptr;
    };
    std::vector<Slot> _slots;
    std::vector<std::size_t> _creationOrder;
};

template <class T>
class ContextLocal {
public:
    ContextLocal() : _index(ContextSlots::NextIndex()) {}
    T& Get() const {
        ContextSlots* slots = ContextSlots::Current();
        if (!slots) {
            std::fputs("fatal: game state used with no game context current on this thread\n", stderr);
            std::abort();
        }
        return slots->Get<T>(_index);
    }
    T* operator->() const { return &Get(); }
    T& operator*() const { return Get(); }

private:
    std::size_t _index;
};
