// tests/app/desktop/DesktopPartsTests.cpp
// The desktop front end's parts on their own: command line, store set-up, drawing, sound, ads, dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "app/desktop/AdOverlay.h"
#include "app/desktop/DesktopOptions.h"
#include "app/desktop/GameKeys.h"
#include "app/desktop/RecentLog.h"
#include "app/desktop/ReviewPrompt.h"
#include "app/desktop/StoreSetup.h"
#include "app/render/CoinLooks.h"
#include "app/render/GameRenderer.h"
#include "app/render/MeshBuilder.h"
#include "app/render/ShaderProgram.h"
#include "engine/Context.h"
#include "engine/Scene.h"
#include "engine/data/Resources.h"
#include "engine/persistence/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontMetrics.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "platform/AdConfig.h"
#include "platform/AdNetwork.h"
#include "platform/ReviewService.h"
#include "tests/app/desktop/GlSurface.h"
#include "tests/app/desktop/Pictures.h"

using namespace pictures;

namespace {

// A scratch folder of its own, removed afterwards.
struct TempDir {
    // The process id keeps parallel test programs apart and the counter keeps apart two folders of
    // one program. A folder left over from an earlier process with the same id is cleared first,
    // so every test starts with an empty one.
    TempDir()
        : path(std::filesystem::temp_directory_path() /
               ("spiralmill-desktop-" + std::to_string(::getpid()) + "-" + std::to_string(counter++))) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        // The overload with an error code does not throw. An exception leaving a destructor would
        // end the whole test program.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string File(const std::string& name) const { return (path / name).string(); }
    static inline int counter = 0;
    std::filesystem::path path;
};

// The stream is a temporary, so the file is written and closed by the end of the statement and can
// be moved or looked at straight away.
void Touch(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// Runs the parser as main would, with a program name in front. An empty result means that the
// program should go on; a value is the exit code to stop with.
std::optional<int> ParseArgs(std::vector<std::string> args, DesktopOptions& out) {
    args.insert(args.begin(), "spiralmill");
    std::vector<char*> argv;
    // The pointers are taken only after the insert above, which may move the strings and would
    // leave earlier pointers dangling. The strings live in this function's own copy until Parse
    // returns.
    for (std::string& a : args) argv.push_back(a.data());
    return DesktopCommandLine::Parse(static_cast<int>(argv.size()), argv.data(), out);
}

}  // namespace

// ----- keyboard -----

TEST(GameKeys, SpaceReachesTheGameOnlyInADeveloperRunAndOtherKeysAlways) {
    struct Case {
        SDL_Keycode code;
        // An empty optional means that the key is withheld from the game.
        std::optional<Key> normal, developer;
    };
    const Case cases[] = {
        {SDLK_SPACE, std::nullopt, Key::Space},
        {SDLK_ESCAPE, Key::Escape, Key::Escape},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameKeyFor(c.code, false), c.normal) << SDL_GetKeyName(c.code);
        EXPECT_EQ(GameKeyFor(c.code, true), c.developer) << SDL_GetKeyName(c.code) << " with --debug";
    }
}

TEST(GameKeys, DigitsEscEnterAndSReachTheSharedKeyTable) {
    struct Case {
        SDL_Keycode code;
        std::optional<std::string_view> name;
    };
    // The keypad and the main keys share one name, as both Enter keys show. The 5 and the space
    // bar stand for keys outside the table, which must give no name.
    const Case cases[] = {{SDLK_1, "1"},          {SDLK_KP_4, "4"},          {SDLK_ESCAPE, "escape"},
                          {SDLK_RETURN, "enter"}, {SDLK_KP_ENTER, "enter"},  {SDLK_s, "s"},
                          {SDLK_5, std::nullopt}, {SDLK_SPACE, std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(KeyActionFor(c.code), c.name) << SDL_GetKeyName(c.code);
}

// ----- command line -----

TEST(DesktopCommandLine, ReadsTimedActionsAndRefusesMalformedOnes) {
    struct Case {
        const char* text;
        bool ok;
        const char* name;
        int frame;
    };
    // The split is at the last "@", so "a@b@7" is the action "a@b" at frame 7. The name must not
    // be empty, and what follows must be a whole number from 0 up with nothing after it: "1x" is
    // refused, not read as 1.
    const Case cases[] = {{"TapToStart@10", true, "TapToStart", 10},
                          {"IncomeBoost.extended@0", true, "IncomeBoost.extended", 0},
                          {"a@b@7", true, "a@b", 7},
                          {"TapToStart", false, "", 0},
                          {"@5", false, "", 0},
                          {"fill@", false, "", 0},
                          {"fill@-1", false, "", 0},
                          {"fill@1x", false, "", 0}};
    for (const Case& c : cases) {
        TimedAction a;
        EXPECT_EQ(DesktopCommandLine::ParseTimedAction(c.text, a), c.ok) << c.text;
        // After a refusal only the return value is tested; what the action then holds is left
        // open.
        if (!c.ok) continue;
        EXPECT_EQ(a.name, c.name) << c.text;
        EXPECT_EQ(a.frame, c.frame) << c.text;
    }
}

TEST(DesktopCommandLine, ReadsWindowSizesWithinBounds) {
    struct Case {
        const char* text;
        bool ok;
        int w, h;
    };
    // The cases pin the lower bound exactly, with 64 taken and 63 refused. The upper one is only
    // bracketed: 1920 is a fine height and 9000 is too much. Either case of the "x" separates the
    // two numbers.
    const Case cases[] = {{"540x960", true, 540, 960}, {"1080X1920", true, 1080, 1920}, {"64x64", true, 64, 64},
                          {"63x960", false, 0, 0},     {"540x9000", false, 0, 0},       {"540", false, 0, 0},
                          {"x960", false, 0, 0},       {"540x-960", false, 0, 0}};
    for (const Case& c : cases) {
        int w = 0, h = 0;
        EXPECT_EQ(DesktopCommandLine::ParseWindowSize(c.text, w, h), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(std::make_pair(w, h), std::make_pair(c.w, c.h)) << c.text;
        }
    }
}

TEST(DesktopCommandLine, AScreenshotRunKeepsItsProgressInMemoryWithAFixedSeed) {
    DesktopOptions o;
    // Neither a seed nor a frame count is given here, so the values expected below are what a
    // screenshot run chooses for itself.
    ASSERT_FALSE(ParseArgs({"--screenshot", "x.png", "--press", "TapToStart@3", "--ads-manual", "--ad-action", "fill@2"}, o));
    EXPECT_TRUE(o.Headless());
    // No path means a memory store, so a screenshot leaves the player's saved progress alone.
    EXPECT_FALSE(o.game.storePath.has_value());
    EXPECT_EQ(o.game.seed, 1u);
    // A missing value becomes -1 and shows up as a plain mismatch; reading an empty optional
    // directly would be undefined behaviour.
    EXPECT_EQ(o.frames.value_or(-1), 1);
    EXPECT_EQ(o.game.ads, GameOptions::Ads::Manual);
    ASSERT_EQ(o.presses.size(), 1u);
    EXPECT_EQ(o.presses[0].frame, 3);
    ASSERT_EQ(o.adActions.size(), 1u);
    EXPECT_EQ(o.adActions[0].name, "fill");
}

TEST(DesktopCommandLine, APlayedGameKeepsItsProgressInTheUsersDataFolder) {
    // Copied into a string before the variable is changed, because the pointer from getenv may not
    // survive setenv.
    const std::string old = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    setenv("XDG_DATA_HOME", "/tmp/data-home", 1);
    DesktopOptions o;
    ASSERT_FALSE(ParseArgs({"--window", "600x800", "--locale", "de_DE", "--seed", "7", "--set-pref", "MoneyCount=5"}, o));
    // The environment is shared by every test of the program, so the old value is put back before
    // the results are checked.
    if (old.empty()) unsetenv("XDG_DATA_HOME");
    else setenv("XDG_DATA_HOME", old.c_str(), 1);
    EXPECT_FALSE(o.Headless());
    EXPECT_EQ(o.game.storePath.value_or(""), "/tmp/data-home/spiralmill/prefs.db");
    EXPECT_EQ(o.game.logFile, "/tmp/data-home/spiralmill/spiralmill.log");
    EXPECT_EQ(o.windowWidth, 600);
    EXPECT_EQ(o.windowHeight, 800);
    EXPECT_EQ(o.game.locale, "de_DE");
    EXPECT_EQ(o.game.seed, 7u);
    ASSERT_EQ(o.setPrefs.size(), 1u);
    EXPECT_EQ(o.setPrefs[0], std::make_pair(std::string("MoneyCount"), std::string("5")));
}

TEST(DesktopCommandLine, AMalformedArgumentStopsWithExitCodeTwo) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--window", "big"}, {"--press", "TapToStart"}, {"--set-pref", "=3"}}) {
        DesktopOptions o;
        // Arguments that parse without complaint would give 0 here and fail the comparison with 2.
        EXPECT_EQ(ParseArgs(args, o).value_or(0), 2) << args[0] << " " << args[1];
    }
}

// ----- the store file -----

TEST(StoreSetup, MovesTheStoreAndItsSideFilesAsideUnderOneNewName) {
    TempDir dir;
    const std::string store = dir.File("prefs.db");
    std::string first, second, error;
    // Two rounds on the same store name, since a second reset has to find a free name of its own.
    // The empty suffix is the store itself; "-wal" and "-shm" are the files SQLite keeps beside a
    // database.
    for (std::string* movedTo : {&first, &second}) {
        for (const char* side : {"", "-wal", "-shm"}) Touch(store + side, side);
        ASSERT_TRUE(StoreSetup::MoveAside(store, movedTo, &error)) << error;
        ASSERT_FALSE(movedTo->empty());
        for (const char* side : {"", "-wal", "-shm"}) {
            EXPECT_FALSE(std::filesystem::exists(store + side)) << side;
            // The suffix follows the new name too. The side files must keep matching their
            // database, or the set moved aside could no longer be opened as one store.
            EXPECT_TRUE(std::filesystem::exists(*movedTo + side)) << *movedTo << side;
        }
    }
    EXPECT_NE(first, second) << "a second reset must not overwrite the first one's copy";
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // name begins with the store's path and ".reset-".
    EXPECT_EQ(first.rfind(store + ".reset-", 0), 0u) << first;
}

TEST(StoreSetup, NothingToMoveIsNotAnError) {
    TempDir dir;
    // Starts with a value so that the test can tell a cleared name from one that was never
    // touched.
    std::string movedTo = "x", error;
    EXPECT_TRUE(StoreSetup::MoveAside(dir.File("none.db"), &movedTo, &error));
    EXPECT_TRUE(movedTo.empty());
}

TEST(StoreSetup, PresetValuesTakeTheTypeOfTheirKey) {
    MemoryPreferenceStore store;
    std::string error;
    // The known keys decide their own type: "1000" looks whole, but MoneyCount is stored as a
    // float. For other keys the text decides, so "7" becomes an int, "2.5" a float and "abc" a
    // string.
    ASSERT_TRUE(StoreSetup::Preset(store,
                                   {{"MoneyCount", "1000"},
                                    {"AddCoinUpgrade", "3"},
                                    {"CurrentCoins", "{\"coinIds\":[0,1]}"},
                                    {"Other", "7"},
                                    {"Ratio", "2.5"},
                                    {"Name", "abc"}},
                                   &error))
        << error;
    EXPECT_EQ(store.GetFloat("MoneyCount").value_or(-1), 1000.f);
    EXPECT_EQ(store.GetInt("AddCoinUpgrade").value_or(-1), 3);
    EXPECT_EQ(store.GetString("CurrentCoins").value_or(""), "{\"coinIds\":[0,1]}");
    EXPECT_EQ(store.GetInt("Other").value_or(-1), 7);
    EXPECT_EQ(store.GetFloat("Ratio").value_or(-1), 2.5f);
    EXPECT_EQ(store.GetString("Name").value_or(""), "abc");

    // AddCoinUpgrade holds an int, so a word is refused instead of being stored as a string, and
    // the message has to name the key at fault.
    EXPECT_FALSE(StoreSetup::Preset(store, {{"AddCoinUpgrade", "lots"}}, &error));
    EXPECT_NE(error.find("AddCoinUpgrade"), std::string::npos) << error;
}

// ----- text -----

TEST(GlyphAtlas, IsUploadedOnceHoweverMuchTextIsDrawnAcrossFrames) {
    GlSurface s;
    if (!s.renderer->Atlas().HasFont()) GTEST_SKIP() << "no DejaVu font on this machine";
    TextPlacement place;
    place.width = 200;
    place.height = 50;
    // Each frame draws at another size, 20, 27 and then 34, so one upload has to serve every size
    // as well as every text.
    for (int frame = 0; frame < 3; ++frame) {
        s.renderer->BeginFrame(Color::black());
        for (const char* t : {"Hello", "+10", "1.5K$/sec", "Sound on", "\u00d7 2"})
            s.renderer->Text().Draw(t, 20.f + frame * 7, true, Color::white(), place);
        s.renderer->EndFrame();
    }
    EXPECT_EQ(s.renderer->Atlas().Uploads(), 1);
    // Counting uploads alone would also pass if nothing reached the screen, so the picture is
    // checked too.
    EXPECT_GT(BrightShare(s.Finish(), {0, 0, 200, 50}, 200), 0.01) << "the letters are drawn";
}

TEST(GlyphAtlas, AdvancesAreTheEnginesBoldFontModel) {
    GlSurface s;
    const GlyphAtlas& atlas = s.renderer->Atlas();
    if (!atlas.HasFont()) GTEST_SKIP() << "no DejaVu font on this machine";
    // The atlas is baked from the bold face alone: the labels' own kinds of text measure in it what the
    // engine measured them at, so a fitted label is drawn as wide as it was fitted. (Regular text is
    // placed by the regular face's own advances, so it has no atlas width to compare.)
    const char* texts[] = {"123456.7",  "1.23M",     "45.6B",       "1.00aa",  "1800000$",
                           "x2 Income", "(ad)",      "Free (ad)",   "lv. max", "Tap to speed up!",
                           "AVAWAY To", "Sound off", "\xE2\x80\xA6"};
    for (const char* t : texts) {
        float drawn = 0;
        const std::string_view text = t;
        // The loop has no step of its own because NextCodepoint moves the index past each
        // character. The last text shows why: its three bytes are a single character, the
        // ellipsis.
        for (std::size_t i = 0; i < text.size();) {
            const GlyphAtlas::Glyph* g = atlas.Find(NextCodepoint(text, i));
            ASSERT_NE(g, nullptr) << t;
            drawn += g->advance;
        }
        // The advances are added up as floats, so a little rounding is allowed for.
        EXPECT_NEAR(drawn, FontFace::Bold().Width(t), 0.002f) << t;
    }
}

TEST(TextDrawer, WrapsBetweenWordsAndKeepsAWordWiderThanTheLineWhole) {
    GlSurface s;
    if (!s.renderer->Atlas().HasFont()) GTEST_SKIP() << "no DejaVu font on this machine";
    TextDrawer& text = s.renderer->Text();
    const float word = text.Measure("Speed", 20).x;
    TextPlacement place;
    // One and a half words wide: the first word fits, but two words do not. The width comes from
    // measuring, so the test holds whatever the font's exact advances are.
    place.width = word * 1.5f;
    place.height = 200;
    place.alignment = TextAlignment::TopLeft;
    place.wrap = true;
    text.Draw("Speed Speed", 20, true, Color::white(), place);
    SDL_Surface* p = s.Finish();
    // One line's height splits the picture into two bands, and each must contain letters.
    const int line = static_cast<int>(text.LineHeight(20));
    EXPECT_GT(BrightShare(p, {0, 0, 200, line}, 150), 0.01) << "the first line";
    EXPECT_GT(BrightShare(p, {0, line, 200, line}, 150), 0.01) << "the second word wrapped below";
    // Had the second word stayed on the first line, its letters would lie in this area. The 4
    // pixels leave room for the blurred edge of the last letter.
    EXPECT_EQ(BrightShare(p, {static_cast<int>(word) + 4, 0, 200, 2 * line}, 150), 0.0) << "nothing past the first word's end";
}

TEST(TextDrawer, WithoutAFontTextsAreDrawnAsBoxes) {
    GlSurface s;
    // Handed to the drawer below, so it is declared first and outlives it.
    GlyphAtlas none;  // no font loaded
    TextDrawer boxes(none, s.renderer->Screen());
    TextPlacement place;
    place.width = 200;
    place.height = 60;
    boxes.Draw("ABC", 30, false, Color::white(), place);
    SDL_Surface* p = s.Finish();
    EXPECT_FALSE(boxes.HasFont());
    EXPECT_GT(BrightShare(p, {0, 0, 200, 60}, 200), 0.01);
}

// ----- UI -----

namespace {
// A screen canvas of 200 x 200 pixels at one pixel per unit, with one full-size image on it.
struct UiScene {
    // The scope makes this context the current one before the body runs, so UiSystem::Current() is
    // already the scene's own. The members are built in the order they are declared, which is why
    // the context comes before the scope.
    UiScene() : ctx(ContextOptions::Quiet()), scope(ctx) {
        UiSystem::Current().SetScreenSize(200, 200);
        GameObject* root = ctx.scene().CreateObject<RectTransform>("Canvas");
        root->AddComponent<Canvas>()->SetReferenceResolution(200, 200);
        GameObject* object = ctx.scene().CreateObject<RectTransform>("Image", &root->GetTransform());
        auto* rect = static_cast<RectTransform*>(&object->GetTransform());
        // Anchors at opposite corners with no size of its own stretch the image over the whole
        // canvas.
        rect->SetAnchors({0, 0}, {1, 1});
        rect->SetSizeDelta({0, 0});
        rect->SetAnchoredPosition({0, 0});
        image = object->AddComponent<Image>();
        image->color = Color::red();
    }
    Context ctx;
    ContextScope scope;
    Image* image = nullptr;
};
// Leaves some tolerance around pure red instead of asking for the exact colour.
bool Red(Rgb c) { return c.r > 200 && c.g < 40 && c.b < 40; }
}  // namespace

TEST(UiDrawer, AHorizontalFillPaintsFromTheLeft) {
    UiScene ui;
    ui.image->fillMethod = ImageFill::Horizontal;
    // Half of 200 pixels puts the edge at x = 100. The probes at 50 and 150 lie in the middle of
    // each half, well away from that edge.
    ui.image->SetFillAmount(0.5f);
    GlSurface s;
    s.renderer->DrawUi(UiSystem::Current());
    SDL_Surface* p = s.Finish();
    EXPECT_TRUE(Red(PixelAt(p, 50, 100)));
    EXPECT_FALSE(Red(PixelAt(p, 150, 100)));
}

TEST(UiDrawer, ARadialFillSweepsClockwiseFromTheTop) {
    UiScene ui;
    ui.image->fillMethod = ImageFill::Radial;
    // A quarter turn from twelve o'clock reaches three o'clock, which is the top right quadrant. A
    // sweep the other way would paint the top left, and one starting at the right would paint the
    // bottom right.
    ui.image->SetFillAmount(0.25f);
    GlSurface s;
    s.renderer->DrawUi(UiSystem::Current());
    SDL_Surface* p = s.Finish();
    EXPECT_TRUE(Red(PixelAt(p, 150, 50))) << "top right";
    EXPECT_FALSE(Red(PixelAt(p, 50, 50))) << "top left";
    EXPECT_FALSE(Red(PixelAt(p, 150, 150))) << "bottom right";
}

TEST(UiDrawer, AFadedGroupOrAnEmptyFillDrawsNothing) {
    UiScene ui;
    ui.image->fillMethod = ImageFill::Vertical;
    ui.image->SetFillAmount(0);
    GlSurface s;
    s.renderer->DrawUi(UiSystem::Current());
    SDL_Surface* p = s.Finish();
    // No variance means a picture of one single colour. That alone would also be true of an image
    // painted red all over, which the next check rules out.
    EXPECT_EQ(WholeVariance(p), 0.0);
    EXPECT_FALSE(Red(PixelAt(p, 100, 190)));
}

TEST(UiDrawer, DrawsATextAtTheSizeItsBestFitChoseAndKeepsItInsideItsBox) {
    UiScene ui;
    // The image stays as the label's parent but is made clear, so any bright pixel belongs to the
    // text.
    ui.image->color = Color::clear();
    GameObject* object = ui.ctx.scene().CreateObject<RectTransform>("Label", &ui.image->GetTransform());
    auto* rect = static_cast<RectTransform*>(&object->GetTransform());
    rect->SetSizeDelta({120, 30});
    rect->SetAnchoredPosition({0, 0});
    Text* label = object->AddComponent<Text>();
    label->text = "Tap to speed up!";
    label->fontSize = 60;  // far wider than the box at its own size
    label->bold = true;
    label->color = Color::white();
    label->bestFit = true;
    label->minFontSize = 8;
    // The layout is checked before the test for a font on this machine, so this half of the test
    // also runs where the drawing is skipped.
    ASSERT_TRUE(label->Layout().fits);
    ASSERT_LT(label->Layout().fontSize, 60.f);
    if (!GlSurface().renderer->Atlas().HasFont()) GTEST_SKIP() << "no DejaVu font on this machine";
    GlSurface s;
    s.renderer->DrawUi(UiSystem::Current());
    SDL_Surface* p = s.Finish();
    // The box is 120 x 30 about the middle of the 200 x 200 screen; a pixel of slack for the edge's blur.
    EXPECT_GT(BrightShare(p, {40, 85, 120, 30}, 150), 0.05) << "the letters are drawn";
    EXPECT_EQ(BrightShare(p, {0, 0, 38, 200}, 60), 0.0) << "nothing left of the box";
    EXPECT_EQ(BrightShare(p, {162, 0, 38, 200}, 60), 0.0) << "nothing right of the box";
}

// ----- world -----

TEST(CoinLooks, EveryStageOfTheContentLooksRicherThanTheOneBefore) {
    std::string why;
    const auto coins = Resources(Resources::DefaultDirectory()).LoadJson("Coins", &why);
    ASSERT_TRUE(coins.has_value()) << why;
    CoinLook previous;
    // The first stage is compared with a coin that has no rings, so any number of rings passes for
    // it.
    previous.rings = 0;
    int stages = 0;
    for (const auto& stage : (*coins)["coinStages"]) {
        const std::string name = stage["name"].get<std::string>();
        Material material{"coin." + name, Color::white(), stage.value("rings", 0)};
        const CoinLook look = CoinLooks::For(material);
        // Equal counts are allowed: a stage may gain in another way, such as turning from metal to
        // gem. Going back is what fails, in rings or from gem to metal.
        EXPECT_GE(look.rings, previous.rings) << name << ": fewer rings than the stage before";
        EXPECT_FALSE(previous.gem && !look.gem) << name << ": a metal coin after a gem";
        // Every stage needs at least one of the three, be it a ring, a gem or some glow, so none
        // is left plain.
        EXPECT_GT(look.rings + (look.gem ? 1 : 0) + look.glow, 0.f) << name;
        previous = look;
        ++stages;
    }
    // With an empty list the loop would check nothing and the test would pass, so more than one
    // stage is required.
    EXPECT_GT(stages, 1);
}

namespace {
// A camera 10 units behind the origin looking along +Z, over a 200 x 200 picture.
struct WorldScene {
    WorldScene() : ctx(ContextOptions::Quiet()), scope(ctx) {
        GameObject* object = ctx.scene().CreateObject("Camera");
        object->GetTransform().SetPosition({0, 0, -10});
        camera = object->AddComponent<Camera>();
        camera->isMain = true;
        camera->SetPixelSize(200, 200);
    }
    // The scene keeps the object; the pointer returned lets a test change the renderer before the
    // picture is drawn.
    Renderer* Add(const char* mesh, Vec3 at, Color color, float scale = 1) {
        GameObject* object = ctx.scene().CreateObject(mesh);
        object->GetTransform().SetPosition(at);
        object->GetTransform().SetLocalScale({scale, scale, scale});
        Renderer* r = object->AddComponent<Renderer>();
        r->mesh = mesh;
        r->materials = {Material{mesh, color}};
        return r;
    }
    Context ctx;
    ContextScope scope;
    Camera* camera = nullptr;
};
}  // namespace

TEST(WorldDrawer, DrawsAThingWhereTheCameraProjectsIt) {
    WorldScene world;
    const Vec3 at{2.5f, 1.5f, 0};
    world.Add("crate", at, Color::green());
    GlSurface s;
    s.renderer->DrawWorld(world.ctx.scene(), *world.camera, 0);
    SDL_Surface* p = s.Finish();
    EXPECT_EQ(s.renderer->Stats().renderers, 1);
    // The expected place comes from the camera's own projection, so the test follows the camera's
    // settings instead of fixed pixel numbers.
    const SDL_Point c = Project(*world.camera, at, 200);
    const Rgb seen = PixelAt(p, c.x, c.y);
    // Lighting changes how bright the green is, so only its dominance is tested.
    EXPECT_GT(seen.g, 100) << "at " << c.x << "," << c.y;
    EXPECT_LT(seen.r, 40);
    // The crate stands right of and above the middle, so this corner at the bottom left has to
    // stay untouched.
    EXPECT_EQ(PixelAt(p, 5, 195).Distance({0, 0, 0}), 0) << "nothing drawn far from it";
}

TEST(WorldDrawer, PaintsNearerThingsOverFartherOnes) {
    WorldScene world;
    world.Add("crate", {0, 0, 0}, Color::green());  // added first, nearer
    // The red crate is 15 units from the camera and the green one 10. At three times the size it
    // still looks about twice as large and covers the middle. Drawn later and without a depth
    // test, it would paint over the green one.
    world.Add("crate", {0, 0, 5}, Color::red(), 3);
    GlSurface s;
    s.renderer->DrawWorld(world.ctx.scene(), *world.camera, 0);
    const Rgb seen = PixelAt(s.Finish(), 100, 100);
    EXPECT_GT(seen.g, 100);
    EXPECT_LT(seen.r, 40);
}

TEST(WorldDrawer, EngravesACoinWithTheRingsOfItsMaterial) {
    // The face of a coin seen square on, along a row from its middle to its rim: each raised ring
    // catches the light apart from the sunk face around it, a dip in the row's brightness of its own.
    const auto dips = [](int rings) {
        WorldScene world;
        Renderer* coin = world.Add("coin", {0, 0, 0}, Color{0.9f, 0.4f, 0.25f, 1}, 8);
        coin->materials[0].name = "coin.Copper";
        coin->materials[0].rings = rings;
        // The coin's axis points up, so without this turn the camera would see its edge and none
        // of the rings.
        coin->GetTransform().SetRotation(Quat::FromToRotation(Vec3::up(), {0, 0, -1}));  // its face towards the camera
        GlSurface s;
        s.renderer->DrawWorld(world.ctx.scene(), *world.camera, 0);
        SDL_Surface* p = s.Finish();
        const SDL_Point c = Project(*world.camera, {0, 0, 0}, 200);
        // A turn needs a change of at least 5 both ways. From 100 a fall to 94 counts as a dip; it
        // ends when the row climbs back to 99, and only then can another be counted. Ripples of
        // less than 5 count for nothing.
        constexpr int kStep = 5;  // what counts as a turn, not the shading's drift
        int count = 0, high = -1, low = 256;
        bool falling = false;
        for (int x = c.x; x < 200; ++x) {
            const int r = PixelAt(p, x, c.y).r;
            // The background is black, so a dark pixel means that the row has left the coin.
            if (r < 30) break;  // past the rim
            high = std::max(high, r);
            low = std::min(low, r);
            if (!falling && r <= high - kStep) {
                falling = true;
                ++count;
                // The low point starts afresh with each dip; one kept from an earlier, deeper dip
                // would end this one too soon.
                low = r;
            } else if (falling && r >= low + kStep) {
                falling = false;
                high = r;
            }
        }
        return count;
    };
    // Shading alone may already give a dip on a plain coin, so the plain coin is the baseline and
    // no fixed number is expected. Each larger number of rings must then show strictly more dips
    // than the last.
    int before = dips(0);
    for (int rings : {1, 3, 7}) {
        const int now = dips(rings);
        EXPECT_GT(now, before) << rings << " rings read as no more than fewer";
        before = now;
    }
}

TEST(MeshBuilder, APieceCarriesAsManyBandsAsItsStageHasRings) {
    // Along the piece, vertex row by row: each band is one run of rows in the accent, apart from the next.
    constexpr int kRows = 84, kSides = 14;
    // The upper limit is included, so the fullest piece is checked as well as the bare one.
    for (int rings = 0; rings <= CoinLooks::kMaxRings; ++rings) {
        const MeshData mesh = MeshBuilder::MakePasta(0.2f, 3, 1.25f, kRows, kSides, rings);
        int bands = 0;
        bool inBand = false;
        for (int row = 0; row <= kRows; ++row) {
            // Each row has one vertex more than the piece has sides, here 15, so row 2 starts at
            // index 30. Looking at the first vertex of each row is enough, since a band runs along
            // the rows.
            const bool band = mesh.vertices[static_cast<std::size_t>(row * (kSides + 1))].part > 0.5f;
            if (band && !inBand) ++bands;
            inBand = band;
        }
        // Bands that touched would be counted as one, and bands narrower than a row would be
        // missed; both give too small a number here.
        EXPECT_EQ(bands, rings);
    }
}

TEST(WorldDrawer, SkipsInactiveAndDisabledRenderersAndThingsBehindTheCamera) {
    WorldScene world;
    // The first two coins stand in full view at the origin, so only being disabled or inactive can
    // hide them. The third is switched on but lies 10 units behind the camera, which looks along
    // +Z.
    world.Add("coin", {0, 0, 0}, Color::red())->SetEnabled(false);
    world.Add("coin", {0, 0, 0}, Color::red())->Owner().SetActive(false);
    world.Add("coin", {0, 0, -20}, Color::red());
    GlSurface s;
    s.renderer->DrawWorld(world.ctx.scene(), *world.camera, 0);
    SDL_Surface* p = s.Finish();
    // The count shows that they were skipped, and the flat picture confirms that nothing was
    // painted regardless.
    EXPECT_EQ(s.renderer->Stats().renderers, 0);
    EXPECT_EQ(WholeVariance(p), 0.0);
}

TEST(WorldDrawer, FloatingAmountsThatCoverEachOtherAreThinnedToTheNearest) {
    // A pile of amounts at one spot shows as one readable amount; amounts apart all show.
    struct Case {
        int count;
        float spacing;  // world units between neighbours, across the view
        int drawnAtMost, drawnAtLeast;
    };
    // Thirty amounts at one spot must leave exactly one. Four amounts 2.2 units apart stand at
    // -3.3, -1.1, 1.1 and 3.3 and must all remain, so thinning cannot pass by simply dropping most
    // of them.
    for (const Case c : {Case{30, 0.f, 1, 1}, Case{4, 2.2f, 4, 4}}) {
        WorldScene world;
        for (int i = 0; i < c.count; ++i) {
            Renderer* r =
                world.Add("text3d", {(static_cast<float>(i) - 1.5f) * c.spacing, 0, static_cast<float>(i) * 0.01f}, Color::white());
            Text* text = r->Owner().AddComponent<Text>();
            text->text = "+10";
            text->fontSize = 48;
        }
        GlSurface s;
        s.renderer->DrawWorld(world.ctx.scene(), *world.camera, 0);
        s.Finish();
        EXPECT_LE(s.renderer->Stats().renderers, c.drawnAtMost) << c.count << " amounts " << c.spacing << " apart";
        EXPECT_GE(s.renderer->Stats().renderers, c.drawnAtLeast) << c.count << " amounts " << c.spacing << " apart";
    }
}

// ----- ads -----

namespace {
// A manual ad network from the game's settings, with a rewarded ad displayed.
struct AdScene {
    AdScene() : ctx(ContextOptions::Quiet()), scope(ctx) {
        std::string why;
        auto c = AdConfig::FromFile(Resources(Resources::DefaultDirectory()).PathOf("ads"), &why);
        // If the settings cannot be read, a default configuration stands in and the scene is still
        // built.
        config = c.value_or(AdConfig{});
        ads = std::make_unique<AdNetwork>(config, AdMode::Manual);
        ads->SetSdkKey(config.sdkKey);
        ads->InitializeSdk();
        // In manual mode the test plays the network's part: it completes the initialisation here
        // and fills the requests later.
        ads->ManualInit();
        // The key and the capture both hold this scene's address, so the scene must stay where it
        // was built. The tags keep its two subscriptions apart.
        ads->Rewarded().ReceivedReward.Add(EventKey::Tagged(this, 1),
                                           [this](const std::string&, const AdReward&, const AdInfo&) { ++rewards; });
        ads->Rewarded().Hidden.Add(EventKey::Tagged(this, 2), [this](const std::string&, const AdInfo&) { ++hidden; });
    }
    // Takes a rewarded ad through request, fill and display. True means that it is on screen and
    // can already be closed, which the tests need before they look for the close button.
    bool ShowRewarded() {
        ads->Rewarded().Load(config.rewardedUnitId);
        ads->ManualFill(AdFormat::Rewarded);
        // A step of zero seconds lets the network deal with what is pending without any playing
        // time passing.
        ads->Update(0);
        if (!ads->Rewarded().IsReady(config.rewardedUnitId)) return false;
        ads->Rewarded().Show(config.rewardedUnitId);
        ads->Update(0);
        return ads->OnScreen() && ads->OnScreen()->canClose;
    }
    Context ctx;
    ContextScope scope;
    AdConfig config;
    // Declared after the context and its scope, so it is destroyed first, while they are still
    // there.
    std::unique_ptr<AdNetwork> ads;
    int rewards = 0;
    int hidden = 0;
};
SDL_FPoint Middle(const SDL_FRect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
}  // namespace

TEST(AdOverlay, ClosingBeforeTheEndGivesNoReward) {
    AdScene scene;
    ASSERT_TRUE(scene.ShowRewarded());
    GlSurface s(270, 480);
    AdOverlay overlay(s.renderer->Screen(), s.renderer->Text());
    EXPECT_TRUE(overlay.IsCovering(scene.ads.get()));
    // One second is played, short of the end, so the reward has not been earned when the ad is
    // closed.
    scene.ads->Update(1.0);
    const SDL_FPoint close = Middle(overlay.CloseButton());
    EXPECT_TRUE(overlay.Click(scene.ads.get(), close.x, close.y));
    // The closing is reported to the handlers by this step; before it the counters would not tell
    // anything.
    scene.ads->Update(0);
    EXPECT_EQ(scene.hidden, 1);
    EXPECT_EQ(scene.rewards, 0);
    EXPECT_FALSE(overlay.IsCovering(scene.ads.get()));
}

TEST(AdOverlay, ClosingAfterTheEndRewardsAndOnlyATapOnTheCallToActionIsAClick) {
    AdScene scene;
    ASSERT_TRUE(scene.ShowRewarded());
    GlSurface s(270, 480);
    AdOverlay overlay(s.renderer->Screen(), s.renderer->Text());
    const SDL_FRect cta = overlay.CallToAction(scene.ads.get());
    ASSERT_GT(cta.w, 0);
    // The middle of the ad, its bottom left corner and a point 4 pixels above the button. All
    // three taps are taken, so none reaches the game, but none may count as a click on the ad.
    for (SDL_FPoint elsewhere : {SDL_FPoint{135, 200}, SDL_FPoint{20, 460}, SDL_FPoint{cta.x + cta.w / 2, cta.y - 4}}) {
        EXPECT_TRUE(overlay.Click(scene.ads.get(), elsewhere.x, elsewhere.y)) << "the ad covers the game";
        EXPECT_EQ(scene.ads->Counters(AdFormat::Rewarded).clicks, 0) << "a tap at " << elsewhere.x << "," << elsewhere.y;
    }
    EXPECT_TRUE(overlay.Click(scene.ads.get(), cta.x + cta.w / 2, cta.y + cta.h / 2));
    EXPECT_EQ(scene.ads->Counters(AdFormat::Rewarded).clicks, 1);
    EXPECT_TRUE(scene.ads->OnScreen()) << "a tap on the ad does not end it";
    // A tenth of a second past the full length, so that rounding cannot leave the ad just short of
    // its end.
    scene.ads->Update(scene.ads->OnScreen()->duration + 0.1);
    // Tested before it is read further, because nothing may be on screen any more. The reward is
    // earned at the end of the ad, but the handler's count is checked only after the closing.
    ASSERT_TRUE(scene.ads->OnScreen() && scene.ads->OnScreen()->rewardEarned);
    const SDL_FPoint close = Middle(overlay.CloseButton());
    overlay.Click(scene.ads.get(), close.x, close.y);
    scene.ads->Update(0);
    EXPECT_EQ(scene.rewards, 1);
    EXPECT_EQ(scene.hidden, 1);
}

TEST(AdOverlay, AVisibleBannerIsAStripInItsColourThatTakesTaps) {
    AdScene scene;
    const std::string& id = scene.config.bannerUnitId;
    scene.ads->Banner().Create(id, BannerPosition::BottomCenter);
    scene.ads->Banner().SetBackgroundColor(id, 0, 0, 1, 1);
    scene.ads->Banner().Show(id);
    scene.ads->Update(0);
    GlSurface s(270, 480);
    AdOverlay overlay(s.renderer->Screen(), s.renderer->Text());
    const SDL_FRect area = overlay.BannerArea(scene.ads.get());
    ASSERT_GT(area.h, 0);
    // The picture is 480 pixels high, so the strip has to end at its lower edge.
    EXPECT_NEAR(area.y + area.h, 480, 0.5);
    overlay.DrawBanner(scene.ads.get());
    // Sampled one pixel from the left edge, where the strip's background is to be seen and not
    // what is written on it.
    const Rgb edge = PixelAt(s.Finish(), 1, static_cast<int>(area.y + area.h / 2));
    EXPECT_GT(edge.b, 200);
    EXPECT_LT(edge.r, 40);
    // False tells the caller that the tap is still free for the game. Unlike a full-screen ad, a
    // banner takes only the taps on its own strip.
    EXPECT_FALSE(overlay.Click(scene.ads.get(), 135, 100)) << "above the banner the game gets the tap";
    EXPECT_TRUE(overlay.Click(scene.ads.get(), 135, area.y + area.h / 2));
}

// ----- the rate dialog -----

TEST(ReviewPrompt, OpensOnEveryLaunchOfTheReviewFlowAndClosesOnAChoice) {
    ReviewService review;
    GlSurface s(270, 480);
    ReviewPrompt prompt(s.renderer->Screen(), s.renderer->Text());
    // An update before any launch must leave the dialog closed; it opens in the first update after
    // one.
    prompt.Update(review);
    EXPECT_FALSE(prompt.IsOpen());
    review.LaunchReviewFlow(ReviewInfo{1});
    prompt.Update(review);
    ASSERT_TRUE(prompt.IsOpen());
    // A tap beside the buttons is taken but chooses nothing, so the dialog stays open and the game
    // behind it gets no tap.
    EXPECT_TRUE(prompt.Click(1, 1)) << "the dialog is modal";
    EXPECT_TRUE(prompt.IsOpen());
    const SDL_FPoint notNow = Middle(prompt.NotNowButton());
    prompt.Click(notNow.x, notNow.y);
    EXPECT_FALSE(prompt.IsOpen());
    // Declining leaves the rating at 0, which no star stands for, as the stars count from 1.
    EXPECT_EQ(prompt.LastRating(), 0);

    // The first answer must not silence the dialog: a new launch opens it again.
    review.LaunchReviewFlow(ReviewInfo{2});
    prompt.Update(review);
    ASSERT_TRUE(prompt.IsOpen());
    const SDL_FPoint four = Middle(prompt.StarButton(4));
    prompt.Click(four.x, four.y);
    EXPECT_FALSE(prompt.IsOpen());
    EXPECT_EQ(prompt.LastRating(), 4);
    EXPECT_FALSE(prompt.Click(four.x, four.y)) << "closed, it takes nothing";
}

// No star is lit for the player: the dialog opens with all five dark, and the pointer lights the
// stars up to the one it rests on.
TEST(ReviewPrompt, OpensWithNoStarLitAndLightsUpToTheHoveredStar) {
    ReviewService review;
    GlSurface s(270, 480);
    ReviewPrompt prompt(s.renderer->Screen(), s.renderer->Text());
    review.LaunchReviewFlow(ReviewInfo{1});
    prompt.Update(review);
    ASSERT_TRUE(prompt.IsOpen());
    // Which stars show gold, not the grey of a star not picked, in a frame drawn now.
    const auto litStars = [&] {
        s.renderer->BeginFrame(Color::black());
        prompt.Draw();
        SDL_Surface* p = s.Finish();
        std::vector<bool> lit;
        for (int star = 1; star <= 5; ++star) {
            const SDL_FPoint c = Middle(prompt.StarButton(star));
            const Rgb seen = PixelAt(p, static_cast<int>(c.x), static_cast<int>(c.y));
            // Gold has much red and little blue. A grey has the same amount of each, so one bright
            // enough to pass the first test fails the second.
            lit.push_back(seen.r > 200 && seen.b < 120);
        }
        return lit;
    };
    // Checked in the dialog's own count and then in the drawn picture, since either could be wrong
    // alone.
    EXPECT_EQ(prompt.LitStars(), 0);
    EXPECT_EQ(litStars(), std::vector<bool>(5, false));
    const SDL_FPoint three = Middle(prompt.StarButton(3));
    prompt.Hover(three.x, three.y);
    EXPECT_EQ(litStars(), (std::vector<bool>{true, true, true, false, false}));
    // A point away from every star, so the lights must follow the pointer and not stay at the last
    // star it touched.
    prompt.Hover(1, 1);
    EXPECT_EQ(litStars(), std::vector<bool>(5, false)) << "the pointer left the stars";
}

// ----- the log lines -----

TEST(RecentLog, KeepsTheNewestLinesOldestFirst) {
    RecentLog log(3);
    // Five lines go into room for three: "a" and "b" are dropped, index 0 is then "c" and index 2
    // is "e". Written counts the dropped lines as well, so it gives 5.
    for (const char* line : {"a", "b", "c", "d", "e"}) log.Write(LogLevel::Info, line);
    ASSERT_EQ(log.Count(), 3u);
    EXPECT_EQ(log.At(0).text, "c");
    EXPECT_EQ(log.At(2).text, "e");
    EXPECT_EQ(log.Written(), 5u);
}

TEST(ShaderErrors, ADriversPlacesNameTheShaderFileAndNothingElseChanges) {
    // The file number 0 is replaced only where a line number follows it and no letter, digit or
    // underscore stands before it. So "0:12" becomes "lit.frag:12", while the "0:3" inside "10:3",
    // the "0:5" in "a0:5", "0:x" and a "0:" at the very end stay. The second case has two places
    // in one log, and both must be named.
    const struct {
        const char* log;
        const char* named;
    } cases[] = {
        {"0:12(3): error: x undeclared", "lit.frag:12(3): error: x undeclared"},
        {"ERROR: 0:7: 'x' : undeclared\nERROR: 0:9: syntax", "ERROR: lit.frag:7: 'x' : undeclared\nERROR: lit.frag:9: syntax"},
        {"10:3 and a0:5 and v_0:2 stay", "10:3 and a0:5 and v_0:2 stay"},
        {"0:x, a trailing 0:", "0:x, a trailing 0:"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(NameShaderErrors(c.log, "lit.frag"), c.named) << c.log;
}
