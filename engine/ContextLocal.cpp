// engine/ContextLocal.cpp
#include "engine/ContextLocal.h"

#include <atomic>

// Keeps the thread's current slot table, hands out process-wide slot indices and destroys a
// table's values.
static thread_local ContextSlots* g_currentSlots = nullptr;

ContextSlots::~ContextSlots() { Clear(); }

ContextSlots* ContextSlots::Current() { return g_currentSlots; }

ContextSlots* ContextSlots::SetCurrent(ContextSlots* slots) {
    ContextSlots* previous = g_currentSlots;
    g_currentSlots = slots;
    return previous;
}

std::size_t ContextSlots::NextIndex() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

void ContextSlots::Clear() {
    for (auto it = _creationOrder.rbegin(); it != _creationOrder.rend(); ++it) {
        Slot& slot = _slots[*it];
        slot.destroy(slot.value);
        // Emptying the slot makes a later Get create a fresh value instead of returning the
        // deleted one.
        slot = {};
    }
    _creationOrder.clear();
}
