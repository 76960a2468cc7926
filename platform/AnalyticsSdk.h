// platform/AnalyticsSdk.h
// Stand-in for the analytics service: the game only initialises it.
#pragma once

#include "platform/ServiceEventFile.h"

// Owned by PlatformServices, one per game context. Initialisation completes at once, or fails when
// a test asks it to; either way the outcome is recorded and the game goes on.
class AnalyticsSdk {
public:
    explicit AnalyticsSdk(ServiceEventFile* file = nullptr) : recorder("analytics", file) {}

    void Initialize();
    bool IsInitialized() const { return _initialized; }

    // Test hooks.
    bool failInitialization = false;
    int initializeRequests = 0;
    ServiceRecorder recorder;

private:
    bool _initialized = false;
};
