// Stage progress: the next-stage elements follow the add-coin level; the progress bar follows its two callbacks.
#include <gtest/gtest.h>

#include <cmath>

#include "economy/AddCoinUpgrade.h"
#include "economy/NextStage.h"
#include "economy/ProgressBar.h"
#include "engine/persistence/PreferenceStore.h"
#include "tests/game/economy/EconomyTestScene.h"

namespace {

using econtest::EconomyScene;

// Checks two pieces of the stage display in small built scenes. Stage builds a wallet, an add-coin
// upgrade and a next-stage group whose children appear once the stored level reaches the mark in
// the game data; the group learns of it through the upgrade's OnUpgraded event, so the upgrade is
// built first. Bar wires a progress bar by hand and drives it through static callbacks. Both also
// check that a destroyed component leaves the events it listened to.
struct Stage : EconomyScene {
    AddCoinUpgrade* addCoin = nullptr;

    void SetUp() override {
        BuildWallet();
        Data().AddCoinUpgradeCost = "1,1,1,1,1,1";
    }
    // A next-stage group of three children, built live (its creation step runs here).
    GameObject* BuildNextStage() {
        GameObject* t = scene.CreateTemplate<RectTransform>("NextStage");
        t->AddComponent<NextStage>();
        for (const char* child : {"a", "b", "c"}) scene.CreateTemplate<RectTransform>(child, &t->GetTransform());
        return scene.Instantiate(*t, canvas);
    }
    // Each active child adds 1, since the bool converts to an int. It reads the child's own flag,
    // so the state of the group above it does not matter.
    static int ShownChildren(GameObject* group) {
        int shown = 0;
        for (Transform* child : group->GetTransform().Children()) shown += child->Owner().ActiveSelf();
        return shown;
    }
};

TEST_F(Stage, TheNextStageShowsOnceTheAddCoinLevelReachesTheMark) {
    Data().ShowNextStageCoinUpgrade = 5;
    // One below the mark of 5, with money for the next level at a price of 1, so a single click
    // crosses the mark.
    ctx.prefs().SetInt("AddCoinUpgrade", 4);
    ctx.prefs().SetFloat("MoneyCount", 100);
    addCoin = BuildUpgrade<AddCoinUpgrade>("AddCoinUpgrade");
    GameObject* group = BuildNextStage();
    EXPECT_EQ(ShownChildren(group), 0);
    addCoin->OnClick();
    EXPECT_EQ(ShownChildren(group), 3);
}

TEST_F(Stage, WithAMarkOfZeroTheNextStageShowsFromCreation) {
    Data().ShowNextStageCoinUpgrade = 0;
    addCoin = BuildUpgrade<AddCoinUpgrade>("AddCoinUpgrade");
    EXPECT_EQ(ShownChildren(BuildNextStage()), 3);
}

TEST_F(Stage, TheNextStageLeavesTheUpgradeWhenDestroyed) {
    addCoin = BuildUpgrade<AddCoinUpgrade>("AddCoinUpgrade");
    GameObject* group = BuildNextStage();
    // The group is the one listener, so the count drops to 0 when it goes. A listener left behind
    // would be called on a destroyed object at the next purchase.
    EXPECT_EQ(addCoin->OnUpgraded.Count(), 1);
    scene.DestroyImmediate(group);
    EXPECT_EQ(addCoin->OnUpgraded.Count(), 0);
}

struct Bar : EconomyScene {
    ProgressBar* bar = nullptr;
    Image* fill = nullptr;
    Text* current = nullptr;
    Text* next = nullptr;

    void SetUp() override {
        BuildWallet();
        RectTransform* root = MakeRect("ProgressBar", canvas, {0.5f, 1}, {0.5f, 1}, {0, -240}, {500, 30});
        bar = root->Owner().AddComponent<ProgressBar>();
        fill = Stretch("Fill", root)->Owner().AddComponent<Image>();
        current = Stretch("Current", root)->Owner().AddComponent<Text>();
        next = Stretch("Next", root)->Owner().AddComponent<Text>();
        // The references a scene would normally supply are set by hand, after the parts exist.
        bar->fillImage = fill;
        bar->currentLevelText = current;
        bar->nextLevelText = next;
    }
};

TEST_F(Bar, TheCallbacksSetTheFillDirectlyOrMappedBetweenRanges) {
    ProgressBar::OnProgressUpdated.Invoke(0.25f);
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0.25f);
    struct Case {
        float val, min, max, targetMin, targetMax, fill;
    };
    // The value's place in min..max is carried over to targetMin..targetMax: 5 in 0..10 is
    // halfway, so 0.2 + 0.5 * 0.8 = 0.6. In the empty range 7..7 a value at the limit gives the
    // upper target, 1, and a value below it gives the lower one, 0.2.
    const Case cases[] = {{5, 0, 10, 0.2f, 1, 0.6f}, {0, 0, 10, 0.2f, 1, 0.2f}, {7, 7, 7, 0.2f, 1, 1}, {6, 7, 7, 0.2f, 1, 0.2f}};
    for (const Case& c : cases) {
        ProgressBar::UpdateProgressMapped.Invoke(c.val, c.min, c.max, c.targetMin, c.targetMax);
        EXPECT_FLOAT_EQ(fill->FillAmount(), c.fill) << c.val << " in " << c.min << ".." << c.max;
    }
    EXPECT_TRUE(logged.Lines().empty()) << "an empty range never divides by zero";
}

TEST_F(Bar, LevelTextsShowTheLevelAndTheNext) {
    bar->SetLevelText(3);
    EXPECT_EQ(current->text, "3");
    EXPECT_EQ(next->text, "4");
}

TEST_F(Bar, TheBarHidesShowsAndLeavesItsCallbacksWhenDestroyed) {
    bar->Hide();
    EXPECT_FALSE(bar->Owner().ActiveSelf());
    bar->Show();
    EXPECT_TRUE(bar->Owner().ActiveSelf());
    // The two callbacks are static and outlive the bar, so it has to take itself off both lists.
    scene.DestroyImmediate(&bar->Owner());
    EXPECT_EQ(ProgressBar::OnProgressUpdated.Count(), 0);
    EXPECT_EQ(ProgressBar::UpdateProgressMapped.Count(), 0);
}

TEST_F(Bar, TheBarRegistersOnlyWhenFirstAskedFor) {
    // Has to come before the call to ins(), which is what registers the bar; SetUp deliberately
    // stays clear of it.
    EXPECT_FALSE(ProgressBar::IsRegistered());
    EXPECT_EQ(ProgressBar::ins(), bar);
}

}  // namespace
