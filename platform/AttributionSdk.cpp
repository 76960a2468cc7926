// platform/AttributionSdk.cpp
#include "platform/AttributionSdk.h"

#include "engine/Log.h"
#include "platform/AdConfig.h"

// Accepts ad revenue reports only after a start with a well-formed token. Start checks the token
// with IsValidAttributionToken and sets the flag that TrackAdRevenue tests, so it must succeed
// before the first report. Refusals are recorded too, and tokens and units go through MaskSecret
// first.
bool IsValidAttributionToken(std::string_view token) {
    if (token.size() != 12) return false;
    for (char c : token)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

void AttributionSdk::Start(const AttributionConfig& config) {
    ++startRequests;
    const bool valid = IsValidAttributionToken(config.appToken);
    const bool ok = valid && !failStart;
    recorder.Record(
        "start", {{"appToken", MaskSecret(config.appToken)}, {"environment", AttributionEnvironmentName(config.environment)}, {"ok", ok}});
    // Tested before failStart, so a malformed token is the reason logged even when a test also
    // forces a failure.
    if (!valid) {
        Log::Error("Attribution service not started: the app token " + MaskSecret(config.appToken) +
                   " is not 12 lowercase letters or digits");
        return;
    }
    if (failStart) {
        Log::Error("Attribution service failed to start");
        return;
    }
    _started = true;
}

void AttributionSdk::TrackAdRevenue(const AdRevenueRecord& record) {
    if (!_started) {
        // Limits the log to one line, while each dropped report still gets its own record: three
        // reports before a start give one error and three records.
        if (!_reportedDrop) {
            _reportedDrop = true;
            Log::Error("Attribution service not started; ad revenue reports are dropped");
        }
        recorder.Record("adRevenueDropped", {{"source", record.source}, {"network", record.network}});
        return;
    }
    recorder.Record("adRevenue",
                    {{"source", record.source},
                     {"revenue", record.revenue},
                     {"currency", record.currency},
                     {"network", record.network},
                     {"unit", MaskSecret(record.unit)},
                     {"placement", record.placement}});
    KeepBounded(_reports, record);
}
