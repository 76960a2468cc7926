// platform/SocialSdk.cpp
#include "platform/SocialSdk.h"

void SocialSdk::Initialize(std::function<void()> onComplete, std::function<void(bool)>) {
    ++initializeRequests;
    recorder.Record("initialize");
    _pending.push_back(std::move(onComplete));
}

void SocialSdk::ActivateApp() {
    ++activations;
    recorder.Record("activateApp");
}

void SocialSdk::Update() {
    if (startInitialized) _initialized = true;
    if (_pending.empty()) return;
    if (!failInitialization) _initialized = true;
    recorder.Record("initialized", {{"ok", _initialized}});
    // The list is moved out before the callbacks run, so one that calls Initialize again queues
    // itself for the next Update instead of growing the vector being walked. Callbacks run after a
    // failure too.
    auto pending = std::move(_pending);
    _pending.clear();
    for (auto& callback : pending)
        if (callback) callback();
}
