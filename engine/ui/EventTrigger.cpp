// engine/ui/EventTrigger.cpp
#include "engine/ui/EventTrigger.h"

#include "engine/Log.h"

void EventTrigger::AddEntry(PointerEventType type, std::function<void()> callback) {
    if (!callback) {
        Log::Error("event trigger '" + Owner().name + "': an entry without a callback was not added");
        return;
    }
    entries.push_back({type, std::move(callback)});
}

void EventTrigger::Fire(PointerEventType type) {
    Ref<EventTrigger> alive(this);
    const std::size_t count = entries.size();
    for (std::size_t i = 0; i < count && alive && i < entries.size(); ++i) {
        if (entries[i].type != type || !entries[i].callback) continue;
        // A copy, because the callback may add or remove entries and move the one that is running.
        const std::function<void()> callback = entries[i].callback;
        callback();
    }
}
