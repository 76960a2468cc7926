// platform/PlatformServices.h
// The platform services of one game: the ad network, the social, analytics, attribution and review
// services, and the developer panel.
#pragma once

#include <memory>

#include "engine/Context.h"
#include "engine/FrameService.h"
#include "platform/AdNetwork.h"
#include "platform/AnalyticsSdk.h"
#include "platform/AttributionSdk.h"
#include "platform/Clipboard.h"
#include "platform/DebugOptionsRegistry.h"
#include "platform/ReviewService.h"
#include "platform/ServiceEventFile.h"
#include "platform/SocialSdk.h"

// One per game context. The front end installs the ad network it wants (settings from assets/ads.json,
// automatic or driven by hand); without one the game runs with no ads. Services answer from their
// Update, at the start of each frame, never inside the call that asked them. The stand-ins share one
// events file beside the preference store (declared first, so it outlives them).
class PlatformServices {
public:
    static PlatformServices& Current();

    AdNetwork* ads() { return _ads.get(); }
    void InstallAds(std::unique_ptr<AdNetwork> ads) { _ads = std::move(ads); }
    // The front end's clipboard (not owned), or the game's own until one is installed.
    Clipboard& clipboard() { return _clipboard ? *_clipboard : _ownClipboard; }
    void InstallClipboard(Clipboard* clipboard) { _clipboard = clipboard; }
    ServiceEventFile serviceEvents;
    SocialSdk social{&serviceEvents};
    AnalyticsSdk analytics{&serviceEvents};
    AttributionSdk attribution{&serviceEvents};
    ReviewService review{&serviceEvents};
    DebugOptionsRegistry debugOptions;

    void Step(Context& context);

private:
    std::unique_ptr<AdNetwork> _ads;
    Clipboard* _clipboard = nullptr;
    MemoryClipboard _ownClipboard;
};

using PlatformServicesFrame = FrameService<PlatformServices, Context::Phase::Services>;
