// platform/SocialSdk.h
// Stand-in for the social service: it initialises (after a frame or at once) and records app activations.
#pragma once

#include <functional>
#include <vector>

#include "platform/ServiceEventFile.h"

// Owned by PlatformServices, one per game context; stepped once a frame. Every call is recorded.
class SocialSdk {
public:
    explicit SocialSdk(ServiceEventFile* file = nullptr) : recorder("social", file) {}

    bool IsInitialized() const { return _initialized; }
    // The completion callback runs on a later frame (from Update), once.
    void Initialize(std::function<void()> onComplete, std::function<void(bool)> onVisibilityChanged = {});
    void ActivateApp();
    void Update();

    // Test hooks.
    bool failInitialization = false;
    bool startInitialized = false;
    int activations = 0;
    int initializeRequests = 0;
    ServiceRecorder recorder;

private:
    bool _initialized = false;
    std::vector<std::function<void()>> _pending;
};
