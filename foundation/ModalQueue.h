// foundation/ModalQueue.h
// Panels that open by themselves wait their turn, so that the player meets one modal panel at a time.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/ui/PressGuard.h"
#include "foundation/MonoSingleton.h"

// A scene singleton for the whole run. A panel that opens without the player asking (the daily reward
// as it falls due, the race's standings at a start) asks here instead of showing at once. A request
// opens at the end of a frame in which no modal panel is up (every panel with a dim layer carries a
// PressGuard), one a frame, in the order asked: the panels a start brings come one after another,
// each as the one before it closes. Later in play, a request with nothing up and no one waiting opens
// at once; with no queue in the scene every request does.
class ModalQueue : public MonoSingleton<ModalQueue> {
public:
    // Set in the scene: layers that are no panel yet hold the queue while up (the start screen, whose
    // label would stand over a panel's middle).
    std::vector<Ref<Transform>> alsoWaitFor;

    // Runs `open` for `owner` when its turn comes; dropped when `owner` is gone by then.
    static void Request(Component& owner, std::function<void()> open);

    // A modal panel, or a layer of `alsoWaitFor`, is on screen now.
    bool AnyPanelUp();
    std::size_t Waiting() const { return _waiting->size(); }

    void OnLateFrame() override;

private:
    struct Entry {
        Ref<Component> owner;
        std::function<void()> open;
    };
    // Every panel of the scene, found once: the fixed scene builds them all before play.
    void FindPanels();

    NotCopied<std::vector<Entry>> _waiting;
    NotCopied<std::vector<Ref<PressGuard>>> _panels;
    NotCopied<bool> _found;
    NotCopied<bool> _settled;  // the first frame has run its late step
};
