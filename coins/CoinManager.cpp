// coins/CoinManager.cpp
// Creating, removing and merging coins, and the "CurrentCoins" save record.
#include "coins/CoinManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "coins/BonusCoin.h"
#include "economy/AddCoinUpgrade.h"
#include "economy/MergeUpgrade.h"
#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/persistence/PreferenceStore.h"
#include "engine/tween/Tween.h"
#include "foundation/Extensions.h"
#include "foundation/Prefs.h"
#include "foundation/Statistics.h"
#include "game/SpeedManager.h"

namespace {
constexpr Vec3 kMergeTarget{0, 10, 0};
// Half a turn per loop of 0.1 s, so a merging piece spins five times a second until CompleteMerge
// kills the tween.
constexpr Vec3 kMergeSpin{0, 180, 0};
constexpr float kMergeSpinSeconds = 0.1f;
}  // namespace

// nlohmann finds this by argument type when Save assigns a SaveData to a json value.
void to_json(nlohmann::json& json, const CoinManager::SaveData& data) { json = nlohmann::json{{"coinIds", data.coinIds}}; }

// Lenient: anything that is not a list of whole numbers under "coinIds" reads as no ids.
void from_json(const nlohmann::json& json, CoinManager::SaveData& data) {
    // Ids left from an earlier read are dropped first, so even an unusable record leaves the list
    // empty.
    data.coinIds.clear();
    if (!json.is_object()) return;
    auto it = json.find("coinIds");
    if (it == json.end() || !it->is_array()) return;
    for (const auto& id : *it)
        if (id.is_number_integer()) data.coinIds.push_back(id.get<int>());
}

// ----- life -----

void CoinManager::OnCreate() {
    MonoSingleton<CoinManager>::OnCreate();
    speedManager = Ref<SpeedManager>(GetComponent<SpeedManager>());
    if (AddCoinUpgrade* addCoin = AddCoinUpgrade::ins()) addCoin->OnUpgraded.Add(this, &CoinManager::OnCoinCountUpgraded);
    if (MergeUpgrade* merge = MergeUpgrade::ins()) merge->OnUpgraded.Add(this, &CoinManager::Merge);
    Load();
    // After loading, so the loaded coins do not rewrite the record they came from.
    OnCoinsChanged.Add(this, &CoinManager::Save);
}

void CoinManager::OnDestroyed() {
    OnCoinsChanged.Remove(this, &CoinManager::Save);
    // The upgrades are looked up again because either may already be gone when the roster is
    // destroyed.
    if (AddCoinUpgrade* addCoin = AddCoinUpgrade::ins()) addCoin->OnUpgraded.Remove(this, &CoinManager::OnCoinCountUpgraded);
    if (MergeUpgrade* merge = MergeUpgrade::ins()) merge->OnUpgraded.Remove(this, &CoinManager::Merge);
}

// ----- roster -----

CoinData* CoinManager::FindData(int id) {
    // Records are keyed by kind and stay in the list when their amount falls to 0. The pointer
    // returned points into currentCoinsData, so it must not be kept across a CreateCoin, which may
    // grow that vector.
    for (CoinData& data : currentCoinsData)
        if (data.coin && data.coin->Id == id) return &data;
    return nullptr;
}

float CoinManager::InstantOffset(float bladePosition, const std::vector<Ref<Coin>>& coins) {
    // The wrap point lies (1 - animationPercent) x 0.07 of a cycle ahead of the blade.
    float offset = std::fmod(2 - bladePosition + (1 - Coin::animationPercent()) * -0.07f, 1.0f);
    // Step below any coin that is too close and look again from the first coin. Bounded: when no
    // spot clear of every coin is reached, the new coin takes the middle of the widest gap instead.
    const std::size_t maxPasses = coins.size() + 1;
    // Every pass starts again from the first coin, because stepping away from one coin may land
    // next to another that was already checked.
    for (std::size_t pass = 0; pass < maxPasses; ++pass) {
        const Coin* tooClose = nullptr;
        for (const Ref<Coin>& coin : coins) {
            if (coin && std::fabs(coin->bladeOffset - offset) < kMinSeparation) {
                tooClose = coin.get();
                break;
            }
        }
        if (!tooClose) return offset;
        // Adding 1 before the step lets a coin near 0 send the search round to the top of the
        // cycle: from offset 0 the next try is 1 - kOffsetStep.
        offset = std::fmod(tooClose->bladeOffset + 1 - kOffsetStep, 1.0f);
    }
    std::vector<float> taken;
    taken.reserve(coins.size());
    for (const Ref<Coin>& coin : coins) {
        if (!coin) continue;
        // Stored offsets may lie outside 0 to 1: the first loaded coin gets exactly 1, and a long
        // row counts down below 0. Both are folded into one cycle so that sorted neighbours give
        // true gaps.
        float o = std::fmod(coin->bladeOffset, 1.0f);
        if (o < 0) o += 1;
        taken.push_back(o);
    }
    if (taken.empty()) return offset;
    std::sort(taken.begin(), taken.end());
    float bestStart = taken.back();
    // Offsets 0.1, 0.2 and 0.6 leave gaps of 0.1 and 0.4, and 0.1 + 1 - 0.6 = 0.5 across the wrap,
    // so the new coin goes to 0.6 + 0.25 = 0.85. A single coin has a gap of 1 and gets the
    // newcomer opposite it.
    float bestGap = taken.front() + 1 - taken.back();  // the gap across the wrap
    for (std::size_t i = 1; i < taken.size(); ++i) {
        if (taken[i] - taken[i - 1] > bestGap) {
            bestGap = taken[i] - taken[i - 1];
            bestStart = taken[i - 1];
        }
    }
    // The middle of the wrap gap can pass 1: offsets 0.5 and 0.8 give 0.8 + 0.35 = 1.15, which
    // becomes 0.15.
    return std::fmod(bestStart + bestGap * 0.5f, 1.0f);
}

// Clones the template as a child of the roster, gives it an offset, lists and counts it, then
// raises OnCoinsChanged, so listeners such as Save already see the new coin. Returns null, with
// nothing listed or counted, when there is no template or no clone.
Coin* CoinManager::CreateCoin(Coin* coinTemplate, bool instant) {
    if (!coinTemplate) {
        Log::Error("CoinManager: CreateCoin was given no coin template; no coin created");
        return nullptr;
    }
    Coin* coin = Owner().GetScene().Instantiate(*coinTemplate, &GetTransform());
    if (!coin) {
        Log::Error("CoinManager: cloning the coin template \"" + coinTemplate->Owner().name + "\" gave no coin");
        return nullptr;
    }
    const int n = static_cast<int>(currentCoins.size());
    // The count is read before the coin is listed, so coins created one after another without
    // `instant` line up at 1, 1 - kOffsetStep, 1 - 2 x kOffsetStep and so on.
    coin->bladeOffset = static_cast<float>(n) * -kOffsetStep + 1;
    if (instant) {
        const float blade = speedManager ? speedManager->currentPosition : -0.001f;
        // The coin is not in currentCoins yet, so it cannot be found too close to itself. The
        // offset must be set before InstantStart, which starts the coin according to where the
        // blade is.
        coin->bladeOffset = InstantOffset(blade, currentCoins);
        coin->InstantStart();
    }
    currentCoins.emplace_back(coin);
    // The special coin rides the roster but is no stage of it.
    if (!dynamic_cast<const SpecialCoin*>(coinTemplate)) Statistics::NoteCoinStage(coinTemplate->Id + 1);
    // A new record refers to the template, not the clone, so the kind's Id and nextStage stay
    // readable after its coins are gone.
    if (CoinData* data = FindData(coinTemplate->Id)) ++data->amount;
    else currentCoinsData.emplace_back(coinTemplate, 1);
    if (OnCoinsChanged.HasSubscribers()) OnCoinsChanged.Invoke(this);
    return coin;
}

// Only unlists and uncounts the coin: destroying its object and raising OnCoinsChanged are left to
// the caller. Coins of a finished merge were unlisted by Merge already, so for them just the count
// drops.
void CoinManager::RemoveCoin(Coin* item) {
    if (!item) return;
    auto it = std::find_if(currentCoins.begin(), currentCoins.end(), [item](const Ref<Coin>& c) { return c.get() == item; });
    if (it != currentCoins.end()) currentCoins.erase(it);
    if (CoinData* data = FindData(item->Id)) {
        --data->amount;
    } else {
        Log::Error("CoinManager: RemoveCoin of a coin of kind " + std::to_string(item->Id) +
                   ", which the roster never created; no count changed");
    }
}

void CoinManager::OnCoinCountUpgraded() {
    Coin* first = coinPrefabs.empty() ? nullptr : coinPrefabs[0].get();
    if (!first) {
        Log::Error("CoinManager: no first coin kind (coinPrefabs[0]) set; the add-coin upgrade adds nothing");
        return;
    }
    CreateCoin(first, true);
    if (Transform* at = particlePlayPosition.get()) upgradeParticle.PlayParticle(at, true);
}

// ----- merging -----

bool CoinManager::Mergeable() {
    // Both flags are needed: `merging` is set only once a piece starts to move, so it stays false
    // if the first coin has no piece, while _mergeRunning holds from Merge to CompleteMerge in
    // every case.
    if (merging || *_mergeRunning) return false;
    for (const CoinData& data : currentCoinsData)
        if (data.amount >= 3 && data.coin && data.coin->nextStage) return true;
    return false;
}

// Takes three coins of one kind out of the list, sends their pieces to a common point and leaves
// the rest to CompleteMerge after kMergeSeconds. Until then the three still exist and still count
// in their kind's amount.
void CoinManager::Merge() {
    if (!Mergeable()) return;
    // The last qualifying record wins: kinds are kept in the order they first appeared in this run.
    const CoinData* chosen = nullptr;
    // With four coins of kind 0 recorded first and three of kind 1 after them, kind 1 is merged.
    // The test is the same as in Mergeable, so `chosen` is set once that has returned true.
    for (const CoinData& data : currentCoinsData)
        if (data.amount >= 3 && data.coin && data.coin->nextStage) chosen = &data;
    const int kind = chosen->coin->Id;

    MergeJob& job = *_mergeJob;
    job.coins.clear();
    job.kindId = kind;
    for (int i = 0; i < 3; ++i) {
        auto it = std::find_if(currentCoins.begin(), currentCoins.end(), [kind](const Ref<Coin>& c) { return c && c->Id == kind; });
        if (it == currentCoins.end()) break;
        job.coins.push_back(*it);
        currentCoins.erase(it);
    }
    // The count and the list can disagree. The coins already taken then go back to the end of the
    // list, and no merge state has been set yet.
    if (job.coins.size() < 3) {
        Log::Error("CoinManager: kind " + std::to_string(kind) + " counts " + std::to_string(chosen->amount) + " coins but only " +
                   std::to_string(job.coins.size()) + " are on the track; no merge");
        for (Ref<Coin>& coin : job.coins) currentCoins.push_back(coin);
        job.coins.clear();
        return;
    }
    // Read now, because the coins themselves may be gone when CompleteMerge runs.
    job.nextStage = job.coins.front()->nextStage;
    *_mergeRunning = true;

    Ref<CoinManager> self(this);
    for (Ref<Coin>& coin : job.coins) {
        // A coin has no piece between its blade hit and its next spawn. The animation stops at the
        // first such coin, but CompleteMerge still consumes all three.
        if (!coin || !coin->RisedObject) break;
        Transform& piece = *coin->RisedObject;
        Tween::MoveLocal(piece, kMergeTarget, kMergeSeconds).SetEase(Ease::OutCubic).OnComplete([self] {
            if (self) self->mergeParticle.PlayParticle(kMergeTarget, Quat::identity(), false, ParticlePlayer::kEffectDuration);
        });
        Tween::LocalRotate(piece, kMergeSpin, kMergeSpinSeconds).SetLoops(-1, LoopType::Incremental);
        // Keeps Coin::MoveToBladePosition from setting the piece's position and rotation during
        // its travel, which would fight the two tweens.
        coin->SetMerging(true);
        merging = true;
    }
    Extensions::InvokeAfterSeconds(*this, kMergeSeconds, [this] { CompleteMerge(); });
    Statistics::CountMerge();
}

void CoinManager::CompleteMerge() {
    MergeJob job = std::move(*_mergeJob);
    *_mergeJob = MergeJob{};
    // The merged coins left the list in Merge, so the new coin may take one of their offsets, and
    // the save this triggers lists the new coin without them.
    if (Coin* next = job.nextStage.get()) CreateCoin(next, true);
    else Log::Error("CoinManager: the merged kind's next stage is gone; the merge makes no new coin");

    for (Ref<Coin>& ref : job.coins) {
        Coin* coin = ref.get();
        if (!coin) {
            // Gone meanwhile: its kind still counted it until now.
            if (CoinData* data = FindData(job.kindId)) --data->amount;
            continue;
        }
        // The spin loops without end, so it has to be killed here, before the reference to the
        // piece is cleared below.
        if (Transform* piece = coin->RisedObject.get()) Tween::KillTarget(piece);
        coin->RotatedObject.Reset();
        coin->RisedObject.Reset();
        coin->SetMerging(false);
        RemoveCoin(coin);
        Owner().GetScene().Destroy(&coin->Owner());
    }
    merging = false;
    *_mergeRunning = false;
    // CreateCoin raised this event while the merge still ran and the old kind still counted its
    // three coins, so Mergeable answered false. Listeners are told again now that counts and flags
    // are settled.
    if (OnCoinsChanged.HasSubscribers()) OnCoinsChanged.Invoke(this);
}

// ----- saving -----

void CoinManager::Save(CoinManager* /*_*/) {
    // Only the live roster writes. During a reload's frame the old level's roster still hears the
    // new roster's changes; its list (short of any coins a merge took out) must not overwrite them.
    if (Owner().IsDestroyPendingInHierarchy()) return;
    // Writes the kinds in roster order, for example {"coinIds":[0,0,1]}. Offsets are not stored;
    // Load spaces the coins anew from their order.
    SaveData data;
    data.coinIds.reserve(currentCoins.size());
    for (const Ref<Coin>& coin : currentCoins)
        if (coin && coin->saveCoinProgress) data.coinIds.push_back(coin->Id);
    const nlohmann::json json = data;
    Context::Current()->prefs().SetString(PrefKeys::CurrentCoins, json.dump());
}

void CoinManager::KeepRejectedRecord(const std::string& text, const std::string& why) {
    PreferenceStore& store = Context::Current()->prefs();
    const std::string where = store.Describe();
    // A store in memory has no path to put a file beside, so the log carries the whole text.
    if (where == "memory") {
        Log::Error("CoinManager: the saved coins under \"CurrentCoins\" " + why + "; kept the readable ids. The record was: " + text);
        return;
    }
    const DateTime now = Context::Current()->clock.UtcNow();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02dT%02d%02d%02dZ", now.Year(), now.Month(), now.Day(), now.Hour(), now.Minute(),
                  now.Second());
    const std::string path = where + ".CurrentCoins.rejected-" + stamp + ".json";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    // Tested after close, so a failure while flushing the last bytes is noticed too and the text
    // goes to the log instead.
    if (out) {
        Log::Error("CoinManager: the saved coins under \"CurrentCoins\" " + why + "; kept the readable ids, the record is kept in " + path);
    } else {
        Log::Error("CoinManager: the saved coins under \"CurrentCoins\" " + why + "; kept the readable ids. " + path +
                   " could not be written; the record was: " + text);
    }
}

void CoinManager::Load() {
    const std::optional<std::string> stored = Context::Current()->prefs().GetString(PrefKeys::CurrentCoins);
    // An empty text stands for none, like an absent key.
    const std::string text = stored && !stored->empty() ? *stored : std::string(kDefaultRecord);

    std::vector<int> ids;
    std::string problem;
    // The last argument turns exceptions off: malformed text comes back as a discarded value.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        problem = "do not parse as JSON";
    } else if (!json.is_object() || !json.contains("coinIds") || !json["coinIds"].is_array()) {
        problem = "have no list \"coinIds\"";
    } else {
        int rejected = 0;
        for (const auto& entry : json["coinIds"]) {
            const bool isId = entry.is_number_integer();
            // Read wide and checked before narrowing: 4294967296 cut to 32 bits would pass as kind
            // 0.
            const long long id = isId ? entry.get<long long>() : -1;
            if (isId && id >= 0 && id < static_cast<long long>(coinPrefabs.size()) && coinPrefabs[static_cast<std::size_t>(id)]) {
                ids.push_back(static_cast<int>(id));
            } else {
                ++rejected;
            }
        }
        if (rejected > 0)
            problem = "name " + std::to_string(rejected) + " id(s) that are not coin kinds (0 to " +
                std::to_string(static_cast<int>(coinPrefabs.size()) - 1) + ")";
        // Counted after the unknown ids are dropped, so those do not use up places.
        if (ids.size() > static_cast<std::size_t>(MaxLoadedCoins)) {
            problem = (problem.empty() ? "" : problem + " and ") + "name " + std::to_string(ids.size()) + " coins, more than the " +
                std::to_string(MaxLoadedCoins) + " a roster holds; kept the first " + std::to_string(MaxLoadedCoins);
            ids.resize(static_cast<std::size_t>(MaxLoadedCoins));
        }
    }
    if (!problem.empty()) {
        KeepRejectedRecord(text, problem);
        if (ids.empty() && !coinPrefabs.empty() && coinPrefabs[0]) {
            // Nothing readable: start like a first run rather than with an empty track.
            ids.push_back(0);
        }
    }
    // Each id left here was checked against coinPrefabs. Without `instant` the coins are spaced by
    // their order alone, not by the blade.
    for (int id : ids) CreateCoin(coinPrefabs[static_cast<std::size_t>(id)].get(), false);
    // The rejected text is kept aside; the store gets the record of what was actually loaded.
    if (!problem.empty()) Save(this);
}
