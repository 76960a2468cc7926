// platform/AdNetwork.h
// The game's ad mediation service: a local simulation with the same calls and callbacks as a real one.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.h"
#include "platform/AdConfig.h"
#include "platform/AdTypes.h"

class AdNetwork;

// One full-screen format (rewarded or interstitial) as the game sees it.
// Owned by its AdNetwork and lives exactly as long; every event is raised from AdNetwork::Update only.
class FullscreenAds {
public:
    FullscreenAds(const FullscreenAds&) = delete;
    FullscreenAds& operator=(const FullscreenAds&) = delete;

    // Asks for an ad; answered later by Loaded or LoadFailed. A second Load while one is in flight is ignored;
    // Load on a unit that already holds an ad announces Loaded again.
    void Load(const std::string& adUnitId);
    bool IsReady(const std::string& adUnitId) const;
    // Shows the loaded ad and consumes it. Answered by Displayed (then RevenuePaid, then ReceivedReward and/or
    // Hidden when it ends) or by DisplayFailed alone.
    void Show(const std::string& adUnitId, const std::string& placement = "", const std::string& customData = "");
    AdFormat Format() const { return _format; }

    Event<const std::string&, const AdInfo&> Loaded;
    Event<const std::string&, const AdError&> LoadFailed;
    Event<const std::string&, const AdError&, const AdInfo&> DisplayFailed;
    Event<const std::string&, const AdInfo&> Displayed;
    Event<const std::string&, const AdInfo&> Clicked;
    Event<const std::string&, const AdInfo&> Hidden;
    Event<const std::string&, const AdInfo&> RevenuePaid;
    Event<const std::string&, const AdReward&, const AdInfo&> ReceivedReward;  // rewarded ads only

private:
    friend class AdNetwork;
    FullscreenAds(AdNetwork& network, AdFormat format) : _network(network), _format(format) {}

    AdNetwork& _network;
    AdFormat _format;
};

// The banners as the game and the desktop front end see them. Owned by its AdNetwork and lives as long.
// A created banner loads at once and then loads a fresh creative every bannerRefresh seconds.
class BannerAds {
public:
    BannerAds(const BannerAds&) = delete;
    BannerAds& operator=(const BannerAds&) = delete;

    void Create(const std::string& adUnitId, BannerPosition position);
    void Destroy(const std::string& adUnitId);
    void SetBackgroundColor(const std::string& adUnitId, float r, float g, float b, float a);
    void Show(const std::string& adUnitId);
    void Hide(const std::string& adUnitId);
    // The user taps a visible banner: Clicked, then Expanded; false when there is nothing to tap.
    bool Click(const std::string& adUnitId);
    // The user returns from an expanded banner: Collapsed. Automatic after a moment in Auto mode.
    bool Collapse(const std::string& adUnitId);

    bool Exists(const std::string& adUnitId) const;
    bool IsVisible(const std::string& adUnitId) const;
    bool HasCreative(const std::string& adUnitId) const;
    bool IsExpanded(const std::string& adUnitId) const;
    BannerPosition Position(const std::string& adUnitId) const;  // BottomCenter for an unknown banner
    AdColor BackgroundColor(const std::string& adUnitId) const;
    int CreativeSerial(const std::string& adUnitId) const;  // rises with every filled load; 0 before the first

    Event<const std::string&, const AdInfo&> Loaded;
    Event<const std::string&, const AdError&> LoadFailed;
    Event<const std::string&, const AdInfo&> Clicked;
    Event<const std::string&, const AdInfo&> RevenuePaid;
    Event<const std::string&, const AdInfo&> Expanded;
    Event<const std::string&, const AdInfo&> Collapsed;

private:
    friend class AdNetwork;
    explicit BannerAds(AdNetwork& network) : _network(network) {}

    AdNetwork& _network;
};

// The one ad service of a game: owned by whoever builds the game's platform layer, reached by the game
// through a pointer. Time advances only through Update (unscaled seconds); every callback is queued and
// delivered from Update, in the order it happened, and never inside the call that caused it.
class AdNetwork {
public:
    explicit AdNetwork(AdConfig config = {}, AdMode mode = AdMode::Auto);
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    // --- The calls the game makes ---
    void SetSdkKey(std::string key);
    void SetDataProcessingOptions(std::vector<std::string> options, int country, int state);
    // Starts the service; SdkInitialized follows after initLatency. A missing or malformed key is logged
    // and the service never starts (loads then fail with NotInitialized).
    void InitializeSdk();
    bool IsInitialized() const { return _init == InitState::Done; }
    Event<const AdSdkConfig&> SdkInitialized;

    FullscreenAds& Rewarded() { return _rewarded; }
    FullscreenAds& Interstitial() { return _interstitial; }
    BannerAds& Banner() { return _banner; }
    const FullscreenAds& Rewarded() const { return _rewarded; }
    const FullscreenAds& Interstitial() const { return _interstitial; }
    const BannerAds& Banner() const { return _banner; }

    // Once per frame with unscaled seconds: the ad's countdown keeps running while the game's clock is stopped.
    void Update(double unscaledDt);

    // --- The full-screen ad for the desktop overlay ---
    std::optional<OnScreenAd> OnScreen() const;
    // Ends the ad now: rewarded only if it had played to its end. False when no displayed ad is up.
    bool CloseOnScreenAd();
    // Plays the ad to its end: reward (rewarded ads), then Hidden.
    bool FinishOnScreenAd();
    // The user taps the ad's call-to-action: Clicked, at most once per ad.
    bool ClickOnScreenAd();
    // The user taps the ad at a point (fractions of the screen from the top-left corner): a click
    // only on the call-to-action, as a real ad counts one; a tap anywhere else does nothing.
    bool TapOnScreenAd(double x, double y);

    // --- Driver controls (Manual mode); each returns false when there was nothing to act on ---
    void SetMode(AdMode mode) { _mode = mode; }
    AdMode Mode() const { return _mode; }
    bool ManualInit();
    // Completes the oldest pending rewarded or interstitial load, or the oldest of one format (banners included).
    bool ManualFill();
    bool ManualFill(AdFormat format);
    bool ManualNoFill();
    bool ManualNoFill(AdFormat format);
    bool ManualFailLoad(AdErrorCode code, std::optional<AdFormat> format = std::nullopt);
    // The ad on screen (displayed first if it was still pending) grants its reward and closes.
    bool ManualReward();
    // The ad on screen (displayed first if it was still pending) closes without a reward.
    bool ManualClose();
    // The ad asked to show fails with DisplayFailed; with none pending, the next show of either format will.
    bool ManualFailDisplay();
    // The actions above by name, for the driver and the desktop's scripted runs: "init", "fill",
    // "nofill", "reward", "close", "fail-display", "finish", "click". Whether it acted; none for
    // an unknown name.
    std::optional<bool> ManualAction(std::string_view name);

    // --- Forcing outcomes in Auto mode ---
    // The next `count` automatic load results of `format`: a fill when `failure` is empty, else that error.
    void ForceNextLoads(AdFormat format, int count, std::optional<AdErrorCode> failure);
    void FailNextDisplay(AdFormat format);
    void SetFillRate(double fillRate);    // clamped to 0..1
    void SetLoadLatency(double seconds);  // for loads requested from now on

    // --- Records ---
    const AdConfig& Config() const { return _config; }
    const std::string& SdkKey() const { return _sdkKey; }
    const std::vector<std::string>& DataProcessingOptions() const { return _dataOptions; }
    int DataProcessingCountry() const { return _dataCountry; }
    int DataProcessingState() const { return _dataState; }
    const AdCounters& Counters(AdFormat format) const { return _counters[Index(format)]; }
    AdCounters TotalCounters() const;
    int PendingLoads(AdFormat format) const;
    // Short lines, oldest first, of what was asked and what was delivered; ids appear masked.
    std::vector<std::string> TakeEventLog();

private:
    friend class FullscreenAds;
    friend class BannerAds;

    enum class InitState { Idle, Pending, Done };
    enum class LoadState { Idle, Loading, Ready };
    enum class Kind {
        SdkInitialized,
        Loaded,
        LoadFailed,
        DisplayFailed,
        Displayed,
        Clicked,
        Hidden,
        RevenuePaid,
        ReceivedReward,
        Expanded,
        Collapsed
    };

    // One full-screen ad unit the game has asked for.
    struct Unit {
        AdFormat format;
        std::string id;
        LoadState state = LoadState::Idle;
        double due = 0.0;
        std::uint64_t order = 0;  // request order, so ties and manual completion go oldest first
    };
    struct BannerSlot {
        std::string id;
        BannerPosition position = BannerPosition::BottomCenter;
        AdColor color;
        bool visible = false;
        bool hasCreative = false;
        bool creativePaid = false;  // each creative earns once, the first time it is seen
        bool loading = false;
        bool expanded = false;
        double due = 0.0;
        double nextLoad = 0.0;
        double collapseAt = 0.0;
        std::uint64_t order = 0;
        int serial = 0;
    };
    // The full-screen ad between Show and its end.
    struct Screen {
        AdFormat format;
        std::string unit;
        std::string placement;
        double duration = 0.0;
        double elapsed = 0.0;
        bool displayed = false;
        bool clicked = false;
        bool failDisplay = false;
    };
    struct Delivery {
        Kind kind;
        AdFormat format;
        std::string unit;
        AdInfo info;
        AdError error;
        AdReward reward;
    };

    static int Index(AdFormat format) { return static_cast<int>(format); }

    // Full-screen
    void Load(AdFormat format, const std::string& unitId);
    bool IsReady(AdFormat format, const std::string& unitId) const;
    void Show(AdFormat format, const std::string& unitId, const std::string& placement, const std::string& customData);
    Unit* FindUnit(AdFormat format, const std::string& unitId);
    const Unit* FindUnit(AdFormat format, const std::string& unitId) const;
    void CompleteLoad(Unit& unit, std::optional<AdErrorCode> failure);
    void Display();
    void EndScreen(bool rewarded);

    // Banners
    BannerSlot* FindBanner(const std::string& unitId);
    const BannerSlot* FindBanner(const std::string& unitId) const;
    void CreateBanner(const std::string& unitId, BannerPosition position);
    void DestroyBanner(const std::string& unitId);
    void StartBannerLoad(BannerSlot& banner);
    void CompleteBannerLoad(BannerSlot& banner, std::optional<AdErrorCode> failure);
    void PayBanner(BannerSlot& banner);
    void ShowBanner(const std::string& unitId, bool visible);
    bool ClickBanner(const std::string& unitId);
    bool CollapseBanner(const std::string& unitId);
    void UpdateBanners();

    // Shared
    bool CheckUnit(AdFormat format, const std::string& unitId, AdError& error);
    std::optional<AdErrorCode> DecideLoad(AdFormat format);
    bool FailOldestLoad(std::optional<AdFormat> format, std::optional<AdErrorCode> failure);
    void CompleteInit();
    AdInfo Info(AdFormat format, const std::string& unitId, const std::string& placement) const;
    double Revenue(AdFormat format) const;
    void Queue(Kind kind, AdFormat format, const std::string& unitId, AdInfo info, AdError error = {}, AdReward reward = {});
    void Deliver(const Delivery& d);
    void Note(std::string line);

    AdConfig _config;
    AdMode _mode;
    FullscreenAds _rewarded;
    FullscreenAds _interstitial;
    BannerAds _banner;

    std::string _sdkKey;
    std::vector<std::string> _dataOptions;
    int _dataCountry = 0;
    int _dataState = 0;
    InitState _init = InitState::Idle;
    AdSdkConfig _sdkConfig;
    double _initDue = 0.0;

    double _now = 0.0;
    std::uint64_t _nextOrder = 0;
    std::mt19937 _rng;
    std::vector<Unit> _units;
    std::vector<BannerSlot> _banners;
    std::optional<Screen> _screen;
    std::deque<std::optional<AdErrorCode>> _forced[3];
    bool _failNextDisplay[3] = {};
    AdCounters _counters[3];

    // Two buffers so that callbacks queued by handlers wait for the next Update, and neither reallocates
    // once warm.
    std::vector<Delivery> _queue;
    std::vector<Delivery> _delivering;
    bool _inDelivery = false;
    bool _reportedReentry = false;

    std::vector<std::string> _eventLog;
    std::vector<std::string> _reportedUnits;  // bad ids already written to the log, so each is logged once
    bool _reportedKey = false;
};
