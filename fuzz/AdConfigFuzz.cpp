// fuzz/AdConfigFuzz.cpp
// Fuzzes the ad service settings reader on any bytes parsed as JSON.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "fuzz/FuzzSupport.h"
#include "platform/AdConfig.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const nlohmann::json json = nlohmann::json::parse(data, data + size, nullptr, false);
    std::string error;
    const std::optional<AdConfig> config = AdConfig::FromJson(json, &error);
    FuzzSupport::Consume(error);
    // The masking is applied to whatever a file holds, so it gets the raw bytes too.
    FuzzSupport::Consume(MaskSecret(std::string_view(reinterpret_cast<const char*>(data), size)));
    if (!config) return 0;
    for (const std::string* secret : {&config->sdkKey, &config->bannerUnitId, &config->rewardedUnitId, &config->interstitialUnitId}) {
        FuzzSupport::Consume(MaskSecret(*secret));
        FuzzSupport::Consume(IsValidSdkKey(*secret) + IsValidAdUnitId(*secret));
    }
    FuzzSupport::Consume(config->networkName + config->rewardLabel);
    FuzzSupport::Consume(config->initLatency + config->loadLatency + config->fillRate + config->rewardedDuration +
                         config->interstitialDuration + config->bannerRefresh + config->rewardedRevenue + config->interstitialRevenue +
                         config->bannerRevenue + config->rewardAmount + config->seed);
    return 0;
}
