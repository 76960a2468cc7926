// app/sim/Bot.cpp
#include "app/sim/Bot.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>

#include <malloc.h>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime; not every compiler ships the header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "coins/BaseCoin.h"
#include "coins/Coin.h"
#include "coins/CoinManager.h"
#include "coins/Hovering3DText.h"
#include "coins/NotchManager.h"
#include "content/ControlRegistry.h"
#include "content/Game.h"
#include "economy/AddCoinUpgrade.h"
#include "economy/InGameUI.h"
#include "economy/IncomeUpgrade.h"
#include "economy/MergeUpgrade.h"
#include "economy/MoneyDisplayer.h"
#include "economy/SpeedUpgrade.h"
#include "engine/Context.h"
#include "engine/ObjectPool.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/tween/TweenManager.h"
#include "events/IncomeBoost.h"
#include "events/RacePanel.h"
#include "events/SpeedBoost.h"
#include "foundation/GameData.h"
#include "foundation/Prefs.h"
#include "foundation/Statistics.h"
#include "game/SpeedManager.h"
#include "platform/PlatformServices.h"

namespace {

// The process's resident set from /proc (Linux); 0 where it cannot be read.
long ResidentKilobytes() {
    // Two numbers open statm: the whole program size and the resident size, both in pages. Only
    // the second is wanted, but the first must be read to reach it.
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long pages = 0, resident = 0;
    const bool read = std::fscanf(f, "%ld %ld", &pages, &resident) == 2;
    std::fclose(f);
    // Pages become kilobytes through the system's page size: with pages of 4096 bytes, 1000
    // resident pages give 4000.
    return read ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// Bytes handed out by the allocator and not yet freed: the sanitizer's count in a sanitizer build
// (freed memory it holds back to catch late uses is not counted), the C library's otherwise.
long HeapKilobytes() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    // Small blocks are counted in uordblks, while large ones that the allocator maps on their own
    // appear only in hblkhd, so both are added.
    const struct mallinfo2 m = mallinfo2();
    return static_cast<long>((m.uordblks + m.hblkhd) / 1024);
#endif
}

// The controls the bot looks at, named once: building the names at every decision cost more than
// the decision itself.
struct Controls {
    // Buttons tells these names apart by address, not by text, so they must stay the same string
    // objects for as long as a Buttons holds them.
    const std::string tapToStart{"TapToStart"}, tap{"tap"}, dailyClaim{"DailyReward.claim"},
        takeSpecialPrize{"DailyReward.takeSpecialPrize"}, hideSpecialPrize{"DailyReward.hideSpecialPrize"}, merge{"MergeUpgrade"},
        raceStart{"RacePanel.start"}, raceClaim{"RacePanel.claim"}, raceContinue{"RacePanel.continue"},
        collectAway{"OfflineEarnings.collect"}, addCoin{"AddCoinUpgrade"}, income{"IncomeUpgrade"}, speed{"SpeedUpgrade"};
    struct Offer {
        std::string boost, extended, noThanks;
    };
    // The order is the index into BotOptions::adChanceByOffer: 0 income, 1 speed, 2 special coin.
    // Reordering one without the other would give an offer another's chance.
    const Offer offers[3]{Named("IncomeBoost"), Named("SpeedBoost"), Named("SpecialCoinPanel")};

    // "SpeedBoost" gives the controls "SpeedBoost", "SpeedBoost.extended" and
    // "SpeedBoost.nothanks".
    static Offer Named(const std::string& boost) { return {boost, boost + ".extended", boost + ".nothanks"}; }
};
const Controls& Control() {
    // Built at the first call and kept until the process ends, so the addresses handed out here
    // never change.
    static const Controls controls;
    return controls;
}

// The bot's buttons, found by name once and held while they live: it looks at a dozen controls ten
// times a game second, and a lookup by name cost more than the look. A button dies with its scene (a
// restart), and is then found again, as the registry would find it.
class Buttons {
public:
    // False both for a control that is not there and for one that is there but cannot be pressed,
    // so callers need no separate check for a missing panel.
    bool Pressable(const std::string& name) {
        Button* b = Live(name);
        return b && b->IsInteractable();
    }

private:
    Button* Live(const std::string& name) {
        // A plain walk over a short list that compares pointers. Pass only strings out of
        // Control(): a temporary with the same text would not match and would leave a dangling key
        // behind.
        for (auto& [known, button] : _held)
            if (known == &name) {
                // An empty reference means the button died or was not there when last looked for,
                // so it is looked up again at each call until it turns up.
                if (!button) button = Ref<Button>(ControlRegistry::Find(name));
                return button.get();
            }
        _held.emplace_back(&name, Ref<Button>(ControlRegistry::Find(name)));
        return _held.back().second.get();
    }

    std::vector<std::pair<const std::string*, Ref<Button>>> _held;  // keyed by the names of Controls
};

template <class U>
int LevelOf() {
    // Level 0 stands in for an upgrade that has no instance at the moment.
    U* u = U::ins();
    return u ? u->GetLevelPersistent().GetValue() : 0;
}

// Follows one game and keeps the books: every change of the wallet, and what paid it.
class Session {
public:
    // The multiplication wraps modulo 2^32 and spreads neighbouring seeds far apart: seed 1
    // becomes 2654435778, seed 2 becomes 1013904243. Options and result are held by reference and
    // must outlive the session.
    Session(const BotOptions& o, BotResult& r) : _o(o), _r(r), _rng(o.seed * 2654435761u + 17) {}

    void Attach() {
        // The subscription sits on the upgrade instance of the running game, so RunBot calls
        // Attach again after each restart.
        if (AddCoinUpgrade* a = AddCoinUpgrade::ins())
            a->OnUpgraded.Add(EventKey::Tagged(this, 3), [this] { Mark("add-coin level " + std::to_string(LevelOf<AddCoinUpgrade>())); });
    }

    // The game's own statistics are the books: what they held when the run began is taken off.
    void StartBooks() { _booksAtStart = Statistics::Read(); }
    double Credits() const { return Statistics::Read().EarnedTotal() - _booksAtStart.EarnedTotal(); }
    double Debits() const { return Statistics::Read().spent - _booksAtStart.spent; }
    void CloseBooks() {
        // One snapshot serves every figure below, so the sources, the total and the purchases all
        // describe the same moment.
        const Statistics::Snapshot now = Statistics::Read();
        for (int i = 0; i < kKeptMoneySources; ++i) {
            const auto source = static_cast<MoneySource>(i);
            const double earned = now.Earned(source) - _booksAtStart.Earned(source);
            // Blade hits and notches always have a line; the others once they paid anything.
            if (earned > 0 || source == MoneySource::BladeHits || source == MoneySource::Notches)
                _r.moneyBySource[Statistics::NameOf(source)] = earned;
        }
        _r.gains = now.EarnedTotal() - _booksAtStart.EarnedTotal();
        _r.purchases = now.spent - _booksAtStart.spent;
        _r.adsWatched = now.adsWatched - _booksAtStart.adsWatched;
    }

    // One decision, a few times a second of game time.
    void Decide(double now) {
        // Comes before the check for an ad, so the start screen is answered even while an ad is
        // showing. Everything after that check waits until the ad is gone.
        if (Pressable(Control().tapToStart)) ControlRegistry::Press(Control().tapToStart);
        if (AdNetwork* ads = PlatformServices::Current().ads(); ads && ads->OnScreen()) return;
        if (now >= _nextTap) {
            ControlRegistry::Press(Control().tap);
            // At 3 taps a second the next tap is due 0.33 s from now and goes out with the first
            // decision after that. The floor of 0.1 avoids a division by zero: a rate of 0 still
            // taps every ten seconds.
            _nextTap = now + 1.0 / std::max(0.1, _o.tapsPerSecond);
        }
        if (Pressable(Control().collectAway)) ControlRegistry::Press(Control().collectAway);
        if (_o.claimsDailyReward && Pressable(Control().dailyClaim)) {
            ControlRegistry::Press(Control().dailyClaim);
            ++_r.dailyClaims;
            Mark("daily reward " + std::to_string(_r.dailyClaims) + " claimed");
        }
        if (Pressable(Control().takeSpecialPrize)) ControlRegistry::Press(Control().takeSpecialPrize);
        if (Pressable(Control().hideSpecialPrize)) ControlRegistry::Press(Control().hideSpecialPrize);
        Races(now);
        Offers();
        // A merge is free; a player takes it whenever three equal coins can merge.
        if (CoinManager* m = CoinManager::ins(); m && m->Mergeable() && Pressable(Control().merge)) {
            ControlRegistry::Press(Control().merge);
            Mark("merge " + std::to_string(++_merges));
        }
        Buy();
    }

    void Sample(double now) {
        BotSample s;
        s.time = now;
        s.money = MoneyDisplayer::ins() ? MoneyDisplayer::ins()->GetMoney() : 0;
        // The rate hangs on a chain of coin manager, speed manager and current state. If one link
        // is missing the row keeps its default of 0.
        if (SpeedManager* sm = CoinManager::ins() ? CoinManager::ins()->speedManager.get() : nullptr)
            if (SpeedState* st = sm->CurrentState()) s.incomeRate = InGameUI::ComputeIncomeRate(*st);
        s.addCoinLevel = LevelOf<AddCoinUpgrade>();
        s.incomeLevel = LevelOf<IncomeUpgrade>();
        s.speedLevel = LevelOf<SpeedUpgrade>();
        s.mergeLevel = LevelOf<MergeUpgrade>();
        s.coins = CoinManager::ins() ? static_cast<int>(CoinManager::ins()->currentCoins.size()) : 0;
        s.incomeBoost = IncomeBoost::ins() && IncomeBoost::ins()->IsBoosted();
        s.speedBoost = SpeedBoost::ins() && SpeedBoost::ins()->IsBoosted();
        s.credits = Credits();
        s.debits = Debits();
        if (_o.samplesMemory) {
            s.residentKb = ResidentKilobytes();
            s.heapKb = HeapKilobytes();
        }
        if (Context* ctx = Context::Current()) {
            s.sceneObjects = static_cast<int>(ctx->scene().ObjectCount());
            s.routines = ctx->routines().Count();
            s.tweens = TweenService::Current().ActiveCount();
            // Only notches that still exist and whose object is active along with its parents are
            // counted, not the full length of the list.
            if (const NotchManager* notches = ctx->scene().FindFirstActive<NotchManager>())
                s.notches = static_cast<int>(std::count_if(notches->notches.begin(), notches->notches.end(),
                                                           [](const Ref<Notch>& n) { return n && n->Owner().ActiveInHierarchy(); }));
        }
        // Asking for the pool is guarded by HasPool; without one both text counts stay 0.
        if (GameData* data = GameData::Instance(); data && data->defaultHoveringTextData.HasPool()) {
            const ObjectPool<Hovering3DText>& pool = data->defaultHoveringTextData.pool();
            s.texts = pool.CountAll();
            s.idleTexts = pool.CountIdle();
        }
        _r.samples.push_back(s);
        // Start 100, credits 50 and debits 20 should leave 130 in the wallet; if it holds 128 the
        // error is 2. Only the largest difference of the run is kept. The credits and debits of
        // this row must be filled in before this line.
        _r.maxLedgerError = std::max(_r.maxLedgerError, std::fabs(s.money - (_r.startMoney + s.credits - s.debits)));
    }

    // The time is the one last given to SetNow, which is why RunBot sets it before each decision.
    void Mark(std::string name, std::string detail = {}) { _r.milestones.push_back({std::move(name), _now, std::move(detail)}); }
    void SetNow(double now) { _now = now; }

private:
    void Races(double) {
        const Controls& c = Control();
        if (_o.startsRaces && Pressable(c.raceStart)) {
            // The start button can stay pressable over several decisions. The flag keeps one race
            // from being numbered again each time, and is cleared when that race finishes.
            if (!_raceOffered) Mark("race " + std::to_string(++_races) + " offered");
            _raceOffered = true;
            ControlRegistry::Press(c.raceStart);
            // The button is looked at again after the press: only when it no longer takes a press
            // does the race count as started. Otherwise the next decision tries once more.
            if (!Pressable(c.raceStart)) Mark("race " + std::to_string(_races) + " started");
        }
        // Both are read before either is pressed, since a press may change the panel. When both
        // can be pressed, the claim wins.
        const bool claim = Pressable(c.raceClaim), cont = Pressable(c.raceContinue);
        if (claim || cont) {
            RacePanel* panel = RacePanel::ins();
            // The index counts from 0, so index 0 is reported as place 1. Place 0 means there was
            // no panel to ask.
            const int place = panel ? *panel->finalPlayerIndex + 1 : 0;
            Mark("race " + std::to_string(_races) + " finished", "place " + std::to_string(place));
            _raceOffered = false;
            if (claim) ControlRegistry::Press(c.raceClaim);
            else ControlRegistry::Press(c.raceContinue);
        }
    }

    bool TakeOffer(std::size_t kind) {
        switch (_o.ads) {
            case BotOptions::Ads::Always: return true;
            case BotOptions::Ads::Never: return false;
            // The draw lies from 0 up to but not including 1, so a chance of 0 is never taken and
            // 0.25 takes about one in four. Always and Never draw nothing, which leaves the
            // generator untouched.
            case BotOptions::Ads::PerOffer: return std::uniform_real_distribution<double>(0, 1)(_rng) < _o.adChanceByOffer[kind];
            default: return std::uniform_real_distribution<double>(0, 1)(_rng) < _o.adRate;
        }
    }

    void Offers() {
        for (std::size_t kind = 0; kind < std::size(Control().offers); ++kind) {
            const Controls::Offer& offer = Control().offers[kind];
            const std::string &boost = offer.boost, &extended = offer.extended, &noThanks = offer.noThanks;
            AdNetwork* ads = PlatformServices::Current().ads();
            // Worked out anew for each offer, because pressing the one before may have used up the
            // loaded ad.
            const bool ready = ads && ads->Rewarded().IsReady(ads->Config().rewardedUnitId);
            if (Pressable(extended)) {
                // Readiness is tested first, so a random number is spent only when an ad could
                // really be shown. An extended offer that is not taken is turned down, while a
                // plain boost offer further down is simply left standing.
                if (ready && TakeOffer(kind)) {
                    ControlRegistry::Press(extended);
                } else {
                    ControlRegistry::Press(noThanks);
                }
            } else if (Pressable(boost) && ready && TakeOffer(kind)) {
                ControlRegistry::Press(boost);
            }
        }
    }

    // Buys one upgrade at most per decision, so the costs and the wallet are read afresh before
    // the next purchase.
    void Buy() {
        MoneyDisplayer* wallet = MoneyDisplayer::ins();
        if (!wallet) return;
        struct Option {
            const std::string* control;
            double cost;
            int rank;
        };
        // One slot for each call of add below; a fourth upgrade needs a fourth slot.
        Option options[3];
        int count = 0;
        auto add = [&](const std::string& control, auto* upgrade, int rank) {
            if (!upgrade || !Pressable(control)) return;
            if (upgrade->GetLevelPersistent().GetValue() >= upgrade->maxLevel) return;
            const double cost = upgrade->GetNextLevelCost();
            // Only what can be paid now becomes an option, so the bot never saves up for its
            // favourite. With CoinsFirst and 500 in the wallet, add-coin at 600 drops out, and of
            // income at 200 and speed at 150 it buys speed.
            if (std::isfinite(cost) && cost <= wallet->GetMoney()) options[count++] = {&control, cost, rank};
        };
        const bool coinsFirst = _o.strategy == BotOptions::Strategy::CoinsFirst;
        const bool incomeFirst = _o.strategy == BotOptions::Strategy::IncomeFirst;
        add(Control().addCoin, AddCoinUpgrade::ins(), coinsFirst ? 0 : 1);
        add(Control().income, IncomeUpgrade::ins(), incomeFirst ? 0 : 1);
        add(Control().speed, SpeedUpgrade::ins(), 1);
        if (count == 0) return;
        // The first best in the order added: what a sort of these few would put first.
        const Option* best = std::min_element(options, options + count, [&](const Option& a, const Option& b) {
            // Rank decides before cost, except with Cheapest, which looks at cost alone. With
            // CoinsFirst and 700 in the wallet, add-coin at 600 beats speed at 150.
            if (_o.strategy != BotOptions::Strategy::Cheapest && a.rank != b.rank) return a.rank < b.rank;
            return a.cost < b.cost;
        });
        ControlRegistry::Press(*best->control);
    }

    bool Pressable(const std::string& name) { return _buttons.Pressable(name); }

    const BotOptions& _o;
    BotResult& _r;
    Buttons _buttons;
    std::mt19937 _rng;
    Statistics::Snapshot _booksAtStart;
    double _nextTap = 0, _now = 0;
    bool _raceOffered = false;
    int _races = 0, _merges = 0;
};

}  // namespace

const char* StrategyName(BotOptions::Strategy s) {
    switch (s) {
        case BotOptions::Strategy::CoinsFirst: return "coins-first";
        case BotOptions::Strategy::IncomeFirst: return "income-first";
        default: return "cheapest";
    }
}

// Starts one game and ticks it until the hours are played, with decisions and samples on timers of
// game time, and closes and reopens it as the options ask. A failed start returns early with
// started false; a failed restart ends the loop and leaves its message in the error.
BotResult RunBot(const BotOptions& o) {
    BotResult r;
    GameOptions g;
    g.seed = o.seed;
    g.storePath = o.storePath;
    g.commitObserver = o.commitObserver;
    g.assetsDirectory = o.assetsDirectory;
    g.presented = o.presented;
    g.logToStderr = false;
    g.ads = GameOptions::Ads::Auto;
    g.fixedClockUtc = o.startUtc;
    g.clockOffsetMinutes = o.offsetMinutes;
    const auto wallStart = std::chrono::steady_clock::now();
    Game game(g);
    Session session(o, r);
    std::string error;
    if (!game.Start(&error)) {
        r.error = error;
        return r;
    }
    r.started = true;
    r.startSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    // Held by pointer so that reopen can drop it before the game restarts and make a new one for
    // the context that follows.
    auto scope = std::make_unique<ContextScope>(game.context());
    // Read at the same point as the books below, before any tick, so that wallet and books start
    // from the same moment.
    r.startMoney = MoneyDisplayer::ins() ? MoneyDisplayer::ins()->GetMoney() : 0;
    // Before the first frame, when the game weighs the time away: the setting holds for every session.
    game.context().prefs().SetInt(PrefKeys::OfflineEarningsOn, o.offlineEarnings ? 1 : 0);
    session.StartBooks();
    session.Attach();

    const double total = o.hours * 3600.0;
    double played = 0;        // game seconds over every session of the day
    double sessionStart = 0;  // the game clock restarts with the game
    // All three are due at once, so the first tick already brings a decision, a sample and a
    // progress call.
    double nextDecision = 0, nextSample = 0, nextProgress = 0;
    int day = game.context().clock.Now().Day();
    double sessionPlayed = 0;
    int sessionOfDay = 0;
    DateTime sessionDay = game.context().clock.Now().Date();
    bool restartedMid = false;
    // The clock moves while the game is closed, as a player's time away passes: the game's last
    // stamp is the moment it closed.
    auto reopen = [&](double awaySeconds) -> bool {
        scope.reset();
        // Game time begins again at 0 after a restart. Closing at 1800 s and then reaching 5 s in
        // the new game gives 1805 s played, so the total runs on without a jump.
        sessionStart = played;
        if (!game.Restart(&error, Game::ClosedGap{.awaySeconds = awaySeconds, .writes = {}})) {
            r.error = "restart failed: " + error;
            return false;
        }
        ++r.restarts;
        scope = std::make_unique<ContextScope>(game.context());
        session.Attach();
        return true;
    };
    while (played < total) {
        game.Tick(o.dt);
        // Fetched anew on every tick, because a restart may have come in between.
        Context& ctx = game.context();
        ctx.clock.Advance(ctx.time.frameDelta);
        const double before = played;
        played = sessionStart + ctx.time.gameTime;
        sessionPlayed += played - before;
        session.SetNow(played);
        if (played >= nextDecision) {
            session.Decide(played);
            nextDecision = played + 0.1;
        }
        if (played >= nextSample) {
            session.Sample(played);
            // Steps by the fixed interval, not from the moment of sampling, so the rows do not
            // drift. The next decision, by contrast, is counted from the last one.
            nextSample += o.sampleSeconds;
        }
        if (o.onProgress && played >= nextProgress) {
            o.onProgress(played);
            nextProgress = played + 60;
        }
        if (o.sessionSeconds > 0 && o.restartMidSession && !restartedMid && sessionPlayed >= o.sessionSeconds / 2) {
            // Set once per session, or every tick of the second half would restart the game again.
            // The seconds played are not reset, so a session of 1800 s restarts at 900 s and still
            // ends at 1800 s.
            restartedMid = true;
            if (!reopen(0)) break;
        } else if (o.sessionSeconds > 0 && sessionPlayed >= o.sessionSeconds) {
            // Away until the day's next session, or the next morning's first.
            const DateTime now = ctx.clock.Now();
            // With a return hour of 8 and 4 hours between sessions, the end of the first session
            // gives 12:00 and the end of the second 16:00, both counted from the session day's
            // midnight.
            DateTime back = sessionDay.AddHours(o.returnHour + ++sessionOfDay * o.hoursBetweenSessions);
            if (sessionOfDay >= std::max(1, o.sessionsPerDay)) {
                sessionOfDay = 0;
                sessionDay = now.Date().AddDays(1);
                back = sessionDay.AddHours(o.returnHour);
            }
            sessionPlayed = 0;
            restartedMid = false;
            // A session that ran past the time planned for the next one gives a negative gap; it
            // is cut to 0, so the game reopens at once and the clock never runs backwards.
            if (!reopen(std::max(0.0, back.SecondsSince(now)))) break;
            // The jump has usually changed the date. Without this the daily restart below would
            // fire on the next tick as well.
            day = game.context().clock.Now().Day();
        } else if (o.restartDaily && ctx.clock.Now().Day() != day) {
            day = ctx.clock.Now().Day();
            if (!reopen(0)) break;
        }
    }
    // A last row at the very end, so the ledger check also covers the time since the last regular
    // sample.
    session.Sample(played);
    r.finalMoney = MoneyDisplayer::ins() ? MoneyDisplayer::ins()->GetMoney() : 0;
    session.CloseBooks();
    r.gameSeconds = played;
    r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return r;
}
