/*
 * Reads the kinds of player from a JSON file and turns a seed into the habits of one concrete
 * player. LoadPopulation checks fields through a Reader that keeps the first error, and hands out
 * a population only when there is none. DrawPlayer then relies on what was checked there, such as
 * a positive sum of shares and of strategy weights. It picks a kind and fills BotOptions from one
 * HabitDice, and since each value depends on its place in the sequence of draws, adding, removing
 * or moving a draw changes the players that existing seeds produce.
 */
#include "app/sim/Population.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/data/Resources.h"

namespace {

// Our own generator and mapping to doubles: the standard distributions may differ between
// library versions, and a player must stay the same player.
class HabitDice {
public:
    explicit HabitDice(std::uint64_t seed) : _state(seed * 0x9e3779b97f4a7c15ull + 0x632be59bd9b4e019ull) {}
    // The top 53 bits fit a double exactly, so the result lies from 0 up to but not including 1.
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    double In(const HabitRange& r) { return r.low + Unit() * (r.high - r.low); }
    // Both ends are rounded and included, each whole number being equally likely: for [2, 4] a
    // Unit of 0.5 gives 2 + floor(1.5) = 3. The min guards the upper end against rounding.
    int WholeIn(const HabitRange& r) {
        const int low = static_cast<int>(std::lround(r.low)), high = static_cast<int>(std::lround(r.high));
        return std::min(high, low + static_cast<int>(std::floor(Unit() * (high - low + 1))));
    }

private:
    std::uint64_t Next() {  // splitmix64
        std::uint64_t z = (_state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    std::uint64_t _state;
};

// Collects the outcome of checking one file. A missing key leaves the target at its default, so
// the fields read through Range and Chance are optional.
struct Reader {
    std::string file, error;

    // Keeps only the first message, since later ones may merely follow from it.
    bool Fail(const std::string& field, const std::string& what) {
        if (error.empty()) error = file + ": " + field + " " + what;
        return false;
    }
    // A number, or [low, high], within [min, max].
    void Range(const nlohmann::json& o, const char* key, const std::string& at, HabitRange& out, double min, double max) {
        auto it = o.find(key);
        if (it == o.end()) return;
        const std::string field = at + "." + key;
        // A plain number becomes a range with equal ends, so the draw always yields that number.
        if (it->is_number()) out = {it->get<double>(), it->get<double>()};
        else if (it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number())
            out = {(*it)[0].get<double>(), (*it)[1].get<double>()};
        else {
            Fail(field, "must be a number or [low, high]");
            return;
        }
        // The range has already been stored here, but the recorded error makes LoadPopulation
        // discard the whole population.
        if (!(out.low >= min && out.high <= max && out.low <= out.high))
            Fail(field, "must lie from " + Text(min) + " to " + Text(max) + ", low first");
    }
    void Chance(const nlohmann::json& o, const char* key, const std::string& at, double& out) {
        auto it = o.find(key);
        if (it == o.end()) return;
        if (!it->is_number() || it->get<double>() < 0 || it->get<double>() > 1) {
            Fail(at + "." + key, "must be a chance from 0 to 1");
            return;
        }
        out = it->get<double>();
    }
    static std::string Text(double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", v);
        return buf;
    }
};

// The position in this list is the index into adChance and adChanceByOffer, so the order carries
// meaning.
const char* const kOfferNames[3] = {"IncomeBoost", "SpeedBoost", "SpecialCoinPanel"};
const char* const kStrategyNames[3] = {"cheapest", "coins-first", "income-first"};

// Any other name falls back to Cheapest, so LoadPopulation has to reject unknown names beforehand.
BotOptions::Strategy StrategyNamed(const std::string& name) {
    return name == "coins-first" ? BotOptions::Strategy::CoinsFirst
        : name == "income-first" ? BotOptions::Strategy::IncomeFirst
                                 : BotOptions::Strategy::Cheapest;
}

}  // namespace

// The pointer refers into kinds and is valid only while that list is unchanged. Names must match
// exactly; null means there is no such kind.
const PlayerKind* Population::Find(const std::string& name) const {
    for (const PlayerKind& k : kinds)
        if (k.name == name) return &k;
    return nullptr;
}

std::string PopulationPathIn(const std::string& assetsDirectory) {
    const std::string dir = assetsDirectory.empty() ? Resources::DefaultDirectory() : assetsDirectory;
    return (std::filesystem::path(dir) / "Players.json").string();
}

std::optional<Population> LoadPopulation(const std::string& path, std::string* error) {
    Reader r{path, {}};
    std::ifstream in(path);
    // Parsing without exceptions gives a discarded value on bad JSON. An unreadable file gives the
    // same value, so the stream is tested first below to report the right cause.
    const nlohmann::json json = in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json(nlohmann::json::value_t::discarded);
    Population p;
    p.file = path;
    if (!in) r.Fail("", "cannot be read");
    else if (json.is_discarded()) r.Fail("", "is not valid JSON");
    else if (!json.is_object() || !json.contains("kinds") || !json["kinds"].is_array() || json["kinds"].empty())
        r.Fail("kinds", "must be a list of kinds of player");
    double shares = 0;
    // The error test must come first: after a failed check above, "kinds" may not exist and must
    // not be indexed.
    for (std::size_t i = 0; r.error.empty() && i < json["kinds"].size(); ++i) {
        const nlohmann::json& k = json["kinds"][i];
        const std::string at = "kinds[" + std::to_string(i) + "]";
        PlayerKind kind;
        if (!k.is_object() || !k.contains("name") || !k["name"].is_string() || k["name"].get<std::string>().empty()) {
            r.Fail(at + ".name", "must be a name");
            break;
        }
        kind.name = k["name"].get<std::string>();
        if (p.Find(kind.name)) r.Fail(at + ".name", "\"" + kind.name + "\" is used twice");
        if (k.contains("share")) {
            if (!k["share"].is_number() || k["share"].get<double>() < 0) r.Fail(at + ".share", "must be a number, 0 or more");
            else kind.share = k["share"].get<double>();
        }
        r.Range(k, "tapsPerSecond", at, kind.tapsPerSecond, 0, 30);
        r.Range(k, "sessionsPerDay", at, kind.sessionsPerDay, 1, 24);
        r.Range(k, "sessionMinutes", at, kind.sessionMinutes, 0, 24 * 60);
        // The limit stays below 24 because DrawPlayer rounds to the minute: 23.99 hours is 1439.4
        // minutes, which becomes 23:59 and not hour 24.
        r.Range(k, "returnHour", at, kind.returnHour, 0, 23.99);
        r.Range(k, "hoursBetweenSessions", at, kind.hoursBetweenSessions, 0, 24);
        if (auto ads = k.find("adChance"); ads != k.end()) {
            if (!ads->is_object()) r.Fail(at + ".adChance", "must name the offers: IncomeBoost, SpeedBoost, SpecialCoinPanel");
            else
                for (const auto& [name, value] : ads->items()) {
                    int index = -1;
                    for (int o = 0; o < 3; ++o)
                        if (name == kOfferNames[o]) index = o;
                    // An unknown offer is an error rather than ignored, so a misspelt name cannot
                    // silently leave an offer at its default.
                    if (index < 0) r.Fail(at + ".adChance." + name, "is not an offer (IncomeBoost, SpeedBoost, SpecialCoinPanel)");
                    else r.Range(*ads, name.c_str(), at + ".adChance", kind.adChance[index], 0, 1);
                }
        }
        if (auto st = k.find("strategy"); st != k.end()) {
            // Once the key is present the defaults are dropped, so only the strategies named in
            // the file compete.
            kind.strategies.clear();
            double weight = 0;
            if (st->is_string()) kind.strategies[st->get<std::string>()] = 1;
            else if (st->is_object())
                for (const auto& [name, value] : st->items()) {
                    if (!value.is_number() || value.get<double>() < 0) r.Fail(at + ".strategy." + name, "must be a weight, 0 or more");
                    else kind.strategies[name] = value.get<double>();
                }
            else r.Fail(at + ".strategy", "must be a strategy or {strategy: weight}");
            for (const auto& [name, w] : kind.strategies) {
                if (std::find(std::begin(kStrategyNames), std::end(kStrategyNames), name) == std::end(kStrategyNames))
                    r.Fail(at + ".strategy." + name, "is not a strategy (cheapest, coins-first, income-first)");
                weight += w;
            }
            // DrawPlayer picks by weight and skips weights of zero, so at least one must be
            // positive.
            if (weight <= 0) r.Fail(at + ".strategy", "needs a weight above 0");
        }
        r.Chance(k, "claimsDailyReward", at, kind.claimsDailyReward);
        r.Chance(k, "startsRaces", at, kind.startsRaces);
        shares += kind.share;
        p.kinds.push_back(std::move(kind));
    }
    // One kind may have share 0 and still be chosen by name, but drawing by share needs at least
    // one positive share.
    if (r.error.empty() && shares <= 0) r.Fail("kinds", "need a share above 0 between them");
    if (!r.error.empty()) {
        if (error) *error = r.error;
        return std::nullopt;
    }
    return p;
}

// Fails only when the named kind does not exist, and then leaves o untouched. A named kind uses no
// draw for the choice, so its habits start one draw earlier in the sequence than those of a kind
// picked by share.
bool DrawPlayer(const Population& population, std::uint32_t seed, const std::string& kindName, BotOptions& o, std::string* error) {
    HabitDice dice(seed);
    const PlayerKind* kind = nullptr;
    if (!kindName.empty()) {
        kind = population.Find(kindName);
        if (!kind) {
            if (error) {
                *error = "no kind of player \"" + kindName + "\" in " + population.file + " (";
                for (const PlayerKind& k : population.kinds) *error += (&k == &population.kinds.front() ? "" : ", ") + k.name;
                *error += ")";
            }
            return false;
        }
    } else {
        double total = 0;
        for (const PlayerKind& k : population.kinds) total += k.share;
        // Walks along the shares until the pick is used up: with shares 1 and 3 and a Unit of 0.5
        // the pick is 2, the first kind leaves 1, and the second takes it below zero. As kind is
        // set before the test, rounding at the end leaves the last kind with a positive share.
        double pick = dice.Unit() * total;
        for (const PlayerKind& k : population.kinds) {
            if (k.share <= 0) continue;
            kind = &k;
            if ((pick -= k.share) < 0) break;
        }
    }
    // Every habit takes a draw whether it varies or not, so that widening one range in the file
    // leaves the others' draws where they were.
    o.seed = seed;
    o.playerKind = kind->name;
    o.tapsPerSecond = dice.In(kind->tapsPerSecond);
    o.sessionsPerDay = dice.WholeIn(kind->sessionsPerDay);
    // Rounded to whole seconds: 2.5 minutes give 150.
    o.sessionSeconds = std::round(dice.In(kind->sessionMinutes) * 60);
    o.returnHour = std::round(dice.In(kind->returnHour) * 60) / 60;  // to the minute
    o.hoursBetweenSessions = std::round(dice.In(kind->hoursBetweenSessions) * 60) / 60;
    bool always = true;
    for (int i = 0; i < 3; ++i) {
        o.adChanceByOffer[static_cast<std::size_t>(i)] = dice.In(kind->adChance[i]);
        always = always && o.adChanceByOffer[static_cast<std::size_t>(i)] >= 1;
    }
    // Always applies only if all three drawn chances reach 1; a single lower one switches to the
    // chances per offer.
    o.ads = always ? BotOptions::Ads::Always : BotOptions::Ads::PerOffer;
    double weights = 0;
    for (const auto& [name, w] : kind->strategies) weights += w;
    // The same walk as for the shares, over the strategy weights.
    double pick = dice.Unit() * weights;
    for (const auto& [name, w] : kind->strategies) {
        if (w <= 0) continue;
        o.strategy = StrategyNamed(name);
        if ((pick -= w) < 0) break;
    }
    // The draw stands left of the || so that it is always taken; the other way round, a chance of
    // 1 would skip it and shift the draw for startsRaces.
    o.claimsDailyReward = dice.Unit() < kind->claimsDailyReward || kind->claimsDailyReward >= 1;
    o.startsRaces = dice.Unit() < kind->startsRaces || kind->startsRaces >= 1;
    // returnHour is already a whole number of minutes, and lround removes the error of the
    // division: 7.5 hours give 450, so 7:30. The day is fixed, so a run does not depend on the
    // current date.
    const int minutes = static_cast<int>(std::lround(o.returnHour * 60));
    o.startUtc = DateTime::FromCivil(2026, 3, 1, minutes / 60, minutes % 60, 0, 0, DateTimeKind::Utc);
    o.restartDaily = true;
    return true;
}
