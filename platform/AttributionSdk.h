// platform/AttributionSdk.h
// Stand-in for the attribution service: started with the game's app token, then told of ad revenue.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ServiceEventFile.h"

enum class AttributionEnvironment { Sandbox, Production };

inline const char* AttributionEnvironmentName(AttributionEnvironment environment) {
    return environment == AttributionEnvironment::Production ? "production" : "sandbox";
}

// What the service is started with. The token is a secret: it is only ever written masked.
struct AttributionConfig {
    AttributionConfig(std::string token, AttributionEnvironment env) : appToken(std::move(token)), environment(env) {}
    std::string appToken;
    AttributionEnvironment environment;
};

// One paid ad impression as the attribution service receives it.
struct AdRevenueRecord {
    explicit AdRevenueRecord(std::string sourceName) : source(std::move(sourceName)) {}
    void SetRevenue(double amount, std::string currencyCode) {
        revenue = amount;
        currency = std::move(currencyCode);
    }
    std::string source;
    double revenue = 0.0;
    std::string currency;
    std::string network;
    std::string unit;
    std::string placement;
};

// 12 lowercase letters or digits.
bool IsValidAttributionToken(std::string_view token);

// Owned by PlatformServices, one per game context. A start with a malformed token, or one a test has
// made fail, is logged once and leaves the service stopped; reports to a stopped service are dropped.
class AttributionSdk {
public:
    // The service's name for revenue that comes from the ad mediation service.
    static constexpr const char* kMediationSource = "ad_mediation";

    explicit AttributionSdk(ServiceEventFile* file = nullptr) : recorder("attribution", file) {}

    void Start(const AttributionConfig& config);
    bool IsStarted() const { return _started; }
    void TrackAdRevenue(const AdRevenueRecord& record);

    // The revenue reports the started service accepted, oldest first: every one, up to the bound
    // of unread service records (past it the oldest half is dropped).
    const std::vector<AdRevenueRecord>& RevenueReports() const { return _reports; }

    // Test hooks.
    bool failStart = false;
    int startRequests = 0;
    ServiceRecorder recorder;

private:
    bool _started = false;
    bool _reportedDrop = false;
    std::vector<AdRevenueRecord> _reports;
};
