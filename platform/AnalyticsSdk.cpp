// platform/AnalyticsSdk.cpp
#include "platform/AnalyticsSdk.h"

// Counts and records every attempt, but marks the service initialized only on success.
void AnalyticsSdk::Initialize() {
    ++initializeRequests;
    if (!failInitialization) _initialized = true;
    recorder.Record("initialize", {{"ok", !failInitialization}});
}
