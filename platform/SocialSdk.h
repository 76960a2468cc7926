// platform/SocialSdk.h
// Stand-in for the social service: it initialises (after a frame or at once) and records app activations.
#pragma once

#include <functional>
#include <vector>

class SocialSdk {
public:
    bool IsInitialized() const { return _initialized; }
    // The completion callback runs on a later frame (from Update), once.
    void Initialize(std::function<void()> onComplete, std::function<void(bool)> onVisibilityChanged = {});
    void ActivateApp() { ++activations; }
    void Update();

    // Test hooks.
    bool failInitialization = false;
    bool startInitialized = false;
    int activations = 0;
    int initializeRequests = 0;

private:
    bool _initialized = false;
    std::vector<std::function<void()>> _pending;
};
