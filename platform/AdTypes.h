// platform/AdTypes.h
// The records, codes and names the ad service hands to the game with every callback.
#pragma once

#include <string>

// The three ad formats the game uses; names match the format strings carried in AdInfo.
enum class AdFormat { Rewarded, Interstitial, Banner };

// "REWARDED", "INTER" or "BANNER".
inline const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Rewarded: return "REWARDED";
        case AdFormat::Interstitial: return "INTER";
        case AdFormat::Banner: return "BANNER";
    }
    return "UNKNOWN";
}

enum class AdErrorCode { NoFill, NetworkError, NetworkTimeout, NotReady, DisplayFailed, InvalidUnitId, NotInitialized, Unspecified };

// "NoFill", "NetworkError", ...: the names the game writes to its log.
inline const char* AdErrorCodeName(AdErrorCode code) {
    switch (code) {
        case AdErrorCode::NoFill: return "NoFill";
        case AdErrorCode::NetworkError: return "NetworkError";
        case AdErrorCode::NetworkTimeout: return "NetworkTimeout";
        case AdErrorCode::NotReady: return "NotReady";
        case AdErrorCode::DisplayFailed: return "DisplayFailed";
        case AdErrorCode::InvalidUnitId: return "InvalidUnitId";
        case AdErrorCode::NotInitialized: return "NotInitialized";
        case AdErrorCode::Unspecified: return "Unspecified";
    }
    return "Unspecified";
}

// How the service decides outcomes: by itself over time, or only when a driver (test, desktop tool) says so.
enum class AdMode { Auto, Manual };

enum class BannerPosition { TopLeft, TopCenter, TopRight, CenterLeft, Centered, CenterRight, BottomLeft, BottomCenter, BottomRight };

inline const char* BannerPositionName(BannerPosition position) {
    switch (position) {
        case BannerPosition::TopLeft: return "TopLeft";
        case BannerPosition::TopCenter: return "TopCenter";
        case BannerPosition::TopRight: return "TopRight";
        case BannerPosition::CenterLeft: return "CenterLeft";
        case BannerPosition::Centered: return "Centered";
        case BannerPosition::CenterRight: return "CenterRight";
        case BannerPosition::BottomLeft: return "BottomLeft";
        case BannerPosition::BottomCenter: return "BottomCenter";
        case BannerPosition::BottomRight: return "BottomRight";
    }
    return "BottomCenter";
}

// Describes one ad (loaded, shown or clicked); `revenue` is what one impression of it earns, in dollars.
struct AdInfo {
    std::string networkName;
    std::string adUnitId;
    std::string placement;
    std::string format;
    double revenue = 0.0;
};

struct AdReward {
    std::string label;
    int amount = 0;
};

struct AdError {
    AdErrorCode code = AdErrorCode::Unspecified;
    std::string message;
};

// Passed with SdkInitialized: what the service started with.
struct AdSdkConfig {
    std::string networkName;
    bool limitedDataUse = false;  // the game asked for limited data processing
};

struct AdColor {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

// A part of the full-screen ad, in fractions of the screen from its top-left corner.
struct AdArea {
    double x = 0.0, y = 0.0, width = 0.0, height = 0.0;
    bool Contains(double px, double py) const { return px >= x && px <= x + width && py >= y && py <= y + height; }
};

// The full-screen ad the desktop front end should draw over the game, from Show until it is hidden.
struct OnScreenAd {
    AdFormat format = AdFormat::Rewarded;
    std::string adUnitId;
    std::string placement;
    double elapsed = 0.0;  // seconds the ad has played (unscaled), never above duration
    double duration = 0.0;
    bool canClose = false;      // false until the ad has actually been displayed
    bool rewardEarned = false;  // a rewarded ad that has played to its end; closing now still rewards
    // The ad's call-to-action button: the one place where a tap opens the advertiser (a click).
    AdArea callToAction{0.2, 0.565, 0.6, 0.075};
};

// Running totals per format, for tests and the driver.
struct AdCounters {
    int loadsRequested = 0;
    int fills = 0;
    int loadFailures = 0;
    int showsRequested = 0;
    int displays = 0;
    int displayFailures = 0;
    int rewards = 0;
    int clicks = 0;
    double revenue = 0.0;
};
