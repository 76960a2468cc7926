// platform/PlatformServices.h
// The platform services of one game: the ad network, the social service and the developer panel.
#pragma once

#include <memory>

#include "engine/Context.h"
#include "engine/FrameService.h"
#include "platform/AdNetwork.h"
#include "platform/DebugOptionsRegistry.h"
#include "platform/SocialSdk.h"

// One per game context. The front end installs the ad network it wants (settings from assets/ads.json,
// automatic or driven by hand); without one the game runs with no ads. Services answer from their
// Update, at the start of each frame, never inside the call that asked them.
class PlatformServices {
public:
    static PlatformServices& Current();

    AdNetwork* ads() { return _ads.get(); }
    void InstallAds(std::unique_ptr<AdNetwork> ads) { _ads = std::move(ads); }
    SocialSdk social;
    DebugOptionsRegistry debugOptions;

    void Step(Context& context);

private:
    std::unique_ptr<AdNetwork> _ads;
};

using PlatformServicesFrame = FrameService<PlatformServices, Context::Phase::Services>;
