// Start-up and levels: the container, level loading by the stored index, reloads, bad tuning data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/persistence/PreferenceStore.h"
#include "foundation/GameData.h"
#include "game/DebugOptions.h"
#include "game/GameManager.h"
#include "platform/PlatformServices.h"
#include "tests/support/TempAssets.h"
#include "tests/support/TestGame.h"

namespace {

// Builds a level list whose names carry their position, so a test can tell from the name which
// index was loaded. A count of 3 gives L0, L1 and L2.
std::string LevelNames(int count) {
    std::string json = "{\"levels\":[";
    for (int i = 0; i < count; ++i) json += std::string(i ? "," : "") + "{\"name\":\"L" + std::to_string(i) + "\"}";
    return json + "]}";
}

// Lists the direct children in order, so a comparison also checks their order. The container must
// exist: Thrash() is used without a null check.
std::vector<std::string> ContainerChildren() {
    std::vector<std::string> names;
    Transform* thrash = GameManager::Thrash();
    for (int i = 0; i < thrash->ChildCount(); ++i) names.push_back(thrash->GetChild(i)->Owner().name);
    return names;
}

GameOptions WithAssets(const TempAssets& assets) {
    GameOptions o = TestGame::Defaults();
    o.assetsDirectory = assets.Dir();
    return o;
}

TEST(GameStartup, TheFirstFrameLoadsTheStoredLevelIntoTheContainer) {
    TestGame game;
    ASSERT_TRUE(game.started) << game.startError;
    ASSERT_NE(GameManager::Thrash(), nullptr);
    EXPECT_EQ(GameManager::Thrash()->Owner().name, "Thrash");
    EXPECT_EQ(GameManager::Thrash()->Position(), Vec3{});
    EXPECT_EQ(Time::targetFrameRate(), 60);
    EXPECT_EQ(GameManager::Thrash()->ChildCount(), 0) << "nothing loads before the first frame";
    // Loading waits for the first frame, which leaves tests a gap after construction in which to
    // store a LevelIndex.
    game.Frames(1);
    EXPECT_EQ(ContainerChildren(), (std::vector<std::string>{"Level 1"}));
    EXPECT_NE(GameManager::ins(), nullptr);
}

TEST(GameStartup, TheStoredIndexWrapsAroundTheLevelList) {
    TempAssets assets;
    assets.Write("Levels.json", LevelNames(3));
    struct Case {
        int stored;
        const char* loaded;
        bool error;
    };
    // With three levels, 4 and 7 both leave 1 when divided by 3 and load L1. The index -1 counts
    // back from the end to L2 and is the one case that logs an error.
    const Case cases[] = {{0, "L0", false}, {4, "L1", false}, {7, "L1", false}, {-1, "L2", true}};
    for (const Case& c : cases) {
        TestGame game(WithAssets(assets));
        ASSERT_TRUE(game.started) << game.startError;
        // Must be stored before the first frame, because that frame reads it to pick the level.
        game.ctx().prefs().SetInt("LevelIndex", c.stored);
        game.Frames(1);
        EXPECT_EQ(ContainerChildren(), (std::vector<std::string>{c.loaded})) << "stored " << c.stored;
        EXPECT_EQ(game.log.Contains("LevelIndex -1 is negative"), c.error);
    }
}

TEST(GameStartup, LoadingTwiceInOneFrameLeavesOnlyTheSecondClone) {
    TestGame game;
    game.Frames(1);
    Scene& scene = game.ctx().scene();
    GameObject* stray = scene.CreateObject("text", GameManager::Thrash());
    GameManager::ins()->LoadLevel();
    GameManager::ins()->LoadLevel();
    GameObject* late = scene.CreateObject("late", GameManager::Thrash());
    // Removal is put off to the end of the frame, so what LoadLevel has discarded still counts as
    // a child here.
    EXPECT_EQ(GameManager::Thrash()->ChildCount(), 5) << "old level, stray text, two clones, late object";
    // The references are taken while both objects are alive. After the frame the raw pointer to
    // the stray may dangle, whereas a Ref turns false once its object is gone.
    Ref<GameObject> strayRef(stray), lateRef(late);
    game.Frames(1);
    // A load discards what the container holds at that moment. The second call therefore takes the
    // first call's clone with it, while "late" was added after both and stays.
    EXPECT_EQ(ContainerChildren(), (std::vector<std::string>{"Level 1", "late"}));
    EXPECT_FALSE(strayRef);
    EXPECT_TRUE(lateRef);
}

TEST(GameStartup, TheSpaceKeyReloadsTheLevel) {
    TestGame game;
    game.Frames(1);
    // The reloaded level has the same name as the old one, so a Ref to the old object is what
    // proves that it was replaced.
    Ref<GameObject> first(&GameManager::Thrash()->GetChild(0)->Owner());
    game.ctx().input.PressKey(Key::Space);
    game.Frames(1);
    EXPECT_FALSE(first);
    EXPECT_EQ(ContainerChildren().size(), 1u);
}

TEST(GameStartup, NoLevelTemplatesClearsTheContainerAndLoadsNothing) {
    TempAssets assets;
    assets.Write("Levels.json", "{\"levels\":[]}");
    TestGame game(WithAssets(assets));
    ASSERT_TRUE(game.started) << game.startError;
    game.Frames(2);
    EXPECT_EQ(GameManager::Thrash()->ChildCount(), 0);
}

TEST(GameStartup, DebugOptionsShowTheLevelPlusOneAndWriteThroughToTheStore) {
    TempAssets assets;
    assets.Write("Levels.json", LevelNames(3));
    TestGame game(WithAssets(assets));
    game.Frames(1);
    DebugOptions* options = DebugOptions::Current();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->LevelId(), 1);
    EXPECT_EQ(options->Money(), 0);
    // The panel counts from 1 and the store from 0: level 3 is stored as index 2, and the reload
    // below then brings in L2.
    options->SetLevelId(3);
    EXPECT_EQ(game.ctx().prefs().GetInt("LevelIndex"), 2);
    options->SetMoney(12.5f);
    EXPECT_EQ(game.ctx().prefs().GetFloat("MoneyCount"), 12.5f);
    const DebugOptionsRegistry::Option* reload = PlatformServices::Current().debugOptions.Find("LoadLevel");
    ASSERT_NE(reload, nullptr);
    reload->action();
    game.Frames(1);
    EXPECT_EQ(ContainerChildren(), (std::vector<std::string>{"L2"}));
}

TEST(GameStartup, BadTuningDataStopsTheStartWithOneClearError) {
    // The data field is written to disk for the "not json" case alone; the other two prepare the
    // file in the loop.
    struct Case {
        const char* name;
        std::string data;
        const char* message;
    };
    const Case cases[] = {
        {"missing", "", "tuning data: asset \"Data\" not found"},
        {"not json", "{ nope", "Data.json: not valid JSON"},
        {"wrong type", "", "field \"NotchAmount\" expected a whole number, found a text"},
    };
    for (const Case& c : cases) {
        TempAssets assets;
        if (std::string(c.name) == "missing") assets.Remove("Data.json");
        else if (std::string(c.name) == "not json") assets.Write("Data.json", c.data);
        else {
            // Starts from the valid file and spoils one field, so the rest of the data still reads
            // well and the error can be about NotchAmount alone.
            std::ifstream in(assets.Dir() + "/Data.json");
            nlohmann::json d = nlohmann::json::parse(in);
            d["NotchAmount"] = "one";
            assets.Write("Data.json", d.dump());
        }
        TestGame game(WithAssets(assets));
        EXPECT_FALSE(game.started) << c.name;
        EXPECT_NE(game.startError.find(c.message), std::string::npos) << c.name << ": " << game.startError;
        EXPECT_EQ(game.ctx().scene().ObjectCount(), 0u) << "no half-started game";
        // A failed start must leave no global tuning data behind for a later game to pick up.
        EXPECT_EQ(GameData::Instance(), nullptr);
    }
}

TEST(GameStartup, ACorruptStoreIsMovedAsideAndTheGameStartsFresh) {
    TempAssets assets;
    const std::string path = assets.Root() + "/prefs.db";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // game opens the path.
    std::ofstream(path) << "this is not a database, it is a shopping list";
    GameOptions o = WithAssets(assets);
    o.storePath = path;
    TestGame game(o);
    ASSERT_TRUE(game.started) << game.startError;
    EXPECT_TRUE(game.log.Contains("moved it to"));
    // The name after the prefix is not known in advance, so the folder is searched; rfind with
    // position 0 tests how a name begins.
    bool sideFileKept = false;
    for (const auto& e : std::filesystem::directory_iterator(assets.Root()))
        sideFileKept |= e.path().filename().string().rfind("prefs.db.broken-", 0) == 0;
    EXPECT_TRUE(sideFileKept);
    // Writing a value and restarting shows that the replacement store really saves to disk and
    // does not just hold values in memory.
    game.ctx().prefs().SetInt("AddCoinUpgrade", 2);
    ASSERT_TRUE(game.Restart()) << game.startError;
    EXPECT_EQ(game.ctx().prefs().GetInt("AddCoinUpgrade"), 2);
}

}  // namespace
