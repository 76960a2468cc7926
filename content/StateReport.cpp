// content/StateReport.cpp
#include "content/StateReport.h"

#include <cmath>

#include "coins/BonusCoinPanel.h"
#include "coins/Coin.h"
#include "coins/CoinManager.h"
#include "content/KeyActions.h"
#include "economy/AddCoinUpgrade.h"
#include "economy/InGameUI.h"
#include "economy/IncomeUpgrade.h"
#include "economy/MergeUpgrade.h"
#include "economy/MoneyDisplayer.h"
#include "economy/OfflineEarnings.h"
#include "economy/SpeedUpgrade.h"
#include "economy/StatisticsPanel.h"
#include "engine/Time.h"
#include "engine/persistence/PreferenceStore.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextOverflow.h"
#include "engine/ui/UiSystem.h"
#include "events/DailyReward.h"
#include "events/IncomeBoost.h"
#include "events/RacePanel.h"
#include "events/SpeedBoost.h"
#include "foundation/Prefs.h"
#include "foundation/Statistics.h"
#include "game/SettingsPanel.h"
#include "game/SpeedManager.h"
#include "game/TapToStart.h"
#include "platform/PlatformServices.h"

using nlohmann::json;

namespace StateReport {
namespace {
// JSON has no way to write infinity or NaN, so such a value is reported as null.
json Number(double v) { return std::isfinite(v) ? json(v) : json(nullptr); }

// A format other than the two named here is reported as a banner.
const char* FormatName(AdFormat f) {
    switch (f) {
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::Interstitial: return "interstitial";
        default: return "banner";
    }
}

// Null means there is no text object, which a reader can tell apart from an object whose text is
// empty.
json TextOf(const Ref<Text>& t) { return t ? json(t->text) : json(nullptr); }
// A missing reference counts as not shown, and an active object under an inactive parent does too.
// The overloads differ only in the kind of reference they take.
bool Shown(const Ref<RectTransform>& r) { return r && r->Owner().ActiveInHierarchy(); }
bool Shown(const Ref<Transform>& r) { return r && r->Owner().ActiveInHierarchy(); }
bool Shown(const Ref<Button>& b) { return b && b->Owner().ActiveInHierarchy(); }

// Adds one upgrade's level to `levels` and its price and level captions to `texts`, under keys
// such as "SpeedUpgrade.price". An upgrade that is not in the scene adds no key at all.
template <class U>
void Upgrade(json& levels, json& texts, const char* name) {
    U* u = U::ins();
    if (!u) return;
    levels[name] = u->GetLevelPersistent().GetValue();
    // These are lists of texts and the first stands for all; the empty test keeps index 0 in
    // range.
    texts[std::string(name) + ".price"] = u->PriceText.empty() ? json(nullptr) : TextOf(u->PriceText[0]);
    texts[std::string(name) + ".level"] = u->LevelText.empty() ? json(nullptr) : TextOf(u->LevelText[0]);
}

// Works for any type with these members, so the boosts and the special coin panel share it. A
// missing one gives null. The countdown's text is given only while its view is shown, so a
// leftover text is not taken for a running countdown.
template <class B>
json BoostState(B* b) {
    if (!b) return nullptr;
    return {{"offered", Shown(b->activeImage)},
            {"boosted", b->IsBoosted()},
            {"countdown", Shown(b->countdownUI) ? TextOf(b->countdownText) : json(nullptr)},
            {"extendedOffered", Shown(b->extendedRewardUI)}};
}

// Every drawn text not shown whole: its path, its text, what is drawn of it and the sizes involved.
json Overflow() {
    // Starts as an array, so that a screen without overflows reports an empty list and not null.
    json out = json::array();
    for (const TextOverflow& o : FindTextOverflows(UiSystem::Current())) {
        const TextLayout& layout = o.text->Layout();
        const Vec2 box = o.text->Rect()->Size();
        std::string drawn;
        // Joins the lines as laid out: "Earn" and "more" become one string with a line break
        // between them.
        for (const std::string& line : layout.lines) drawn += (drawn.empty() ? "" : "\n") + line;
        out.push_back({{"name", o.path},
                       {"text", o.text->text},
                       {"drawn", drawn},
                       {"fontSize", Number(layout.fontSize)},
                       {"cut", layout.cut},
                       {"box", {Number(box.x), Number(box.y)}},
                       {"size", {Number(layout.width), Number(layout.height)}}});
    }
    return out;
}

json StatisticsJson(const Statistics::Snapshot& st) {
    json earned = json::object();
    // The cast relies on the kept sources being numbered from 0 without gaps, with any source that
    // is not kept numbered after them.
    for (int i = 0; i < kKeptMoneySources; ++i) {
        const auto source = static_cast<MoneySource>(i);
        earned[Statistics::NameOf(source)] = Number(st.Earned(source));
    }
    return {{"earned", earned},
            {"earnedTotal", Number(st.EarnedTotal())},
            {"spent", Number(st.spent)},
            {"adLevels", st.adLevels},
            {"playSeconds", Number(st.playSeconds)},
            {"sessions", st.sessions},
            {"taps", st.taps},
            {"merges", st.merges},
            {"highestCoinStage", st.highestCoinStage},
            {"adsWatched", st.adsWatched},
            {"racesRun", st.racesRun},
            {"racesWon", st.racesWon}};
}

// Starts from a full set of defaults, so the same keys are present with or without an ad network.
// The time scale comes from the context and is filled in either case.
json Ads(Context& ctx) {
    AdNetwork* ads = PlatformServices::Current().ads();
    json out = {{"initialized", false},
                {"rewardedReady", false},
                {"interstitialReady", false},
                {"onScreen", nullptr},
                {"timeScale", ctx.time.scale}};
    if (!ads) return out;
    out["initialized"] = ads->IsInitialized();
    out["rewardedReady"] = ads->Rewarded().IsReady(ads->Config().rewardedUnitId);
    out["interstitialReady"] = ads->Interstitial().IsReady(ads->Config().interstitialUnitId);
    // Stays null while no ad is on screen.
    if (auto screen = ads->OnScreen()) out["onScreen"] = FormatName(screen->format);
    return out;
}
}  // namespace

// Gives an entry for every key in PrefKeys::All, with null for one that has no stored value, so an
// unset preference still appears in the report. A preference missing from that list does not
// appear.
json Prefs(Context& ctx) {
    json out = json::object();
    PreferenceStore& store = ctx.prefs();
    for (const PrefKeys::Entry& e : PrefKeys::All()) {
        auto value = store.Get(e.key);
        if (!value) out[e.key] = nullptr;
        else if (auto* i = std::get_if<std::int32_t>(&*value)) out[e.key] = *i;
        else if (auto* d = std::get_if<double>(&*value)) out[e.key] = Number(*d);
        else out[e.key] = std::get<std::string>(*value);
    }
    return out;
}

// Gathers the whole report in one pass. Objects found through ins() may be missing: most then
// leave their keys out, while the blade and the boosts keep theirs with null. Time and preferences
// come from `ctx`, but the interface and the services come from their own Current(), so the report
// describes one game only when these belong together.
json Build(Context& ctx) {
    json state;
    state["time"] = ctx.time.gameTime;
    state["frame"] = ctx.time.frame;
    // Taken from the stored preference and not from the counter on screen, whose text is reported
    // separately as "money"; with nothing stored it is 0.
    state["money"] = Number(ctx.prefs().GetFloat(PrefKeys::MoneyCount).value_or(0.0));
    state["prefs"] = Prefs(ctx);
    state["ads"] = Ads(ctx);

    // Made as objects, so that they are reported as {} and not null when nothing is added.
    json levels = json::object(), texts = json::object();
    Upgrade<IncomeUpgrade>(levels, texts, "IncomeUpgrade");
    Upgrade<SpeedUpgrade>(levels, texts, "SpeedUpgrade");
    Upgrade<AddCoinUpgrade>(levels, texts, "AddCoinUpgrade");
    Upgrade<MergeUpgrade>(levels, texts, "MergeUpgrade");
    state["levels"] = levels;

    json coins = json::array();
    // Empty references are skipped, so the list can be shorter than the manager's own.
    if (CoinManager* m = CoinManager::ins())
        for (const Ref<Coin>& c : m->currentCoins)
            if (c) coins.push_back({{"id", c->Id}, {"bladeOffset", Number(c->bladeOffset)}});
    state["coins"] = coins;

    // The three keys are present from the start and stay null without a coin manager or its speed
    // manager.
    json blade = {{"position", nullptr}, {"state", nullptr}, {"speed", nullptr}};
    if (CoinManager* m = CoinManager::ins(); m && m->speedManager) {
        SpeedManager& sm = *m->speedManager;
        blade["position"] = Number(sm.currentPosition);
        // Compared with the manager's high state itself; whatever else is current is reported as
        // "slow".
        blade["state"] = sm.CurrentState() == sm.highState() ? "high" : "slow";
        blade["speed"] = Number(sm.CurrentCyclesPerSecond());
    }
    state["blade"] = blade;

    state["boosts"] = {{"IncomeBoost", BoostState(IncomeBoost::ins())},
                       {"SpeedBoost", BoostState(SpeedBoost::ins())},
                       {"SpecialCoinPanel", BoostState(SpecialCoinPanel::ins())}};

    json panels = json::object();
    if (TapToStart* t = TapToStart::ins()) panels["TapToStart"] = t->IsShown();
    if (InGameUI* h = InGameUI::ins()) {
        panels["InGameUI"] = h->IsShown();
        panels["tapReminder"] = h->infoArea && h->infoArea->ActiveInHierarchy();
        texts["incomeRate"] = TextOf(h->moneyText);
        texts["sound"] = h->IsSoundOn ? "on" : "off";
    }
    if (DailyReward* d = DailyReward::ins()) {
        panels["DailyReward"] = d->IsShown();
        panels["DailyReward.specialPrize"] = Shown(d->specialPrizeView);
    }
    if (RacePanel* r = RacePanel::ins()) {
        panels["RacePanel"] = r->IsShown();
        panels["RacePanel.finish"] = Shown(r->FinishPanel);
        panels["RacePanel.inGame"] = Shown(r->PlayerProgressUI);
        panels["RacePanel.offer"] = Shown(r->OfferButton);
        texts["race.countdown"] = TextOf(r->CountDownText);
        texts["race.progress"] = TextOf(r->PlayerProgressText);
        texts["race.message"] = TextOf(r->FinalPanelText);
        texts["race.prize"] = TextOf(r->RacePrizeText);
        texts["race.target"] = TextOf(r->TargetText);
        texts["race.prizes"] = TextOf(r->PrizesText);
    }
    if (MoneyDisplayer* w = MoneyDisplayer::ins()) texts["money"] = TextOf(w->_moneyText);
    if (OfflineEarnings* o = OfflineEarnings::ins()) {
        panels["OfflineEarnings"] = o->IsShown();
        texts["offline.away"] = TextOf(o->awayText);
        texts["offline.amount"] = TextOf(o->amountText);
        const OfflineEarnings::Credit& c = o->LastCredit();
        // This block is present only when the panel exists. The pending amount is asked of the
        // panel now, while the other figures describe its last credit.
        state["offline"] = {{"pending", Number(o->PendingAmount())},
                            {"awaySeconds", Number(c.awaySeconds)},
                            {"countedSeconds", Number(c.countedSeconds)},
                            {"carried", Number(c.carried)}};
    }
    if (StatisticsPanel* p = StatisticsPanel::ins()) {
        panels["StatisticsPanel"] = p->IsShown();
        // Keys count from 1 and the array from 0, so valueTexts[0] is reported as "stats.row1", in
        // step with the row names the panel is built with.
        for (int i = 0; i < StatisticsPanel::kRowCount; ++i)
            texts["stats.row" + std::to_string(i + 1)] = TextOf(p->valueTexts[static_cast<std::size_t>(i)]);
    }
    state["topPanel"] = KeyActions::TopPanel();
    state["statistics"] = StatisticsJson(Statistics::Read());
    if (SettingsPanel* s = SettingsPanel::ins()) {
        panels["Settings"] = s->IsShown();
        panels["Settings.resetConfirm"] = Shown(s->resetConfirm);
        panels["SaveCode.confirm"] = Shown(s->importConfirm);
        texts["settings.message"] = TextOf(s->messageText);
        texts["SaveCode.summary"] = TextOf(s->importSummary);
    }
    // Assigning copies the object, so `panels` and `texts` are stored after the last part that
    // writes to them; a key added to either below this point would be lost.
    state["panels"] = panels;
    state["texts"] = texts;
    state["overflow"] = Overflow();

    json events = json::array();
    // Each record is moved into the report, so the taken list must not be read afterwards.
    for (json& e : PlatformServices::Current().serviceEvents.TakeRecords()) events.push_back(std::move(e));
    state["events"] = events;
    return state;
}
}  // namespace StateReport
