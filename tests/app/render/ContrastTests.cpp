// Every text a player can read has a contrast of at least 4.5:1 (WCAG 2 AA) against what is drawn behind
// it, in every panel state the game shows: worked out from the UI tree, its colours and the backdrop.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <fstream>

#include <nlohmann/json.hpp>

#include "content/ControlRegistry.h"
#include "engine/Screen.h"
#include "engine/data/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "foundation/Prefs.h"
#include "foundation/SaveCode.h"
#include "game/SettingsPanel.h"
#include "platform/PlatformServices.h"
#include "tests/support/TestGame.h"

namespace {

// The backdrop the renderer draws (assets/Palette.json, "world"): top to middle over the upper 55% of the
// screen, middle to bottom below.
Color BackdropAt(float down) {
    // Read once, at the first call, which therefore needs a current context; later games in the
    // same process reuse these colours.
    static const auto colours = [] {
        std::ifstream in(Context::Current()->resources().PathOf("Palette"));
        const nlohmann::json world = nlohmann::json::parse(in, nullptr, false)["world"];
        const auto get = [&](const char* key) {
            const auto& v = world[key];
            return Color{v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), 1};
        };
        return std::array<Color, 3>{get("backdropTop"), get("backdropMiddle"), get("backdropBottom")};
    }();
    const float t = std::clamp(down, 0.f, 1.f);
    // The two halves meet at the middle colour at 0.55. A value of 0.275 is half way from top to
    // middle, and 0.775 half way from middle to bottom, as 0.225 / 0.45 = 0.5.
    if (t < 0.55f) return Color::Lerp(colours[0], colours[1], t / 0.55f);
    return Color::Lerp(colours[1], colours[2], (t - 0.55f) / 0.45f);
}

// Undoes the sRGB encoding of one channel, 0 to 1, because luminance is defined on linear light:
// an encoded 0.5 is about 0.214. The straight piece serves the darkest values.
float Linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
// The weights add up to 1, so white has luminance 1 and black 0. Alpha is ignored; colours must be
// blended before they come here.
float Luminance(Color c) { return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b); }
// The order of the two colours does not matter. White against black gives 1.05 / 0.05 = 21, the
// highest ratio, and equal colours give 1.
float Contrast(Color a, Color b) {
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}
// Lays a colour over an opaque one, mixing the encoded values and not linear light: white at alpha
// 0.5 over black gives 0.5. The result is opaque, so calls can be chained from back to front.
Color Over(Color under, Color top) {
    const float a = std::clamp(top.a, 0.f, 1.f);
    return {under.r + (top.r - under.r) * a, under.g + (top.g - under.g) * a, under.b + (top.b - under.b) * a, 1};
}

struct Box {
    float x0, y0, x1, y1;
    bool Contains(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};
// The upright box around all four corners, so a turned graphic gets a box larger than itself. The
// graphic must have a rectangle; callers test Rect() before they come here.
Box BoxOf(const Graphic& g) {
    Vec3 c[4];
    g.Rect()->GetWorldCorners(c);
    Box b{c[0].x, c[0].y, c[0].x, c[0].y};
    for (const Vec3& p : c) b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
    return b;
}

// Climbs to the root and puts each parent's name in front, giving a path like root/panel/label
// that tells texts of the same name apart.
std::string PathOf(const GameObject& o) {
    std::string path = o.name;
    for (Transform* t = o.GetTransform().Parent(); t; t = t->Parent()) path = t->Owner().name + "/" + path;
    return path;
}

// Inactive controls and what sits behind a dimmed layer are not text to read: WCAG leaves them out too.
bool Inactive(const Text& text) {
    // Starts at the text's own object and climbs, so a label counts as inactive under a disabled
    // button at any height above it.
    for (Transform* t = &text.GetTransform(); t; t = t->Parent())
        if (const Button* b = t->Owner().GetComponent<Button>(); b && !b->IsInteractable()) return true;
    return false;
}

// One line per text below 4.5:1 on screen now.
std::vector<std::string> Failures(const std::string& state) {
    std::vector<Graphic*> order;
    // The list runs from back to front, and the rest depends on that: graphics before index i lie
    // behind the text, those after it lie on top.
    UiSystem::Current().CollectDrawOrder(order);
    std::vector<std::string> out;
    const float height = static_cast<float>(Screen::height());
    for (std::size_t i = 0; i < order.size(); ++i) {
        const auto* text = dynamic_cast<const Text*>(order[i]);
        if (!text || text->text.empty() || !text->Rect() || !text->Owner().ActiveInHierarchy()) continue;
        const Color ink = text->EffectiveColor();
        // Nearly invisible ink is skipped, as is a NaN alpha, thanks to the negated comparison.
        if (!(ink.a > 0.05f) || Inactive(*text)) continue;
        const Box box = BoxOf(*text);
        // The text is judged at the centre of its box alone, both for what covers it and for what
        // lies behind it.
        const float x = (box.x0 + box.x1) * 0.5f, y = (box.y0 + box.y1) * 0.5f;
        if (y < 0 || y > height) continue;
        bool covered = false;
        // A later image at least half opaque over that centre puts the text behind a dimmed layer,
        // and it is left out.
        for (std::size_t k = i + 1; k < order.size() && !covered; ++k)
            if (const auto* image = dynamic_cast<const Image*>(order[k]);
                image && image->Rect() && image->EffectiveColor().a >= 0.5f && BoxOf(*image).Contains(x, y))
                covered = true;
        if (covered) continue;
        // Screen y grows upwards while the backdrop is measured downwards: y 900 on a screen 1000
        // high is 0.1 from the top.
        Color behind = BackdropAt(1.f - y / height);
        // Layers are blended from back to front, as the result depends on the order; each image
        // over the centre tints what has gathered beneath it.
        for (std::size_t k = 0; k < i; ++k) {
            const auto* image = dynamic_cast<const Image*>(order[k]);
            if (!image || !image->Rect() || !image->Owner().ActiveInHierarchy()) continue;
            if (image->fillMethod != ImageFill::None && image->FillAmount() < 1.f) continue;  // a bar part filled
            if (BoxOf(*image).Contains(x, y)) behind = Over(behind, image->EffectiveColor());
        }
        // Faint ink is blended first, so it is judged as the eye sees it: white at alpha 0.5 on
        // black comes to about 5.3, not 21.
        const float ratio = Contrast(Over(behind, ink), behind);
        if (ratio < 4.5f) {
            std::ostringstream line;
            line << state << ": " << PathOf(text->Owner()) << " \"" << text->text << "\" " << ratio << ":1";
            out.push_back(line.str());
        }
    }
    return out;
}

// A refused press is reported with its reason but does not stop the case, so any contrast lines
// that follow it may belong to another panel than the one named.
void Press(const std::string& name) {
    std::string why;
    EXPECT_TRUE(ControlRegistry::Press(name, &why)) << name << ": " << why;
}

struct PanelState {
    const char* name;
    std::function<void(TestGame&)> prefs;  // before the game starts
    std::function<void(TestGame&)> play;   // then, in play
};

// The first link in a chain: StartPastTheDailyReward begins with this, and settings, purchases and
// boosts are in turn reached through that.
void Start(TestGame& game) {
    game.Frames(2);
    Press("TapToStart");
    game.Frames(30);
}
// Claims the reward only when its panel is up. Many states never show it, and Press would report a
// failure for a control that cannot be pressed.
void StartPastTheDailyReward(TestGame& game) {
    Start(game);
    if (ControlRegistry::Find("DailyReward.claim") && ControlRegistry::Find("DailyReward.claim")->Owner().ActiveInHierarchy()) {
        Press("DailyReward.claim");
        game.Frames(30);
    }
}
void OpenSettings(TestGame& game) {
    StartPastTheDailyReward(game);
    Press("Settings");
    game.Frames(30);
}
const auto kNothing = [](TestGame&) {};
void Ads(const char* action) {
    if (AdNetwork* ads = PlatformServices::Current().ads()) ads->ManualAction(action);
}
// Before the start: `level` add-coin levels bought, and money for the next.
std::function<void(TestGame&)> AtAddCoinLevel(int level) {
    // The level is captured by value because the function is stored in kStates and called long
    // after this one has returned.
    return [level](TestGame& game) {
        game.ctx().prefs().SetInt(PrefKeys::AddCoinUpgrade, level);
        game.ctx().prefs().SetFloat(PrefKeys::MoneyCount, 1e5);
    };
}
// In play: one more coin, and what that purchase brings on.
void BuyACoin(TestGame& game) {
    StartPastTheDailyReward(game);
    Press("AddCoinUpgrade");
    game.Frames(60);
}
void OfferBoosts(TestGame& game) {
    StartPastTheDailyReward(game);
    // The network has to be initialised before it can be filled, and an ad has to be there before
    // a boost is offered. The long advance then passes the interval the offers wait for.
    Ads("init");
    game.Frames(2);
    Ads("fill");
    game.Advance(40);
}

const PanelState kStates[] = {
    {"tap to start", kNothing, [](TestGame& game) { game.Frames(30); }},
    {"playing, with the reminder", kNothing,
     [](TestGame& game) {
         Start(game);
         game.Advance(12);
     }},
    {"a large total and prices",
     [](TestGame& game) {
         game.ctx().prefs().SetFloat(PrefKeys::MoneyCount, 5e6);
         game.ctx().prefs().SetInt(PrefKeys::AddCoinUpgrade, 11);
     },
     [](TestGame& game) { StartPastTheDailyReward(game); }},
    {"daily reward", [](TestGame& game) { game.ctx().prefs().SetInt(PrefKeys::AddCoinUpgrade, 3); }, Start},
    {"race offer", AtAddCoinLevel(11), BuyACoin},
    {"race running", AtAddCoinLevel(11),
     [](TestGame& game) {
         BuyACoin(game);
         Press("RacePanel.start");
         game.Frames(120);
     }},
    {"race finished",
     [](TestGame& game) {
         game.ctx().prefs().SetInt(PrefKeys::AddCoinUpgrade, 12);
         // A start date years in the past, with one level more than the offer needs and a large
         // progress, makes the game find a race that is already over.
         game.ctx().prefs().SetString(PrefKeys::RaceStartDate, "2020-01-01T00:00:00.0000000Z");
         game.ctx().prefs().SetFloat(PrefKeys::PlayerRaceProgress, 100000);
     },
     [](TestGame& game) {
         StartPastTheDailyReward(game);
         game.Frames(120);
     }},
    {"special coin offered", AtAddCoinLevel(7), BuyACoin},
    {"boosts offered", kNothing, OfferBoosts},
    {"a boost running", kNothing,
     [](TestGame& game) {
         OfferBoosts(game);
         Press("IncomeBoost");
         game.Frames(2);
         // The reward is what starts the boost; the ad is closed after it so that the last frames
         // show the game's own texts again.
         Ads("reward");
         Ads("close");
         game.Frames(60);
     }},
    {"statistics", kNothing,
     [](TestGame& game) {
         StartPastTheDailyReward(game);
         Press("StatisticsPanel.open");
         game.Frames(30);
     }},
    {"welcome back", kNothing,
     [](TestGame& game) {
         Start(game);
         game.Advance(5);
         // A failed assertion leaves this lambda only, not the test, so the texts then on screen
         // are still measured.
         ASSERT_TRUE(game.Restart(Game::ClosedGap{.awaySeconds = 3600, .writes = {}})) << game.startError;
         game.Frames(30);
         const Button* collect = ControlRegistry::Find("OfflineEarnings.collect");
         ASSERT_TRUE(collect && collect->Owner().ActiveInHierarchy()) << "the welcome back is up";
     }},
    {"settings", kNothing, OpenSettings},
    {"settings, a message", kNothing,
     [](TestGame& game) {
         OpenSettings(game);
         Press("Settings.export");
         game.Frames(2);
     }},
    {"settings, reset confirmation", kNothing,
     [](TestGame& game) {
         OpenSettings(game);
         Press("Settings.reset");
         game.Frames(30);
     }},
    {"settings, import confirmation", kNothing,
     [](TestGame& game) {
         OpenSettings(game);
         // Exporting this game's own progress gives a code that is sure to be well formed, so the
         // confirmation comes up and not a message about a bad code.
         SettingsPanel::ins()->OfferImport(SaveCode::Export(game.ctx().prefs()));
         game.Frames(30);
     }},
};

TEST(Contrast, EveryReadableTextStandsOutFourAndAHalfToOneInEveryPanelState) {
    for (const PanelState& s : kStates) {
        // A new game for each state keeps them independent of their order in the table. If one
        // fails to start, the assertion ends the whole test and the states after it are not looked
        // at.
        TestGame game;
        ASSERT_TRUE(game.started) << game.startError;
        s.prefs(game);
        // The preferences are written to a game that is already running, so it is restarted to
        // begin from them; play comes after that.
        game.Restart();
        s.play(game);
        // Each failure is added without stopping, so one run lists the weak texts of all the
        // states it reaches.
        for (const std::string& failure : Failures(s.name)) ADD_FAILURE() << failure;
    }
}

}  // namespace
