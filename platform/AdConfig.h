// platform/AdConfig.h
// Settings of the simulated ad service: the game's keys and unit ids, and how the simulation behaves.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

// Plain settings, read once at start-up (usually from assets/ads.json) and copied into the AdNetwork.
// Every field has a working default; the ids default to empty, which means "any id of the right form".
struct AdConfig {
    std::string sdkKey;        // 86 letters, digits or hyphens
    std::string bannerUnitId;  // 16 lowercase hex digits each
    std::string rewardedUnitId;
    std::string interstitialUnitId;

    double initLatency = 0.5;  // seconds, unscaled
    double loadLatency = 1.5;
    double fillRate = 0.9;  // chance a load fills, 0..1
    double rewardedDuration = 5.0;
    double interstitialDuration = 4.0;
    double bannerRefresh = 30.0;  // a banner loads a new creative this often

    double rewardedRevenue = 0.012;  // dollars per impression
    double interstitialRevenue = 0.006;
    double bannerRevenue = 0.0004;

    std::string networkName = "SimNetwork";
    std::string rewardLabel = "reward";
    int rewardAmount = 1;
    std::uint32_t seed = 1;

    // Reads an object whose fields override the defaults; revenue is an object {rewarded, interstitial, banner}.
    // On any unknown field, wrong type or out-of-range value, returns nullopt and names the field in *error.
    static std::optional<AdConfig> FromJson(const nlohmann::json& json, std::string* error);
    // Reads and parses a JSON file; errors name the file or the field.
    static std::optional<AdConfig> FromFile(const std::string& path, std::string* error);
};

bool IsValidSdkKey(std::string_view key);
bool IsValidAdUnitId(std::string_view unitId);

// A loggable stand-in for a key or id: at most its first 4 characters (never more than half of it),
// then "…" and the length, e.g. "3fa0…(16)".
std::string MaskSecret(std::string_view secret);
