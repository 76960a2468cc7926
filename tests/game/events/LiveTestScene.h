// tests/game/events/LiveTestScene.h
// A hand-built scene for the live-event tests: the wallet, the add-coin upgrade, the speed boost and
// the live panels built from the shipped asset, a fixed wall clock, and restarts on the same store.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/BuildContext.h"
#include "content/ControlRegistry.h"
#include "economy/AddCoinUpgrade.h"
#include "economy/MoneyDisplayer.h"
#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/data/DateTime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "events/DailyReward.h"
#include "events/Day.h"
#include "events/Race.h"
#include "events/RacePanel.h"
#include "events/SpeedBoost.h"
#include "foundation/GameData.h"

namespace livetest {

// Frames of a quarter second keep game times exact in float.
constexpr double kStep = 0.25;

inline bool Shown(const Ref<Transform>& t) { return t && t->Owner().ActiveInHierarchy(); }
template <class T>
bool Shown(const Ref<T>& c) {
    return c && c->Owner().ActiveInHierarchy();
}

struct LiveScene : ::testing::Test {
    Context ctx{ContextOptions::Quiet()};
    ContextScope scope{ctx};
    CaptureSink logged;
    std::string buildError;

    LiveScene() {
        ctx.log.AddSink(&logged);
        ctx.locale = Locale::Invariant();
        auto data = std::make_unique<GameData>();
        data->AddCoinUpgradeCost = "10,20,40,70";
        data->RequiredAddCoinForDailyReward = 3;
        data->RewardsByDay = {50, 100, 200, 400, 800, 1500, 0};
        data->racePrizes = {5000, 2000, 1000, 0};
        GameData::SetInstance(std::move(data));
        // 2026-03-01 10:00 UTC, local time one hour ahead.
        SetClock(2026, 3, 1, 10, 0, 60);
    }
    ~LiveScene() override {
        ctx.Shutdown();
        ctx.log.RemoveSink(&logged);
    }

    GameData& Data() { return *GameData::Instance(); }
    void SetClock(int year, int month, int day, int hour, int minute, int offsetMinutes) {
        ctx.clock.Set(DateTime::FromCivil(year, month, day, hour, minute, 0, 0, DateTimeKind::Utc), offsetMinutes);
    }

    // The scene as the game clones it: wallet and upgrade and boost first, the live panels after.
    bool Start() {
        Scene& scene = ctx.scene();
        BuildContext b{scene};
        b.sceneRoot = scene.CreateTemplate("Scene");
        GameObject* canvas = scene.CreateTemplate<RectTransform>("Canvas", &b.sceneRoot->GetTransform());
        canvas->AddComponent<Canvas>();
        b.canvas = &canvas->GetTransform();

        GameObject* wallet = scene.CreateTemplate<RectTransform>("Wallet", b.canvas);
        auto& walletRect = static_cast<RectTransform&>(wallet->GetTransform());
        walletRect.SetAnchors({0, 0}, {1, 1});
        walletRect.SetSizeDelta({0, 0});
        MoneyDisplayer* displayer = wallet->AddComponent<MoneyDisplayer>();
        displayer->totalMoneyCountToFly = 0;
        displayer->_moneyText = scene.CreateTemplate<RectTransform>("MoneyText", &wallet->GetTransform())->AddComponent<Text>();

        scene.CreateTemplate("AddCoinUpgrade", &b.sceneRoot->GetTransform())->AddComponent<AddCoinUpgrade>();
        SpeedBoost* boost = scene.CreateTemplate("SpeedBoost", &b.sceneRoot->GetTransform())->AddComponent<SpeedBoost>();
        boost->boostDuration = 30;
        boost->extendedBoostDuration = 90;
        boost->boostAmount = 2;

        ContentParts::BuildLive(b);
        buildError = b.error;
        if (!b.Ok()) return false;
        scene.Instantiate(*b.sceneRoot);
        return true;
    }
    // Closes the scene (its hooks run) and builds it again on the same preference store.
    bool Restart() {
        ctx.scene().DestroyAll();
        return Start();
    }

    // Game time only; the wall clock stands still unless the test moves it.
    void Game(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kStep) ctx.Tick(kStep);
    }
    void Frame() { ctx.Tick(kStep); }
    // A panel takes presses once it has been up a moment (PressGuard): what a player waits anyway.
    void Settle() { Game(0.5); }
    void Wall(double seconds) { ctx.clock.Advance(seconds); }

    DailyReward& Calendar() { return *DailyReward::ins(); }
    RacePanel& Racing() { return *RacePanel::ins(); }
    MoneyDisplayer& Wallet() { return *MoneyDisplayer::ins(); }
    AddCoinUpgrade& Upgrade() { return *AddCoinUpgrade::ins(); }

    // A level gain of the add-coin upgrade as the game makes one: stored first, then announced.
    void UpgradeTo(int level) {
        Upgrade().GetLevelPersistent().SetValue(level);
        Upgrade().OnUpgraded.Invoke();
    }

    bool Press(const std::string& name) {
        std::string why;
        const bool pressed = ControlRegistry::Press(name, &why);
        if (!pressed) lastPressRefusal = why;
        return pressed;
    }
    std::string lastPressRefusal;

    PreferenceStore& Prefs() { return ctx.prefs(); }
    std::string Stored(const char* key) { return Prefs().GetString(key).value_or("<absent>"); }
    int StoredInt(const char* key, int absent) { return Prefs().GetInt(key).value_or(absent); }

    int Errors(std::string_view fragment) const {
        int n = 0;
        for (const LogLine& line : logged.Lines())
            if (line.level == LogLevel::Error && line.text.find(fragment) != std::string::npos) ++n;
        return n;
    }
};

}  // namespace livetest
