// coins/CoinManager.h
// The coin roster: creates coins, keeps a count per kind, merges three equal coins, saves the kinds.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "coins/Coin.h"
#include "coins/ParticlePlayer.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Transform.h"
#include "foundation/MonoSingleton.h"

class SpeedManager;

// One record per coin kind created in this run, in order of first creation; never removed.
struct CoinData {
    CoinData(Coin* _coin, int _amount) : coin(_coin), amount(_amount) {}
    Ref<Coin> coin;  // the kind's template, not a live coin
    int amount = 0;  // live coins of the kind, counting those taken out by a merge until it completes
};

// The scene's one roster, inside the level beside the SpeedManager; lives as long as the level. Loads
// the saved kinds on creation and writes them under "CurrentCoins" after every change, until its
// level is on its way out (a reload): a merge cut short then leaves the coins it took in the store.
class CoinManager : public MonoSingleton<CoinManager> {
public:
    static constexpr float kOffsetStep = 0.02f;      // between consecutive coins on the cycle
    static constexpr float kMinSeparation = 0.015f;  // closest an instant coin may sit to another
    static constexpr float kMergeSeconds = 1.0f;
    static constexpr const char* kDefaultRecord = "{ \"coinIds\" : [0] }";
    // Far above any roster a player builds (the add-coin upgrade stops offering past 48 coins); a
    // longer record comes from a damaged store and would stall every frame, so only its start loads.
    static constexpr int MaxLoadedCoins = 500;

    // Raised after each coin creation and after each completed merge.
    static inline StaticEvent<CoinManager*> OnCoinsChanged;
    Event<> OnCoinCountChanged;  // declared for the scene; nothing raises it

    std::vector<Ref<Coin>> coinPrefabs;  // the kinds; the template at index i has Id i
    std::vector<Ref<Coin>> currentCoins;
    std::vector<CoinData> currentCoinsData;
    ParticlePlayer mergeParticle;
    Ref<Transform> particlePlayPosition;
    ParticlePlayer upgradeParticle;
    bool merging = false;
    Ref<SpeedManager> speedManager;

    // The save record under "CurrentCoins".
    struct SaveData {
        std::vector<int> coinIds;
    };

    Coin* CreateCoin(Coin* coinTemplate, bool instant);
    // Takes a live coin out of the roster; does not destroy it and raises nothing.
    void RemoveCoin(Coin* item);
    bool Mergeable();
    void Merge();

    // The offset an instant coin gets with the blade at `bladePosition`, kept clear of `coins`.
    static float InstantOffset(float bladePosition, const std::vector<Ref<Coin>>& coins);

protected:
    void OnCreate() override;
    void OnDestroyed() override;

private:
    void OnCoinCountUpgraded();
    void Save(CoinManager* _);
    void Load();
    void CompleteMerge();
    CoinData* FindData(int id);
    void KeepRejectedRecord(const std::string& text, const std::string& why);

    struct MergeJob {
        std::vector<Ref<Coin>> coins;
        Ref<Coin> nextStage;
        int kindId = 0;
    };
    // Set for the whole merge second, whether or not any piece was animated, so no second merge
    // can take coins meanwhile.
    NotCopied<bool> _mergeRunning;
    NotCopied<MergeJob> _mergeJob;
    NotCopied<bool> _loading;
    NotCopied<bool> _subscribedUpgrades;
};

void to_json(nlohmann::json& json, const CoinManager::SaveData& data);
void from_json(const nlohmann::json& json, CoinManager::SaveData& data);
