// content/StateReport.cpp
#include "content/StateReport.h"

#include <cmath>

#include "engine/PreferenceStore.h"
#include "engine/Time.h"
#include "foundation/Prefs.h"
#include "platform/PlatformServices.h"

using nlohmann::json;

namespace StateReport {
namespace {
json Number(double v) { return std::isfinite(v) ? json(v) : json(nullptr); }

const char* FormatName(AdFormat f) {
    switch (f) {
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::Interstitial: return "interstitial";
        default: return "banner";
    }
}

json Ads(Context& ctx) {
    AdNetwork* ads = PlatformServices::Current().ads();
    json out = {{"initialized", false}, {"rewardedReady", false}, {"interstitialReady", false}, {"onScreen", nullptr},
                {"timeScale", ctx.time.scale}};
    if (!ads) return out;
    out["initialized"] = ads->IsInitialized();
    out["rewardedReady"] = ads->Rewarded().IsReady(ads->Config().rewardedUnitId);
    out["interstitialReady"] = ads->Interstitial().IsReady(ads->Config().interstitialUnitId);
    if (auto screen = ads->OnScreen()) out["onScreen"] = FormatName(screen->format);
    return out;
}
}  // namespace

json Prefs(Context& ctx) {
    json out = json::object();
    PreferenceStore& store = ctx.prefs();
    for (const PrefKeys::Entry& e : PrefKeys::All()) {
        auto value = store.Get(e.key);
        if (!value) out[e.key] = nullptr;
        else if (auto* i = std::get_if<std::int32_t>(&*value)) out[e.key] = *i;
        else if (auto* f = std::get_if<float>(&*value)) out[e.key] = Number(*f);
        else out[e.key] = std::get<std::string>(*value);
    }
    return out;
}

json Build(Context& ctx) {
    json state;
    state["time"] = ctx.time.gameTime;
    state["frame"] = ctx.time.frame;
    state["money"] = Number(ctx.prefs().GetFloat(PrefKeys::MoneyCount).value_or(0.0f));
    state["prefs"] = Prefs(ctx);
    state["ads"] = Ads(ctx);
    return state;
}
}  // namespace StateReport
