// The tap area in the whole game, in windows of every shape: wherever no control is, a press speeds
// the blade up, beside a portrait HUD standing in a landscape window as well as inside it.
#include <gtest/gtest.h>

#include <string>

#include "content/ControlRegistry.h"
#include "content/StateReport.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "foundation/Prefs.h"
#include "foundation/Statistics.h"
#include "game/SettingsPanel.h"
#include "game/TapToStart.h"
#include "tests/support/TestGame.h"

namespace {

// As a front end does when its window takes this size.
void ShapeTheScreen(int width, int height) {
    UiSystem::Current().SetScreenSize(width, height);
    if (Canvas* canvas = Canvas::Main()) canvas->SetPixelSize(width, height);
    if (Camera* camera = Camera::Main()) camera->SetPixelSize(static_cast<float>(width), static_cast<float>(height));
}

void TapAt(TestGame& game, Vec2 at) {
    UiSystem::Current().PointerDown(at);
    UiSystem::Current().PointerUp(at);
    game.Frames(1);
}

Vec2 CentreOf(const std::string& control) {
    Button* button = ControlRegistry::Find(control);
    if (!button) return {};
    Vec3 c[4];
    static_cast<const RectTransform&>(button->GetTransform()).GetWorldCorners(c);
    return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
}

std::string BladeState(TestGame& game) { return StateReport::Build(game.ctx())["blade"]["state"]; }

TEST(TapArea, APressWhereNoControlIsSpeedsTheBladeUpInEveryWindowShape) {
    struct Case {
        int width, height;
        Vec2 beside;  // where no control is: the far left, half way up
    };
    const Case cases[] = {{1920, 1080, {3, 540}}, {2400, 1080, {3, 540}}, {1080, 1920, {3, 960}}, {1080, 2400, {3, 1200}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        TestGame game;
        ASSERT_TRUE(game.started) << game.startError;
        ShapeTheScreen(c.width, c.height);
        game.Frames(2);
        // The tap-to-start layer covers the whole window, so a tap there starts the game.
        TapAt(game, c.beside);
        ASSERT_FALSE(TapToStart::ins()->IsShown());
        game.Advance(10);
        ASSERT_EQ(BladeState(game), "slow");

        const int taps = Statistics::Read().taps;
        TapAt(game, c.beside);
        EXPECT_EQ(BladeState(game), "high");
        EXPECT_EQ(Statistics::Read().taps, taps + 1);
        game.Advance(10);
        ASSERT_EQ(BladeState(game), "slow");

        // A button is only a button.
        TapAt(game, CentreOf("Sound"));
        EXPECT_EQ(game.ctx().prefs().GetInt(PrefKeys::IsSoundOn), 0) << "the sound switch was pressed";
        EXPECT_EQ(BladeState(game), "slow");
        EXPECT_EQ(Statistics::Read().taps, taps + 1);

        // Over an open panel's dim the press is the panel's, as it is inside the HUD.
        TapAt(game, CentreOf("Settings"));
        game.Advance(0.5);
        ASSERT_TRUE(SettingsPanel::ins()->IsShown());
        TapAt(game, c.beside);
        EXPECT_EQ(BladeState(game), "slow");
        EXPECT_EQ(Statistics::Read().taps, taps + 1);
    }
}

}  // namespace
