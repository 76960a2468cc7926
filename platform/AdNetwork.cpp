// platform/AdNetwork.cpp
// The simulated ad service: timing, fill decisions, the on-screen ad and the callback queue.
#include "platform/AdNetwork.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Log.h"

namespace {

// Accumulated frame times drift; a load due at 1.5 s must complete after ninety 1/60 s frames.
constexpr double kTimeSlack = 1e-9;
// How long an expanded banner stays open in Auto mode before the user "comes back".
constexpr double kBannerExpandSeconds = 2.0;
// When the log holds 1000 lines, Note drops the oldest 500 before adding the new one, so it
// continues from 501 lines. Trimming half at once keeps the costly front erase rare.
constexpr std::size_t kEventLogLimit = 1000;

// The table follows the declaration order of AdNetwork::Kind and is indexed without a range check,
// so a kind added or moved there must be added or moved here as well.
const char* KindName(int kind) {
    static const char* const names[] = {"SdkInitialized", "Loaded",      "LoadFailed",     "DisplayFailed", "Displayed", "Clicked",
                                        "Hidden",         "RevenuePaid", "ReceivedReward", "Expanded",      "Collapsed"};
    return names[kind];
}

// Every branch returns a non-empty text. Load relies on that, because it reads an empty message as
// "no error".
const char* ErrorMessage(AdErrorCode code) {
    switch (code) {
        case AdErrorCode::NoFill: return "no ad available";
        case AdErrorCode::NetworkError: return "network error";
        case AdErrorCode::NetworkTimeout: return "network timed out";
        case AdErrorCode::NotReady: return "no ad loaded for this unit";
        case AdErrorCode::DisplayFailed: return "the ad could not be displayed";
        case AdErrorCode::InvalidUnitId: return "invalid ad unit id";
        case AdErrorCode::NotInitialized: return "the ad service is not initialised";
        case AdErrorCode::Unspecified: return "unspecified error";
    }
    return "unspecified error";
}

// An empty message is replaced by the stock text for the code, so an error built here always
// carries a message.
AdError MakeError(AdErrorCode code, std::string message = {}) {
    return {code, message.empty() ? std::string(ErrorMessage(code)) : std::move(message)};
}

}  // namespace

// ---------------------------------------------------------------- facades

void FullscreenAds::Load(const std::string& adUnitId) { _network.Load(_format, adUnitId); }
bool FullscreenAds::IsReady(const std::string& adUnitId) const { return _network.IsReady(_format, adUnitId); }
void FullscreenAds::Show(const std::string& adUnitId, const std::string& placement, const std::string& customData) {
    _network.Show(_format, adUnitId, placement, customData);
}

void BannerAds::Create(const std::string& adUnitId, BannerPosition position) { _network.CreateBanner(adUnitId, position); }
void BannerAds::Destroy(const std::string& adUnitId) { _network.DestroyBanner(adUnitId); }
void BannerAds::SetBackgroundColor(const std::string& adUnitId, float r, float g, float b, float a) {
    // An unknown banner is ignored without a log line. Each channel is clamped on its own, so 1.5
    // is stored as 1 and -0.2 as 0.
    if (AdNetwork::BannerSlot* banner = _network.FindBanner(adUnitId))
        banner->color = {std::clamp(r, 0.0f, 1.0f), std::clamp(g, 0.0f, 1.0f), std::clamp(b, 0.0f, 1.0f), std::clamp(a, 0.0f, 1.0f)};
}
void BannerAds::Show(const std::string& adUnitId) { _network.ShowBanner(adUnitId, true); }
void BannerAds::Hide(const std::string& adUnitId) { _network.ShowBanner(adUnitId, false); }
bool BannerAds::Click(const std::string& adUnitId) { return _network.ClickBanner(adUnitId); }
bool BannerAds::Collapse(const std::string& adUnitId) { return _network.CollapseBanner(adUnitId); }

bool BannerAds::Exists(const std::string& adUnitId) const { return _network.FindBanner(adUnitId) != nullptr; }
bool BannerAds::IsVisible(const std::string& adUnitId) const {
    const AdNetwork::BannerSlot* banner = _network.FindBanner(adUnitId);
    return banner && banner->visible;
}
bool BannerAds::HasCreative(const std::string& adUnitId) const {
    const AdNetwork::BannerSlot* banner = _network.FindBanner(adUnitId);
    return banner && banner->hasCreative;
}
bool BannerAds::IsExpanded(const std::string& adUnitId) const {
    const AdNetwork::BannerSlot* banner = _network.FindBanner(adUnitId);
    return banner && banner->expanded;
}
// The fallback equals the position a new slot starts with, so a caller that must tell "unknown"
// from "at the bottom" has to ask Exists.
BannerPosition BannerAds::Position(const std::string& adUnitId) const {
    const AdNetwork::BannerSlot* banner = _network.FindBanner(adUnitId);
    return banner ? banner->position : BannerPosition::BottomCenter;
}
AdColor BannerAds::BackgroundColor(const std::string& adUnitId) const {
    const AdNetwork::BannerSlot* banner = _network.FindBanner(adUnitId);
    return banner ? banner->color : AdColor{};
}
int BannerAds::CreativeSerial(const std::string& adUnitId) const {
    const AdNetwork::BannerSlot* banner = _network.FindBanner(adUnitId);
    return banner ? banner->serial : 0;
}

// ---------------------------------------------------------------- service

AdNetwork::AdNetwork(AdConfig config, AdMode mode)
    : _config(std::move(config)),
      _mode(mode),
      _rewarded(*this, AdFormat::Rewarded),
      _interstitial(*this, AdFormat::Interstitial),
      _banner(*this),
      _rng(_config.seed) {}

void AdNetwork::SetSdkKey(std::string key) { _sdkKey = std::move(key); }

// The options are only stored and logged here. CompleteInit reads them once, so a change made
// after start-up has finished no longer reaches the configuration given to SdkInitialized
// handlers.
void AdNetwork::SetDataProcessingOptions(std::vector<std::string> options, int country, int state) {
    _dataOptions = std::move(options);
    _dataCountry = country;
    _dataState = state;
    std::string line = "SDK DataProcessing";
    for (const std::string& o : _dataOptions) line += " " + o;
    Note(line + " country=" + std::to_string(country) + " state=" + std::to_string(state));
}

// A refused key leaves the state at Idle, so the game can set another key and call again. Once a
// start is accepted, further calls do nothing but leave a line in the event log.
void AdNetwork::InitializeSdk() {
    if (_init != InitState::Idle) {
        Note("SDK Initialize ignored (already started)");
        return;
    }
    // The key must be well formed and, when the config names a key, equal to it. With no key in
    // the config, any well-formed key is accepted.
    bool keyOk = IsValidSdkKey(_sdkKey) && (_config.sdkKey.empty() || _sdkKey == _config.sdkKey);
    if (!keyOk) {
        Note("SDK Initialize refused: bad key " + MaskSecret(_sdkKey));
        // The event log records every refusal, but the error log gets only the first, so repeated
        // attempts cannot flood it.
        if (!_reportedKey) {
            _reportedKey = true;
            Log::Error("ads: cannot start " + _config.networkName + ": the SDK key " + MaskSecret(_sdkKey) +
                       (IsValidSdkKey(_sdkKey) ? " is not this game's key" : " is not 86 letters, digits or hyphens") + "; ads stay off");
        }
        return;
    }
    _init = InitState::Pending;
    // Only Auto mode compares this time with the clock. In Manual mode the start stays pending
    // until ManualInit.
    _initDue = _now + _config.initLatency;
    Note("SDK Initialize key=" + MaskSecret(_sdkKey));
    Log::Info("ads: starting " + _config.networkName + " with key " + MaskSecret(_sdkKey));
}

// The state becomes Done at once while the callback is only queued, so loads are accepted slightly
// before handlers hear SdkInitialized. The Banner format passed to Queue is a filler: Deliver
// tests for this kind before it looks at the format.
void AdNetwork::CompleteInit() {
    _init = InitState::Done;
    _sdkConfig = {_config.networkName, std::find(_dataOptions.begin(), _dataOptions.end(), "LDU") != _dataOptions.end()};
    Queue(Kind::SdkInitialized, AdFormat::Banner, {}, {});
    Log::Info("ads: " + _config.networkName + " started");
}

// One step moves the clock, settles start-up and due loads, runs the banners, advances the
// full-screen ad and only then delivers callbacks. Start-up comes first so that a banner retry due
// in the same frame already finds the service initialised. Handlers run last, when no loop over
// units or banners is active, so they may freely load, show, create or destroy.
void AdNetwork::Update(double unscaledDt) {
    if (_inDelivery) {
        // A handler pumping the service would deliver callbacks inside another callback.
        if (!_reportedReentry) {
            _reportedReentry = true;
            Log::Error("ads: Update called from inside an ad callback; ignored");
        }
        return;
    }
    // The clock must never run backwards or become NaN. A NaN in _now would make every later
    // due-time comparison false, and nothing would complete again. A bad step therefore counts as
    // zero, and the rest of the update still runs.
    if (!std::isfinite(unscaledDt) || unscaledDt < 0.0) unscaledDt = 0.0;
    _now += unscaledDt;
    const double now = _now + kTimeSlack;

    if (_mode == AdMode::Auto) {
        if (_init == InitState::Pending && _initDue <= now) CompleteInit();
        // Complete every due load in the order the results would arrive: earliest due, then oldest request.
        for (;;) {
            Unit* next = nullptr;
            // The order matters because each completion takes the next forced outcome or random
            // number. If load A is due at 2.0 and load B, requested later with a shorter latency,
            // at 1.5, a frame reaching 2.5 settles B first.
            for (Unit& u : _units)
                if (u.state == LoadState::Loading && u.due <= now &&
                    (!next || u.due < next->due || (u.due == next->due && u.order < next->order)))
                    next = &u;
            // The loop ends because CompleteLoad always moves the chosen unit out of Loading, so
            // no unit is picked twice.
            if (!next) break;
            CompleteLoad(*next, DecideLoad(next->format));
        }
    }
    // This runs in Manual mode too, since the refresh timer starts new banner loads in both modes.
    UpdateBanners();

    if (_screen) {
        // A pending show is resolved in the first Update after Show and starts counting in the one
        // after that, so the frame that displays the ad adds nothing to its elapsed time.
        if (_screen->displayed) {
            // Elapsed time stops at the duration: 4.9 s plus a 0.5 s frame of a 5 s ad gives 5.0.
            // In Manual mode the ad then stays up until something closes it.
            _screen->elapsed = std::min(_screen->elapsed + unscaledDt, _screen->duration);
            if (_mode == AdMode::Auto && _screen->elapsed + kTimeSlack >= _screen->duration) EndScreen(true);
        } else {
            Display();
        }
    }

    if (_queue.empty()) return;
    _delivering.clear();
    // Handlers append to the now empty _queue while the loop walks _delivering, so the loop's
    // iterators stay valid and what they cause is delivered in the next Update.
    std::swap(_queue, _delivering);
    _inDelivery = true;
    for (const Delivery& d : _delivering) Deliver(d);
    _inDelivery = false;
    _delivering.clear();
}

// ---------------------------------------------------------------- full-screen

AdNetwork::Unit* AdNetwork::FindUnit(AdFormat format, const std::string& unitId) {
    // The match needs both format and id, so the same id under two formats would be two units. The
    // pointer refers into _units and is good only until Load appends another entry.
    for (Unit& u : _units)
        if (u.format == format && u.id == unitId) return &u;
    return nullptr;
}

const AdNetwork::Unit* AdNetwork::FindUnit(AdFormat format, const std::string& unitId) const {
    for (const Unit& u : _units)
        if (u.format == format && u.id == unitId) return &u;
    return nullptr;
}

void AdNetwork::Load(AdFormat format, const std::string& unitId) {
    const char* name = AdFormatName(format);
    Unit* unit = FindUnit(format, unitId);
    // The two early exits come before the counters, so a repeated Load is not counted as a
    // request. Neither of them changes the unit's state or its due time.
    if (unit && unit->state == LoadState::Loading) {
        Note(std::string(name) + " Load " + MaskSecret(unitId) + " ignored (already loading)");
        return;
    }
    if (unit && unit->state == LoadState::Ready) {
        Note(std::string(name) + " Load " + MaskSecret(unitId) + " (already loaded)");
        Queue(Kind::Loaded, format, unitId, Info(format, unitId, {}));
        return;
    }
    AdCounters& counters = _counters[Index(format)];
    ++counters.loadsRequested;
    Note(std::string(name) + " Load " + MaskSecret(unitId));
    AdError error;
    // The start-up test comes first, so before initialisation even a malformed id is reported as
    // NotInitialized. CheckUnit writes to the error only when it rejects the id, which is why the
    // message test below is enough to detect either failure.
    if (!IsInitialized()) error = MakeError(AdErrorCode::NotInitialized);
    else CheckUnit(format, unitId, error);
    if (!error.message.empty()) {
        ++counters.loadFailures;
        Queue(Kind::LoadFailed, format, unitId, {}, std::move(error));
        return;
    }
    // A unit is added only once its id has passed the checks, and it stays in the list to be
    // reused by later loads. The pointer is taken after the append because growing the vector can
    // move its elements.
    if (!unit) {
        _units.push_back({format, unitId});
        unit = &_units.back();
    }
    unit->state = LoadState::Loading;
    // The due time is fixed at request, counted from the clock of the last Update, so a later
    // SetLoadLatency does not move it.
    unit->due = _now + _config.loadLatency;
    unit->order = _nextOrder++;
}

bool AdNetwork::IsReady(AdFormat format, const std::string& unitId) const {
    const Unit* unit = FindUnit(format, unitId);
    return unit && unit->state == LoadState::Ready;
}

// An empty failure means a fill. After a failure the unit returns to Idle and nothing retries it,
// so the next attempt needs another Load from the game.
void AdNetwork::CompleteLoad(Unit& unit, std::optional<AdErrorCode> failure) {
    AdCounters& counters = _counters[Index(unit.format)];
    if (failure) {
        unit.state = LoadState::Idle;
        ++counters.loadFailures;
        Queue(Kind::LoadFailed, unit.format, unit.id, {}, MakeError(*failure));
    } else {
        unit.state = LoadState::Ready;
        ++counters.fills;
        Queue(Kind::Loaded, unit.format, unit.id, Info(unit.format, unit.id, {}));
    }
}

// Show only reserves the screen or queues a failure. The next Update, or a manual action before
// it, calls Display to put the ad up.
void AdNetwork::Show(AdFormat format, const std::string& unitId, const std::string& placement, const std::string& customData) {
    AdCounters& counters = _counters[Index(format)];
    ++counters.showsRequested;
    Note(std::string(AdFormatName(format)) + " Show " + MaskSecret(unitId) + (placement.empty() ? "" : " at " + placement) +
         (customData.empty() ? "" : " with custom data"));
    AdInfo info = Info(format, unitId, placement);
    std::optional<AdError> error;
    Unit* unit = FindUnit(format, unitId);
    // The order decides which reason is reported. A refusal leaves the unit alone, so an ad that
    // is turned away because another is on screen stays Ready and can be shown later.
    if (!IsInitialized()) error = MakeError(AdErrorCode::NotInitialized);
    else if (_screen) error = MakeError(AdErrorCode::DisplayFailed, "another full-screen ad is on screen");
    else if (!unit || unit->state != LoadState::Ready) error = MakeError(AdErrorCode::NotReady);
    if (error) {
        ++counters.displayFailures;
        Queue(Kind::DisplayFailed, format, unitId, std::move(info), std::move(*error));
        return;
    }
    // The ad is used up here, not when it appears. IsReady turns false at once, and a display that
    // fails afterwards still costs the loaded ad.
    unit->state = LoadState::Idle;
    double duration = format == AdFormat::Rewarded ? _config.rewardedDuration : _config.interstitialDuration;
    // The armed failure moves from the format's flag to this one show, and the flag is then
    // cleared. Shows refused above never get here, so they do not use it up.
    bool& failFlag = _failNextDisplay[Index(format)];
    _screen = Screen{format, unitId, placement, duration, 0.0, false, false, failFlag};
    failFlag = false;
}

// Resolves the show asked for since the last Update: on screen, or a display failure.
void AdNetwork::Display() {
    // Callers must make sure that _screen holds an ad that is not yet displayed; a second call
    // would count its display and revenue twice.
    Screen& s = *_screen;
    AdCounters& counters = _counters[Index(s.format)];
    AdInfo info = Info(s.format, s.unit, s.placement);
    if (s.failDisplay) {
        ++counters.displayFailures;
        Queue(Kind::DisplayFailed, s.format, s.unit, std::move(info), MakeError(AdErrorCode::DisplayFailed));
        // The reset has to come last, because s refers into _screen and its strings are read by
        // the Queue call above.
        _screen.reset();
        return;
    }
    s.displayed = true;
    ++counters.displays;
    // Revenue is booked when the ad appears, so closing it early does not take the earnings back.
    counters.revenue += info.revenue;
    Queue(Kind::Displayed, s.format, s.unit, info);
    Queue(Kind::RevenuePaid, s.format, s.unit, std::move(info));
}

// Precondition: _screen holds an ad. The rewarded flag has an effect only for the rewarded format;
// an interstitial ended with true just queues Hidden.
void AdNetwork::EndScreen(bool rewarded) {
    Screen& s = *_screen;
    AdInfo info = Info(s.format, s.unit, s.placement);
    if (rewarded && s.format == AdFormat::Rewarded) {
        ++_counters[Index(s.format)].rewards;
        // The reward is queued before Hidden, so a handler that resumes the game on Hidden already
        // knows about it.
        Queue(Kind::ReceivedReward, s.format, s.unit, info, {}, AdReward{_config.rewardLabel, _config.rewardAmount});
    }
    Queue(Kind::Hidden, s.format, s.unit, std::move(info));
    _screen.reset();
}

std::optional<OnScreenAd> AdNetwork::OnScreen() const {
    if (!_screen) return std::nullopt;
    const Screen& s = *_screen;
    // This is the same test that CloseOnScreenAd applies, so the flag tells the overlay whether
    // closing now would grant the reward.
    bool earned = s.format == AdFormat::Rewarded && s.displayed && s.elapsed + kTimeSlack >= s.duration;
    return OnScreenAd{s.format, s.unit, s.placement, s.elapsed, s.duration, s.displayed, earned};
}

bool AdNetwork::CloseOnScreenAd() {
    if (!_screen || !_screen->displayed) return false;
    // The time played decides: closing a 5 s rewarded ad at 3 s queues only Hidden, while closing
    // it at 5 s queues ReceivedReward first.
    EndScreen(_screen->elapsed + kTimeSlack >= _screen->duration);
    return true;
}

bool AdNetwork::FinishOnScreenAd() {
    if (!_screen || !_screen->displayed) return false;
    EndScreen(true);
    return true;
}

bool AdNetwork::ClickOnScreenAd() {
    // The clicked flag belongs to the Screen, which Show builds anew, so the limit of one click
    // applies per showing and not per unit.
    if (!_screen || !_screen->displayed || _screen->clicked) return false;
    _screen->clicked = true;
    ++_counters[Index(_screen->format)].clicks;
    Queue(Kind::Clicked, _screen->format, _screen->unit, Info(_screen->format, _screen->unit, _screen->placement));
    return true;
}

bool AdNetwork::TapOnScreenAd(double x, double y) {
    const std::optional<OnScreenAd> ad = OnScreen();
    // The hit test also works on an ad that is still pending, but ClickOnScreenAd then refuses it,
    // so a tap counts only once the ad is displayed.
    if (!ad || !ad->callToAction.Contains(x, y)) return false;
    return ClickOnScreenAd();
}

// ---------------------------------------------------------------- banners

AdNetwork::BannerSlot* AdNetwork::FindBanner(const std::string& unitId) {
    // The pointer refers into _banners, so creating or destroying a banner can invalidate it. Look
    // the banner up again after either.
    for (BannerSlot& b : _banners)
        if (b.id == unitId) return &b;
    return nullptr;
}

const AdNetwork::BannerSlot* AdNetwork::FindBanner(const std::string& unitId) const {
    for (const BannerSlot& b : _banners)
        if (b.id == unitId) return &b;
    return nullptr;
}

void AdNetwork::CreateBanner(const std::string& unitId, BannerPosition position) {
    Note(std::string("BANNER Create ") + MaskSecret(unitId) + " " + BannerPositionName(position));
    // Creating an existing banner only moves it. Its creative, visibility, colour and load timer
    // are kept, and no new load starts.
    if (BannerSlot* existing = FindBanner(unitId)) {
        existing->position = position;
        return;
    }
    AdError error;
    // A rejected id gets no slot, so no refresh will retry it and a later Show finds no banner. It
    // still counts as one request and one failure, as a rejected full-screen load does.
    if (!CheckUnit(AdFormat::Banner, unitId, error)) {
        ++_counters[Index(AdFormat::Banner)].loadsRequested;
        ++_counters[Index(AdFormat::Banner)].loadFailures;
        Queue(Kind::LoadFailed, AdFormat::Banner, unitId, {}, std::move(error));
        return;
    }
    BannerSlot banner;
    banner.id = unitId;
    banner.position = position;
    _banners.push_back(std::move(banner));
    // The load must be started on the stored element, since the local banner has been moved from.
    // The slot begins hidden, and loading does not wait for it to be shown.
    StartBannerLoad(_banners.back());
}

void AdNetwork::DestroyBanner(const std::string& unitId) {
    Note("BANNER Destroy " + MaskSecret(unitId));
    // A load in flight disappears with its slot and gets no answer. Callbacks already queued still
    // arrive, because each Delivery holds its own copy of the id.
    std::erase_if(_banners, [&](const BannerSlot& b) { return b.id == unitId; });
}

void AdNetwork::StartBannerLoad(BannerSlot& banner) {
    AdCounters& counters = _counters[Index(AdFormat::Banner)];
    ++counters.loadsRequested;
    if (!IsInitialized()) {
        // Retried on the refresh timer, so a banner made before start-up finishes still fills eventually.
        ++counters.loadFailures;
        // With a refresh of 10 s, say, a banner created at time 0 before start-up fails at once
        // and tries again at 10 s, not as soon as the service starts.
        banner.nextLoad = _now + _config.bannerRefresh;
        Queue(Kind::LoadFailed, AdFormat::Banner, banner.id, {}, MakeError(AdErrorCode::NotInitialized));
        return;
    }
    banner.loading = true;
    banner.due = _now + _config.loadLatency;
    banner.order = _nextOrder++;
}

void AdNetwork::CompleteBannerLoad(BannerSlot& banner, std::optional<AdErrorCode> failure) {
    AdCounters& counters = _counters[Index(AdFormat::Banner)];
    banner.loading = false;
    // The refresh is counted from completion, not from the request. With a latency of 1.5 s and a
    // refresh of 10 s, a load requested at 0 is followed by the next at about 11.5 s. A failed
    // load waits just as long.
    banner.nextLoad = _now + _config.bannerRefresh;
    if (failure) {
        // The banner keeps showing its previous creative, as a real one does.
        ++counters.loadFailures;
        Queue(Kind::LoadFailed, AdFormat::Banner, banner.id, {}, MakeError(*failure));
        return;
    }
    ++counters.fills;
    banner.hasCreative = true;
    // The new creative has not earned yet. If the banner is hidden, the payment waits until
    // ShowBanner makes it visible.
    banner.creativePaid = false;
    ++banner.serial;
    Queue(Kind::Loaded, AdFormat::Banner, banner.id, Info(AdFormat::Banner, banner.id, {}));
    // Paying after Loaded is queued means handlers hear of the creative before its revenue.
    if (banner.visible) PayBanner(banner);
}

// Callers check that the creative is visible and unpaid. Banners have no Displayed callback, so a
// paid creative is what counts as a display.
void AdNetwork::PayBanner(BannerSlot& banner) {
    banner.creativePaid = true;
    AdCounters& counters = _counters[Index(AdFormat::Banner)];
    AdInfo info = Info(AdFormat::Banner, banner.id, {});
    ++counters.displays;
    counters.revenue += info.revenue;
    Queue(Kind::RevenuePaid, AdFormat::Banner, banner.id, std::move(info));
}

void AdNetwork::ShowBanner(const std::string& unitId, bool visible) {
    Note(std::string("BANNER ") + (visible ? "Show " : "Hide ") + MaskSecret(unitId));
    BannerSlot* banner = FindBanner(unitId);
    if (!banner) {
        // The list is shared with CheckUnit, so an id already reported as invalid at creation is
        // not logged again when the game tries to show or hide it.
        if (std::find(_reportedUnits.begin(), _reportedUnits.end(), unitId) == _reportedUnits.end()) {
            _reportedUnits.push_back(unitId);
            Log::Error("ads: banner " + MaskSecret(unitId) + " was never created");
        }
        return;
    }
    banner->visible = visible;
    // Hiding and showing the same creative again pays nothing, because the paid flag is cleared
    // only by the next fill.
    if (visible && banner->hasCreative && !banner->creativePaid) PayBanner(*banner);
}

bool AdNetwork::ClickBanner(const std::string& unitId) {
    BannerSlot* banner = FindBanner(unitId);
    // An expanded banner refuses further clicks until it collapses, so each expansion yields
    // exactly one Clicked and one Expanded.
    if (!banner || !banner->visible || !banner->hasCreative || banner->expanded) return false;
    banner->expanded = true;
    // A click at 10 s sets the collapse for 12 s. The time is stored in both modes but acted on
    // only in Auto; in Manual mode the banner stays open until Collapse is called.
    banner->collapseAt = _now + kBannerExpandSeconds;
    ++_counters[Index(AdFormat::Banner)].clicks;
    AdInfo info = Info(AdFormat::Banner, unitId, {});
    Queue(Kind::Clicked, AdFormat::Banner, unitId, info);
    Queue(Kind::Expanded, AdFormat::Banner, unitId, std::move(info));
    return true;
}

bool AdNetwork::CollapseBanner(const std::string& unitId) {
    BannerSlot* banner = FindBanner(unitId);
    if (!banner || !banner->expanded) return false;
    banner->expanded = false;
    Queue(Kind::Collapsed, AdFormat::Banner, unitId, Info(AdFormat::Banner, unitId, {}));
    return true;
}

void AdNetwork::UpdateBanners() {
    const double now = _now + kTimeSlack;
    // Nothing called in this loop adds or removes slots, and callbacks are only queued, so
    // iterating over _banners by reference holds.
    for (BannerSlot& b : _banners) {
        if (_mode == AdMode::Auto) {
            if (b.loading && b.due <= now) CompleteBannerLoad(b, DecideLoad(AdFormat::Banner));
            // Collapsing before the refresh test lets a refresh that fell due while the banner was
            // open start in this same pass.
            if (b.expanded && b.collapseAt <= now) CollapseBanner(b.id);
        }
        // No refresh while the user is looking at the expanded ad.
        if (!b.loading && !b.expanded && b.nextLoad <= now) StartBannerLoad(b);
    }
}

// ---------------------------------------------------------------- driver controls

bool AdNetwork::ManualInit() {
    // The latency is not consulted, so a driver can finish start-up at once, but only after
    // InitializeSdk has accepted the key.
    if (_init != InitState::Pending) return false;
    CompleteInit();
    return true;
}

// These wrappers share FailOldestLoad, where an empty error means a fill. Due times, the fill rate
// and forced outcomes play no part in them.
bool AdNetwork::ManualFill() { return FailOldestLoad(std::nullopt, std::nullopt); }
bool AdNetwork::ManualFill(AdFormat format) { return FailOldestLoad(format, std::nullopt); }
bool AdNetwork::ManualNoFill() { return FailOldestLoad(std::nullopt, AdErrorCode::NoFill); }
bool AdNetwork::ManualNoFill(AdFormat format) { return FailOldestLoad(format, AdErrorCode::NoFill); }
bool AdNetwork::ManualFailLoad(AdErrorCode code, std::optional<AdFormat> format) { return FailOldestLoad(format, code); }

// Completes the oldest pending load (of `format`, or of either full-screen format) with `failure`, or a fill.
bool AdNetwork::FailOldestLoad(std::optional<AdFormat> format, std::optional<AdErrorCode> failure) {
    // An empty format does not compare equal to Banner, so banner loads are touched only when the
    // caller names that format.
    if (format == AdFormat::Banner) {
        BannerSlot* oldest = nullptr;
        for (BannerSlot& b : _banners)
            if (b.loading && (!oldest || b.order < oldest->order)) oldest = &b;
        if (!oldest) return false;
        CompleteBannerLoad(*oldest, failure);
        return true;
    }
    // The oldest load is chosen by request order alone, unlike Auto mode, which goes by due time
    // first.
    Unit* oldest = nullptr;
    for (Unit& u : _units)
        if (u.state == LoadState::Loading && (!format || u.format == *format) && (!oldest || u.order < oldest->order)) oldest = &u;
    if (!oldest) return false;
    CompleteLoad(*oldest, failure);
    return true;
}

bool AdNetwork::ManualReward() {
    if (!_screen) return false;
    // A pending ad is displayed first so that Displayed and RevenuePaid are queued ahead of the
    // reward, the same sequence a played ad gives.
    if (!_screen->displayed) Display();
    if (!_screen) return false;  // the pending display failed
    EndScreen(true);
    return true;
}

bool AdNetwork::ManualClose() {
    if (!_screen) return false;
    if (!_screen->displayed) Display();
    if (!_screen) return false;
    // This withholds the reward even when the ad has played to its end, where CloseOnScreenAd
    // would grant it.
    EndScreen(false);
    return true;
}

// An empty result means the name is unknown, while false means a known action found nothing to act
// on.
std::optional<bool> AdNetwork::ManualAction(std::string_view name) {
    if (name == "init") return ManualInit();
    if (name == "fill") return ManualFill();
    if (name == "nofill") return ManualNoFill();
    if (name == "reward") return ManualReward();
    if (name == "close") return ManualClose();
    if (name == "fail-display") return ManualFailDisplay();
    if (name == "finish") return FinishOnScreenAd();
    if (name == "click") return ClickOnScreenAd();
    return std::nullopt;
}

bool AdNetwork::ManualFailDisplay() {
    // A show still waiting for Display is made to fail directly, and the flags for later shows
    // stay as they were.
    if (_screen && !_screen->displayed) {
        _screen->failDisplay = true;
        return true;
    }
    // Both flags are armed, and each is cleared only by an accepted Show of its own format. The
    // false result says that no pending show was affected, not that nothing was set.
    _failNextDisplay[Index(AdFormat::Rewarded)] = true;
    _failNextDisplay[Index(AdFormat::Interstitial)] = true;
    return false;
}

void AdNetwork::ForceNextLoads(AdFormat format, int count, std::optional<AdErrorCode> failure) {
    // New outcomes go behind those already waiting for the format. A count of zero or less adds
    // nothing.
    for (int i = 0; i < count; ++i) _forced[Index(format)].push_back(failure);
}

void AdNetwork::FailNextDisplay(AdFormat format) { _failNextDisplay[Index(format)] = true; }

// A rate that is not finite becomes 0, which means no random fills. Forced fills are still
// honoured.
void AdNetwork::SetFillRate(double fillRate) { _config.fillRate = std::isfinite(fillRate) ? std::clamp(fillRate, 0.0, 1.0) : 0.0; }

// With a latency of 0, or a value that is not finite, a load is due at once but still completes
// only in an Update.
void AdNetwork::SetLoadLatency(double seconds) { _config.loadLatency = std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0; }

// ---------------------------------------------------------------- shared

// True when the id may be used for this format; otherwise fills `error` and logs the id (masked) once.
bool AdNetwork::CheckUnit(AdFormat format, const std::string& unitId, AdError& error) {
    // An empty expected id in the config turns off the comparison, leaving only the check of the
    // id's form.
    const std::string& expected = format == AdFormat::Rewarded ? _config.rewardedUnitId
        : format == AdFormat::Interstitial                     ? _config.interstitialUnitId
                                                               : _config.bannerUnitId;
    const char* problem = nullptr;
    if (!IsValidAdUnitId(unitId)) problem = "is not 16 lowercase hexadecimal digits";
    else if (!expected.empty() && unitId != expected) problem = "is not this game's unit for this format";
    if (!problem) return true;
    error = MakeError(AdErrorCode::InvalidUnitId, std::string("ad unit id ") + problem);
    // Reports are remembered by id alone, so an id rejected for two formats is logged once. The
    // error is still returned to the caller every time.
    if (std::find(_reportedUnits.begin(), _reportedUnits.end(), unitId) == _reportedUnits.end()) {
        _reportedUnits.push_back(unitId);
        Log::Error(std::string("ads: ") + AdFormatName(format) + " unit " + MaskSecret(unitId) + " " + problem);
    }
    return false;
}

std::optional<AdErrorCode> AdNetwork::DecideLoad(AdFormat format) {
    std::deque<std::optional<AdErrorCode>>& forced = _forced[Index(format)];
    // Forced outcomes are used first, one per load, and draw no random number, so the seeded
    // sequence resumes where it stopped.
    if (!forced.empty()) {
        std::optional<AdErrorCode> outcome = forced.front();
        forced.pop_front();
        return outcome;
    }
    // Spelled out rather than a std:: distribution so that a seed gives the same fills with any library.
    double roll = static_cast<double>(_rng()) / 4294967296.0;
    // The roll lies in 0 up to but not including 1, so a rate of 1 always fills and a rate of 0
    // never does. A draw of 2147483648 gives 0.5, which fills at a rate of 0.6 but not at 0.5.
    if (roll < _config.fillRate) return std::nullopt;
    return AdErrorCode::NoFill;
}

double AdNetwork::Revenue(AdFormat format) const {
    switch (format) {
        case AdFormat::Rewarded: return _config.rewardedRevenue;
        case AdFormat::Interstitial: return _config.interstitialRevenue;
        case AdFormat::Banner: return _config.bannerRevenue;
    }
    return 0.0;
}

// The configured revenue goes into the info of every kind of callback that carries one, including
// Loaded and Hidden. Only RevenuePaid marks money earned, so a listener adding up totals should
// count that one alone.
AdInfo AdNetwork::Info(AdFormat format, const std::string& unitId, const std::string& placement) const {
    return {_config.networkName, unitId, placement, AdFormatName(format), Revenue(format)};
}

// Every callback passes through here, which keeps them in order and out of the call that caused
// them. The id is copied, so the unit or banner need not outlive the entry.
void AdNetwork::Queue(Kind kind, AdFormat format, const std::string& unitId, AdInfo info, AdError error, AdReward reward) {
    _queue.push_back({kind, format, unitId, std::move(info), std::move(error), std::move(reward)});
}

void AdNetwork::Deliver(const Delivery& d) {
    std::string line = d.kind == Kind::SdkInitialized ? std::string("SDK") : std::string(AdFormatName(d.format)) + " " + MaskSecret(d.unit);
    line += std::string(" ") + KindName(static_cast<int>(d.kind));
    if (d.kind == Kind::LoadFailed || d.kind == Kind::DisplayFailed) line += std::string(" ") + AdErrorCodeName(d.error.code);
    if (d.kind == Kind::ReceivedReward) line += " " + std::to_string(d.reward.amount) + " " + d.reward.label;
    // The line is logged before the handlers run, so whatever they request appears after the
    // callback that led to it.
    Note(std::move(line));

    // This must be tested before the format, because the entry carries Banner only as a filler.
    if (d.kind == Kind::SdkInitialized) {
        SdkInitialized.Invoke(_sdkConfig);
        return;
    }
    if (d.format == AdFormat::Banner) {
        switch (d.kind) {
            case Kind::Loaded: _banner.Loaded.Invoke(d.unit, d.info); break;
            case Kind::LoadFailed: _banner.LoadFailed.Invoke(d.unit, d.error); break;
            case Kind::Clicked: _banner.Clicked.Invoke(d.unit, d.info); break;
            case Kind::RevenuePaid: _banner.RevenuePaid.Invoke(d.unit, d.info); break;
            case Kind::Expanded: _banner.Expanded.Invoke(d.unit, d.info); break;
            case Kind::Collapsed: _banner.Collapsed.Invoke(d.unit, d.info); break;
            default: break;
        }
        return;
    }
    FullscreenAds& ads = d.format == AdFormat::Rewarded ? _rewarded : _interstitial;
    switch (d.kind) {
        case Kind::Loaded: ads.Loaded.Invoke(d.unit, d.info); break;
        case Kind::LoadFailed: ads.LoadFailed.Invoke(d.unit, d.error); break;
        case Kind::DisplayFailed: ads.DisplayFailed.Invoke(d.unit, d.error, d.info); break;
        case Kind::Displayed: ads.Displayed.Invoke(d.unit, d.info); break;
        case Kind::Clicked: ads.Clicked.Invoke(d.unit, d.info); break;
        case Kind::Hidden: ads.Hidden.Invoke(d.unit, d.info); break;
        case Kind::RevenuePaid: ads.RevenuePaid.Invoke(d.unit, d.info); break;
        case Kind::ReceivedReward: ads.ReceivedReward.Invoke(d.unit, d.reward, d.info); break;
        default: break;
    }
}

void AdNetwork::Note(std::string line) {
    // Bounded, because nothing in the shipped game reads it.
    if (_eventLog.size() >= kEventLogLimit) _eventLog.erase(_eventLog.begin(), _eventLog.begin() + kEventLogLimit / 2);
    _eventLog.push_back(std::move(line));
}

// The fields are added one by one, so a new counter in AdCounters has to be added here too or the
// total will leave it out.
AdCounters AdNetwork::TotalCounters() const {
    AdCounters total;
    for (const AdCounters& c : _counters) {
        total.loadsRequested += c.loadsRequested;
        total.fills += c.fills;
        total.loadFailures += c.loadFailures;
        total.showsRequested += c.showsRequested;
        total.displays += c.displays;
        total.displayFailures += c.displayFailures;
        total.rewards += c.rewards;
        total.clicks += c.clicks;
        total.revenue += c.revenue;
    }
    return total;
}

int AdNetwork::PendingLoads(AdFormat format) const {
    if (format == AdFormat::Banner)
        return static_cast<int>(std::count_if(_banners.begin(), _banners.end(), [](const BannerSlot& b) { return b.loading; }));
    return static_cast<int>(
        std::count_if(_units.begin(), _units.end(), [&](const Unit& u) { return u.format == format && u.state == LoadState::Loading; }));
}

// The swap hands over the lines and leaves the log empty, so each line is returned at most once.
std::vector<std::string> AdNetwork::TakeEventLog() {
    std::vector<std::string> out;
    out.swap(_eventLog);
    return out;
}
