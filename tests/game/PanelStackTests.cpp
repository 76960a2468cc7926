// Panels over the game: the HUD's round controls lie under every panel's dim layer, for the eye and
// for the pointer alike, and the panels a start brings come one at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/ControlRegistry.h"
#include "economy/StatisticsPanel.h"
#include "engine/data/DateTime.h"
#include "engine/ui/PressGuard.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "foundation/GameData.h"
#include "foundation/Prefs.h"
#include "game/SettingsPanel.h"
#include "tests/support/Fingers.h"
#include "tests/support/TestGame.h"

namespace {

const DateTime kMarchFirst = DateTime::FromCivil(2026, 3, 1, 9, 0, 0, 0, DateTimeKind::Utc);

GameOptions OnTheFirstOfMarch() {
    GameOptions o = TestGame::Defaults();
    o.fixedClockUtc = kMarchFirst;
    return o;
}

void Press(const char* control) {
    std::string why;
    EXPECT_TRUE(ControlRegistry::Press(control, &why)) << control << ": " << why;
}

// The modal panels on screen now: every panel with a dim layer guards its presses.
std::vector<std::string> PanelsUp() {
    std::vector<PressGuard*> guards;
    for (GameObject* root : Context::Current()->scene().Roots()) root->GetComponentsInChildren<PressGuard>(guards);
    std::vector<std::string> names;
    for (const PressGuard* g : guards) names.push_back(g->Owner().name);
    return names;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out.empty() ? "none" : out;
}

bool SettingsShown() { return SettingsPanel::ins()->IsShown(); }
bool StatisticsShown() { return StatisticsPanel::ins()->IsShown(); }

// A first run played a little, closed, and started again an hour later: the "Welcome back" panel is up.
void ComeBackAfterAnHour(TestGame& game) {
    game.Frames(2);
    Press("TapToStart");
    game.Advance(5);
    ASSERT_TRUE(game.Restart(Game::ClosedGap{.awaySeconds = 3600, .writes = {}})) << game.startError;
    game.Advance(0.5);
}

TEST(PanelStack, TheHudsRoundControlsLieUnderEveryPanelsDimLayer) {
    struct Control {
        const char* name;
        bool (*opened)();
    };
    const Control controls[] = {{"Settings", SettingsShown}, {"StatisticsPanel.open", StatisticsShown}};
    struct Case {
        const char* panel;
        void (*open)(TestGame&);
    };
    const Case cases[] = {
        {"the daily reward",
         [](TestGame& game) {
             game.ctx().prefs().SetInt(PrefKeys::AddCoinUpgrade, GameData::Instance()->RequiredAddCoinForDailyReward);
             ASSERT_TRUE(game.Restart()) << game.startError;
             game.Frames(2);
             Press("TapToStart");
             game.Advance(0.5);
         }},
        {"the welcome back", ComeBackAfterAnHour},
        {"the statistics",
         [](TestGame& game) {
             game.Frames(2);
             Press("TapToStart");
             Press("StatisticsPanel.open");
             game.Advance(0.5);
         }},
        {"the settings",
         [](TestGame& game) {
             game.Frames(2);
             Press("TapToStart");
             Press("Settings");
             game.Advance(0.5);
         }},
    };
    for (const Case& c : cases) {
        for (const Control& control : controls) {
            SCOPED_TRACE(std::string(control.name) + " under " + c.panel);
            TestGame game{OnTheFirstOfMarch()};
            ASSERT_TRUE(game.started) << game.startError;
            c.open(game);
            if (::testing::Test::HasFatalFailure()) return;
            ASSERT_EQ(PanelsUp().size(), 1u) << Joined(PanelsUp());
            const bool openedBefore = control.opened();
            const Button* button = ControlRegistry::Find(control.name);
            ASSERT_NE(button, nullptr);
            const Vec2 at = ScreenMiddle(button->GetTransform());
            EXPECT_NE(UiSystem::Current().HandlerAt(at), &button->Owner()) << "the dim layer lies over the control";
            Tap(game, at);
            EXPECT_EQ(control.opened(), openedBefore) << "a tap on the dimmed control does nothing";
            EXPECT_EQ(PanelsUp().size(), 1u) << Joined(PanelsUp());
        }
    }
    // With no panel up, the same taps reach the controls.
    for (const Control& control : controls) {
        SCOPED_TRACE(control.name);
        TestGame game{OnTheFirstOfMarch()};
        ASSERT_TRUE(game.started) << game.startError;
        game.Frames(2);
        Press("TapToStart");
        game.Advance(0.5);
        ASSERT_EQ(PanelsUp().size(), 0u) << Joined(PanelsUp());
        const Button* button = ControlRegistry::Find(control.name);
        const Vec2 at = ScreenMiddle(button->GetTransform());
        EXPECT_EQ(UiSystem::Current().HandlerAt(at), &button->Owner());
        Tap(game, at);
        EXPECT_TRUE(control.opened());
    }
}

// Back after an hour, with the daily reward due and a race running: the welcome back first, then the
// calendar once the start screen is gone, then the race's standings, each as the one before it closes,
// and never two on screen.
TEST(PanelStack, TheStartsPanelsComeOneAtATimeEachAsTheOneBeforeCloses) {
    TestGame game{OnTheFirstOfMarch()};
    ASSERT_TRUE(game.started) << game.startError;
    game.Frames(2);
    Press("TapToStart");
    game.Advance(5);
    Game::ClosedGap gap{.awaySeconds = 3600, .writes = {}};
    gap.writes.push_back({PrefKeys::AddCoinUpgrade, PrefValue(GameData::Instance()->RequiredAddCoinForDailyReward)});
    gap.writes.push_back({PrefKeys::RaceStartDate, PrefValue(std::string("2026-03-01T09:30:00.0000000Z"))});
    ASSERT_TRUE(game.Restart(gap)) << game.startError;

    // Each step: a frame at a time until the panel is up and takes presses, never two up meanwhile.
    const auto waitFor = [&](const std::string& panel) {
        for (int frame = 0; frame < 60; ++frame) {
            game.Frames(1);
            const std::vector<std::string> up = PanelsUp();
            ASSERT_LE(up.size(), 1u) << "while waiting for " << panel << ": " << Joined(up);
        }
        EXPECT_EQ(Joined(PanelsUp()), panel);
    };
    waitFor("OfflineEarnings.panel");
    Press("OfflineEarnings.collect");
    waitFor("none");  // the calendar does not open under the start screen's label
    ASSERT_TRUE(ControlRegistry::Find("TapToStart")->Owner().ActiveInHierarchy());
    Press("TapToStart");
    waitFor("DailyReward.panel");
    Press("DailyReward.claim");
    waitFor("DailyReward.panel");  // a moment longer, with the claim shown
    waitFor("RacePanel.panel");
    Press("RacePanel.start");
    waitFor("none");
}

}  // namespace
