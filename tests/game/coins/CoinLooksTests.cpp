// tests/game/coins/CoinLooksTests.cpp
// The coin kinds and their pieces on the track tell apart at a glance: by hue, by brightness and by their rings.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "coins/Coin.h"
#include "coins/CoinManager.h"
#include "coins/CoinVisualHandler.h"
#include "engine/persistence/PreferenceStore.h"
#include "engine/render/Renderer.h"
#include "tests/support/TestGame.h"

namespace {

// Hue in degrees on the colour wheel, and relative luminance (what the eye reads as brightness).
float Hue(Color c) {
    // The largest and smallest channels give the span of the colour, and which channel is largest
    // picks the third of the wheel the hue falls in.
    const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b}), span = hi - lo;
    // A grey has no hue, so it reads as 0, the same as pure red, and the divisions by span below
    // never see zero.
    if (span <= 0) return 0;
    // Red sits at 0, green at 2 and blue at 4 in sixths of the wheel, shifted by up to one sixth
    // either way. Pure green gives 2 + 0 / 1 = 2, which becomes 120 degrees.
    float h = hi == c.r ? (c.g - c.b) / span : hi == c.g ? 2 + (c.b - c.r) / span : 4 + (c.r - c.g) / span;
    h *= 60;
    // Reds leaning to blue come out negative: (1, 0, 0.5) gives -0.5, then -30 degrees, returned
    // as 330.
    return h < 0 ? h + 360 : h;
}
float Luma(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }
// The wheel closes at 360, so the shorter way round counts: 350 and 10 differ by 340 one way but
// by 20 the other.
float HueGap(float a, float b) {
    const float d = std::fabs(a - b);
    return std::min(d, 360 - d);
}

// Apart enough to tell two kinds side by side on the track without reading a number.
constexpr float kMinHueGapDegrees = 20;
constexpr float kMinLumaGap = 0.05f;

TEST(CoinLooks, EveryKindOnTheTrackDiffersByHueBrightnessAndRings) {
    TestGame game;
    ASSERT_TRUE(game.started) << game.startError;
    game.Frames(1);  // the roster comes with the level
    const int kinds = static_cast<int>(CoinManager::ins() ? CoinManager::ins()->coinPrefabs.size() : 0);
    ASSERT_GE(kinds, 2);
    std::string ids;
    for (int id = 0; id < kinds; ++id) ids += (id ? "," : "") + std::to_string(id);
    // One coin of each kind goes into the saved record, and the restart then loads it, which puts
    // the whole set on the track together.
    game.ctx().prefs().SetString("CurrentCoins", "{ \"coinIds\" : [" + ids + "] }");
    ASSERT_TRUE(game.Restart()) << game.startError;
    game.Frames(2);
    CoinManager* roster = CoinManager::ins();
    ASSERT_EQ(static_cast<int>(roster->currentCoins.size()), kinds);

    struct Look {
        int id;
        Material material;
    };
    std::vector<Look> looks;
    for (const Ref<Coin>& coin : roster->currentCoins) {
        const Renderer* renderer = coin->GetComponent<Renderer>();
        ASSERT_NE(renderer, nullptr);
        ASSERT_FALSE(renderer->materials.empty());
        looks.push_back({coin->Id, renderer->materials.front()});
        EXPECT_GE(looks.back().material.rings, 1) << "kind " << coin->Id << " carries a mark besides its colour";
        const CoinVisualHandler* handler = coin->GetComponent<CoinVisualHandler>();
        ASSERT_NE(handler, nullptr);
        ASSERT_FALSE(handler->boostedMaterials.empty());
        EXPECT_EQ(handler->boostedMaterials.front().rings, looks.back().material.rings) << "the boost keeps the mark";
        ASSERT_TRUE(coin->pastaPrefab);
        const Renderer* piece = coin->pastaPrefab->GetComponentInChildren<Renderer>(true);
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->materials.front().rings, looks.back().material.rings) << "its pieces carry the same mark";
    }
    // Starting j above i compares each unordered pair once and never a coin with itself. A pair
    // has to pass all three checks, so a strong hue gap does not make up for equal rings or close
    // brightness.
    for (std::size_t i = 0; i < looks.size(); ++i)
        for (std::size_t j = i + 1; j < looks.size(); ++j) {
            const Look &a = looks[i], &b = looks[j];
            const std::string pair = "kinds " + std::to_string(a.id) + " and " + std::to_string(b.id);
            EXPECT_NE(a.material.rings, b.material.rings) << pair;
            EXPECT_GE(HueGap(Hue(a.material.color), Hue(b.material.color)), kMinHueGapDegrees) << pair;
            EXPECT_GE(std::fabs(Luma(a.material.color) - Luma(b.material.color)), kMinLumaGap) << pair;
        }
}

}  // namespace
