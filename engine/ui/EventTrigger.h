// engine/ui/EventTrigger.h
// Runs callbacks on pointer events that reach its object: down, up, and click (up back over it).
#pragma once

#include <functional>
#include <vector>

#include "engine/GameObject.h"

enum class PointerEventType { PointerDown, PointerUp, PointerClick };

// Catches pointer presses like a button does (see UiSystem), with no interactable state of its own.
// Entries run in the order they were added. Lives as long as its object; a clone copies the entries.
class EventTrigger : public Component {
public:
    struct Entry {
        PointerEventType type;
        std::function<void()> callback;
    };
    std::vector<Entry> entries;

    void AddEntry(PointerEventType type, std::function<void()> callback);
    // Runs every entry of that type that was there when the call began.
    void Fire(PointerEventType type);
};
