// foundation/ModalQueue.cpp
#include "foundation/ModalQueue.h"

#include <utility>

#include "engine/Context.h"
#include "engine/Scene.h"

void ModalQueue::Request(Component& owner, std::function<void()> open) {
    ModalQueue* queue = ins();
    // Once the start has settled, a request with nothing up and no one waiting opens at once.
    if (!queue || (*queue->_settled && queue->_waiting->empty() && !queue->AnyPanelUp())) {
        open();
        return;
    }
    queue->_waiting->push_back({Ref<Component>(&owner), std::move(open)});
}

void ModalQueue::FindPanels() {
    *_found = true;
    _panels->clear();
    std::vector<PressGuard*> found;
    for (GameObject* root : Context::Current()->scene().Roots()) root->GetComponentsInChildren<PressGuard>(found, true);
    for (PressGuard* guard : found) _panels->emplace_back(guard);
}

bool ModalQueue::AnyPanelUp() {
    if (!*_found) FindPanels();
    for (const Ref<PressGuard>& panel : *_panels)
        if (panel && panel->Owner().ActiveInHierarchy()) return true;
    for (const Ref<Transform>& layer : alsoWaitFor)
        if (layer && layer->Owner().ActiveInHierarchy()) return true;
    return false;
}

void ModalQueue::OnLateFrame() {
    // The first frame's steps have shown what a start shows of its own (the earnings while away).
    *_settled = true;
    std::vector<Entry>& waiting = *_waiting;
    // Requests from owners since gone are dropped first, so they hold no one up.
    std::erase_if(waiting, [](const Entry& e) { return !e.owner; });
    if (waiting.empty() || AnyPanelUp()) return;
    Entry next = std::move(waiting.front());
    waiting.erase(waiting.begin());
    next.open();
}
