// tests/game/coins/CoinRosterTests.cpp
// The roster: loading and saving the kinds, offsets of new coins, merging three into the next stage.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/persistence/PreferenceStore.h"
#include "engine/persistence/SqlitePreferenceStore.h"
#include "foundation/Prefs.h"
#include "tests/game/coins/CoinsTestScene.h"

using namespace cointest;

// Prepares coin templates but no roster. A test first adjusts the kinds and the stored record,
// then calls Build, because the roster reads both while it is being created.
struct CoinRoster : CoinsScene {
    GameObject* pasta = PastaTemplate();
    std::vector<Coin*> kinds;
    CoinManager* roster = nullptr;
    SpeedManager* speed = nullptr;
    int changes = 0;

    // Three kinds chained 0 -> 1 -> 2; the last has no next stage.
    CoinRoster() {
        // Ids run 0, 1, 2 and the multipliers 1, 2, 3.
        for (int i = 0; i < 3; ++i) kinds.push_back(CoinTemplate(i, static_cast<float>(i + 1), pasta));
        kinds[0]->nextStage = Ref<Coin>(kinds[1]);
        kinds[1]->nextStage = Ref<Coin>(kinds[2]);
        CoinManager::OnCoinsChanged.Add(EventKey::Tagged(this, 0), [this](CoinManager*) { ++changes; });
    }
    // OnCoinsChanged is reached through the class and not through one roster, so a subscription
    // left behind would call into a destroyed fixture.
    ~CoinRoster() override { CoinManager::OnCoinsChanged.Remove(EventKey::Tagged(this, 0)); }

    std::optional<std::string> Record() { return ctx.prefs().GetString("CurrentCoins"); }
    void Store(const std::string& text) { ctx.prefs().SetString("CurrentCoins", text); }

    // The level's roster object, cloned live so its creation step loads the record.
    void Build() {
        GameObject* object = scene.CreateTemplate("Coins");
        object->AddComponent<SpeedManager>();
        CoinManager* manager = object->AddComponent<CoinManager>();
        // The kinds have to be on the template before it is instantiated, since the live copy
        // looks up the record's ids among them as it loads.
        for (Coin* k : kinds) manager->coinPrefabs.emplace_back(k);
        GameObject* live = scene.Instantiate(*object);
        roster = live->GetComponent<CoinManager>();
        speed = live->GetComponent<SpeedManager>();
    }

    std::vector<float> Offsets() {
        std::vector<float> out;
        for (auto& c : roster->currentCoins) out.push_back(c->bladeOffset);
        return out;
    }
    // Drives the blade so every coin has a piece out.
    void RunBlade(int events) {
        SpeedState state{nullptr, 0, false};
        // Steps of 0.013 make 200 events cover a little over two and a half cycles, enough for
        // each coin to meet its wrap point. fmod keeps the sign, so the first position stays at
        // -0.001.
        for (int i = 0; i < events; ++i) SendBlade(std::fmod(-0.001f + 0.013f * static_cast<float>(i), 1.0f), state);
    }
};

TEST_F(CoinRoster, AFirstStartHasOneFirstKindCoinAtOffsetOneAndWritesNothing) {
    Build();
    ASSERT_EQ(roster->currentCoins.size(), 1u);
    EXPECT_EQ(roster->currentCoins[0]->Id, 0);
    EXPECT_FLOAT_EQ(roster->currentCoins[0]->bladeOffset, 1.0f);
    EXPECT_FALSE(Record().has_value());
    EXPECT_EQ(roster->speedManager.get(), speed);
}

TEST_F(CoinRoster, ASavedRecordLoadsItsKindsInOrderWithOffsetsStepping) {
    Store(R"({"coinIds":[0,0,0,1]})");
    Build();
    const std::vector<float> expected{1, 0.98f, 0.96f, 0.94f};
    ASSERT_EQ(Offsets().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(Offsets()[i], expected[i]);
    // currentCoinsData holds one entry per kind with its count, while currentCoins holds one entry
    // per coin: four coins here, but two entries.
    ASSERT_EQ(roster->currentCoinsData.size(), 2u);
    EXPECT_EQ(roster->currentCoinsData[0].coin.get(), kinds[0]);
    EXPECT_EQ(roster->currentCoinsData[0].amount, 3);
    EXPECT_EQ(roster->currentCoinsData[1].coin.get(), kinds[1]);
    EXPECT_EQ(roster->currentCoinsData[1].amount, 1);
    EXPECT_EQ(*Record(), R"({"coinIds":[0,0,0,1]})") << "loading does not rewrite the record";
}

TEST_F(CoinRoster, EveryChangeAfterLoadingWritesTheKindsCompactly) {
    // This kind opts out of saving, so its coin joins the roster while its id stays out of the
    // record.
    kinds[2]->saveCoinProgress = false;
    Build();
    roster->CreateCoin(kinds[1], false);
    roster->CreateCoin(kinds[2], false);
    EXPECT_EQ(*Record(), R"({"coinIds":[0,1]})");
}

TEST_F(CoinRoster, AnInstantCoinGetsItsWrapPointJustAheadOfTheBladeAndStepsBelowCloseCoins) {
    Build();
    speed->currentPosition = 0.5f;
    // An offset of 0.479 puts the wrap point at 1 - 0.479 = 0.521, which is 0.021 ahead of the
    // blade.
    EXPECT_NEAR(CoinManager::InstantOffset(0.5f, roster->currentCoins), 0.479f, 1e-6f);
    // Now a coin sits only 0.009 from the wanted 0.479, so the new one goes a step of 0.02 below
    // it: 0.47 - 0.02 = 0.45.
    roster->currentCoins[0]->bladeOffset = 0.47f;
    Coin* added = roster->CreateCoin(kinds[0], true);
    EXPECT_NEAR(added->bladeOffset, 0.45f, 1e-6f);
}

TEST_F(CoinRoster, TheOverlapScanEndsInTheMiddleOfTheWidestGapWhenNoClearSpotIsReached) {
    Build();
    // Fifty coins 0.02 apart round the whole cycle, one moved so the widest gap is 0.491 to 0.52.
    roster->currentCoins[0]->bladeOffset = 0;
    for (int i = 1; i < 50; ++i) {
        Coin* c = roster->CreateCoin(kinds[0], false);
        // Coin 25 would be at 0.5 and is pulled down to 0.491, which widens the gap above it to
        // 0.029. A step of 0.02 below 0.52 gives 0.50, still only 0.009 from that coin, so the
        // result is the middle, (0.491 + 0.52) / 2 = 0.5055.
        c->bladeOffset = i == 25 ? 0.491f : 0.02f * static_cast<float>(i);
    }
    const float offset = CoinManager::InstantOffset(0.5f, roster->currentCoins);
    EXPECT_NEAR(offset, 0.5055f, 1e-4f);
}

TEST_F(CoinRoster, AMergeTakesTheLaterQualifyingKindAndCompletesAfterOneSecond) {
    // Kinds 0 and 1 both have the three coins a merge needs, so the outcome shows which one is
    // preferred.
    Store(R"({"coinIds":[0,0,0,1,1,1,1]})");
    Build();
    // The coins need pieces out before the merge, or there would be nothing to animate and the
    // merging flag would stay off.
    RunBlade(200);
    // Cleared after loading so that only events from the merge are counted.
    changes = 0;
    roster->Merge();
    EXPECT_TRUE(roster->merging);
    EXPECT_FALSE(roster->Mergeable());
    EXPECT_EQ(roster->currentCoins.size(), 4u) << "the three merged coins are out of the list";
    EXPECT_EQ(roster->currentCoinsData[1].amount, 4) << "but still counted until completion";
    int kindOneLeft = 0;
    for (auto& c : roster->currentCoins) kindOneLeft += c->Id == 1;
    EXPECT_EQ(kindOneLeft, 1);

    // Seventy frames carry the scene past the one-second merge. Kind 1 then drops from 4 to 1 and
    // the new coin of kind 2 is added at the end.
    Frames(70);
    EXPECT_FALSE(roster->merging);
    EXPECT_EQ(changes, 2) << "once for the new coin, once at the end";
    EXPECT_EQ(roster->currentCoinsData[1].amount, 1);
    ASSERT_EQ(roster->currentCoinsData.size(), 3u);
    EXPECT_EQ(roster->currentCoinsData[2].coin.get(), kinds[2]);
    EXPECT_EQ(roster->currentCoinsData[2].amount, 1);
    EXPECT_EQ(roster->currentCoins.back()->Id, 2);
    EXPECT_EQ(*Record(), R"({"coinIds":[0,0,0,1,2]})");
}

TEST_F(CoinRoster, TheLastStageNeverMerges) {
    // Four coins would be enough in number; what blocks the merge is that kind 2 has no next
    // stage.
    Store(R"({"coinIds":[2,2,2,2]})");
    Build();
    EXPECT_FALSE(roster->Mergeable());
    roster->Merge();
    EXPECT_EQ(roster->currentCoins.size(), 4u);
}

TEST_F(CoinRoster, NoSecondMergeStartsWhileTheFirstHoldsItsCoinsEvenWithoutPiecesOut) {
    Store(R"({"coinIds":[0,0,0,0,0,0]})");
    Build();  // no blade yet: no coin has a piece out, so nothing is animated
    roster->Merge();
    // The merging flag stays off with no pieces to animate, so it cannot be what stops a second
    // merge. Mergeable has to refuse even though three coins of the kind remain in the list.
    EXPECT_FALSE(roster->merging);
    EXPECT_FALSE(roster->Mergeable());
    roster->Merge();
    EXPECT_EQ(roster->currentCoins.size(), 3u) << "only the first merge took coins";
    Frames(70);
    // Six coins less three merged plus one new makes four. The three left of kind 0 are enough for
    // another merge.
    EXPECT_EQ(roster->currentCoins.size(), 4u);
    EXPECT_EQ(roster->currentCoinsData[0].amount, 3);
    EXPECT_TRUE(roster->Mergeable());
}

TEST_F(CoinRoster, RemovingACoinTakesItOutAndLowersItsKindsCountWithoutAnEvent) {
    Store(R"({"coinIds":[0,1]})");
    Build();
    changes = 0;
    Coin* second = roster->currentCoins[1].get();
    roster->RemoveCoin(second);
    EXPECT_EQ(roster->currentCoins.size(), 1u);
    // The kind's entry stays with a count of zero, so the positions of the other entries do not
    // shift.
    EXPECT_EQ(roster->currentCoinsData[1].amount, 0);
    EXPECT_EQ(changes, 0);
    // Saving hangs on the change event, so a removal alone leaves the old record in place until
    // the next change.
    EXPECT_EQ(*Record(), R"({"coinIds":[0,1]})");
}

// A stored text and the ids the roster should hold after trying to load it.
struct BadRecord {
    const char* text;
    std::vector<int> loaded;
};

class UnreadableRecords : public CoinRoster, public ::testing::WithParamInterface<BadRecord> {};

TEST_P(UnreadableRecords, KeepTheReadableIdsLogOneErrorWithTheTextAndStillSave) {
    Store(GetParam().text);
    Build();
    std::vector<int> ids;
    for (auto& c : roster->currentCoins) ids.push_back(c->Id);
    EXPECT_EQ(ids, GetParam().loaded);
    int errors = 0;
    // Adds one for each error line. A record with several bad ids must still give a single error,
    // not one per id.
    for (const LogLine& line : logged.Lines()) errors += line.level == LogLevel::Error;
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(logged.Contains(GetParam().text)) << "a memory store keeps the text in the log";
    roster->CreateCoin(kinds[1], false);
    // Parsing the record again also proves that the damaged text has been replaced by valid JSON.
    nlohmann::json saved = nlohmann::json::parse(*Record());
    EXPECT_EQ(saved["coinIds"].size(), ids.size() + 1) << "the Save subscription survived";
}

// Broken JSON, a missing coinIds key or a bare array leaves nothing usable, so the roster falls
// back to one coin of the first kind. In the third case 7, -1 and the string are skipped, and 1,
// 0, 2 load in their order.
INSTANTIATE_TEST_SUITE_P(Cases, UnreadableRecords,
                         ::testing::Values(BadRecord{"{\"coinIds\":[0,1", {0}}, BadRecord{"{\"coins\":[1,1]}", {0}},
                                           BadRecord{"{\"coinIds\":[1,7,0,-1,\"x\",2]}", {1, 0, 2}}, BadRecord{"[0,1]", {0}}));

TEST(CoinRosterFile, AnUnreadableRecordIsKeptInASideFileNextToTheStore) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "coins-side-file-test";
    // Clears what an interrupted run may have left, as an old side file would upset the count
    // below.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string storePath = (dir / "prefs.db").string();
    Context ctx{ContextOptions::Quiet()};
    ContextScope scope{ctx};
    auto store = SqlitePreferenceStore::Open(storePath);
    ASSERT_TRUE(store);
    // The SQLite store goes in before the record is written and the roster created, so that both
    // work on the file in this folder.
    ctx.SetPreferenceStore(std::move(store));
    GameData::SetInstance(std::make_unique<GameData>());
    ctx.prefs().SetString("CurrentCoins", "{\"coinIds\":[0,9]}");

    Scene& scene = ctx.scene();
    GameObject* coinObject = scene.CreateTemplate("Coin");
    coinObject->AddComponent<Coin>();
    GameObject* object = scene.CreateTemplate("Coins");
    // There is a single kind, so id 9 in the record matches nothing and makes the loader reject
    // it.
    object->AddComponent<CoinManager>()->coinPrefabs.emplace_back(coinObject->GetComponent<Coin>());
    scene.Instantiate(*object);

    std::vector<std::filesystem::path> sideFiles;
    // Only the start of the name is checked: find returning 0 means a match at the first
    // character, and what follows the prefix is left open.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().find("prefs.db.CurrentCoins.rejected-") == 0) sideFiles.push_back(entry.path());
    ASSERT_EQ(sideFiles.size(), 1u);
    std::ifstream in(sideFiles[0]);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "{\"coinIds\":[0,9]}");
    // Unlike a readable record, which loading leaves untouched, this one is rewritten without the
    // unknown id; the full text survives in the side file.
    EXPECT_EQ(*ctx.prefs().GetString("CurrentCoins"), "{\"coinIds\":[0]}") << "the store holds what was loaded";
    ctx.Shutdown();
    std::filesystem::remove_all(dir);
}
