// tests/app/desktop/ScreenshotTests.cpp
// The desktop's headless pictures of the game's main states: not blank, and the key element in place.
#include <gtest/gtest.h>

#include <memory>

#include "app/desktop/AdOverlay.h"
#include "app/desktop/DesktopApp.h"
#include "content/Game.h"
#include "engine/Context.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "events/IncomeBoost.h"
#include "tests/app/desktop/GlSurface.h"
#include "tests/app/desktop/Pictures.h"

using namespace pictures;

namespace {

// Holds the app after its run has ended, so tests can still ask for its state. The picture and the
// scene are borrowed from the app and go with it; neither may be asked of an empty HeadlessRun,
// whose app is null. The exit code starts at -1 so that a run never made cannot pass for a good
// one.
struct HeadlessRun {
    std::unique_ptr<DesktopApp> app;
    int exitCode = -1;
    SDL_Surface* picture() const { return app->Picture(); }
    Scene& scene() const { return app->game()->context().scene(); }
};

// Run plays the whole session before returning, so callers see the state after the last frame,
// never one in between.
HeadlessRun Start(DesktopOptions options) {
    HeadlessRun run;
    run.app = std::make_unique<DesktopApp>(std::move(options));
    run.exitCode = run.app->Run();
    return run;
}

// A copy of a run's picture that outlives the run (runs end in the reverse order they began).
using Picture = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;
// The free function is handed over with the pointer because a deleter of function pointer type has
// to be given a value; the caller owns the copy.
Picture Copy(SDL_Surface* s) { return Picture(SDL_DuplicateSurface(s), &SDL_FreeSurface); }

// The game in play with nothing over it, as the pictures of panels and overlays are compared with.
Picture PlayingPicture() {
    // Pressed at frame 5 of 120, so the start panel has well over a hundred frames to go away. The
    // picture is copied before the local run, and with it the original, is destroyed on return.
    DesktopOptions o = Headless("playing", 120);
    o.presses = {{"TapToStart", 5}};
    HeadlessRun run = Start(o);
    return Copy(run.picture());
}

// Asks the game of the latest run, which is current.
bool Registered(const std::string& name) { return Context::Current() && ControlRegistry::Find(name) != nullptr; }

}  // namespace

TEST(DesktopScreenshot, TapToStartScreenShowsTheTrackUnderTheLabel) {
    HeadlessRun run = Start(Headless("tap-to-start", 30));
    ASSERT_EQ(run.exitCode, 0);
    SDL_Surface* p = run.picture();
    ASSERT_NE(p, nullptr);
    EXPECT_GT(WholeVariance(p), 50.0) << "the picture is blank";

    // The blank-picture check stands before this skip on purpose: it holds for whatever the game
    // draws, with or without the control.
    if (!Registered("TapToStart")) GTEST_SKIP() << "no TapToStart control yet";
    EXPECT_TRUE(ControlRegistry::Find("TapToStart")->Owner().ActiveInHierarchy());
    // The label's white letters sit in the middle band of the panel.
    EXPECT_GT(BrightShare(p, {0, p->h / 2 - 40, p->w, 80}, 200), 0.01);

    Renderer* track = FindRenderer(run.scene(), "track");
    Camera* camera = Camera::Main();
    if (!track || !camera) GTEST_SKIP() << "no track yet";
    // Halfway out along the track's radius, below the label: track colour, not the background.
    const SDL_Point at = Project(*camera, track->GetTransform().TransformPoint({0, 0, -0.6f}), p->h);
    // A distance of up to 20 is put down to shading of the background itself; the track has to
    // differ by more.
    EXPECT_GT(PixelAt(p, at.x, at.y).Distance(ToRgb(camera->backgroundColor)), 20) << "at " << at.x << "," << at.y;
}

TEST(DesktopScreenshot, PlayShowsTheBladeWhereItHasTurnedTo) {
    DesktopOptions o = Headless("play", 240);
    o.presses = {{"TapToStart", 5}};
    HeadlessRun run = Start(o);
    ASSERT_EQ(run.exitCode, 0);
    if (!Registered("TapToStart")) GTEST_SKIP() << "no TapToStart control yet";
    EXPECT_EQ(run.app->FailedActions(), 0);
    SDL_Surface* p = run.picture();
    EXPECT_GT(WholeVariance(p), 50.0);
    // A control on a hidden panel is still found in the registry, so being gone is judged by its
    // activity, not by a failed lookup.
    EXPECT_FALSE(ControlRegistry::Find("TapToStart")->Owner().ActiveInHierarchy()) << "the panel should be gone";
    EXPECT_GE(run.app->Stats().renderers, 3) << "track, blade and a coin at least";

    // The sample point is given in the blade's own space and carried over by its transform, so the
    // test needs no knowledge of the angle reached after 240 frames.
    Renderer* blade = FindRenderer(run.scene(), "blade");
    Camera* camera = Camera::Main();
    if (!blade || !camera) GTEST_SKIP() << "no blade yet";
    // Most of the way along the bar, on its top face: a light colour wherever the blade has turned to.
    const SDL_Point at = Project(*camera, blade->GetTransform().TransformPoint({0.8f, 0.2f, 0}), p->h);
    const Rgb seen = PixelAt(p, at.x, at.y);
    // Lighting changes the material's colour, hence the wide margin of 160 out of 765. Reading the
    // material with at() makes an empty list throw and fail the test instead of reading past its
    // end.
    EXPECT_LT(seen.Distance(ToRgb(blade->materials.at(0).color)), 160) << "at " << at.x << "," << at.y;
    // The margin above could also admit a much darker colour, so the brightness is bounded
    // separately.
    EXPECT_GT(seen.Luma(), 100);
}

TEST(DesktopScreenshot, UpgradeButtonsStandOutWithTheirLabels) {
    DesktopOptions o = Headless("upgrades", 60);
    o.presses = {{"TapToStart", 5}};
    HeadlessRun run = Start(o);
    ASSERT_EQ(run.exitCode, 0);
    SDL_Surface* p = run.picture();
    // Without a main camera the buttons are compared with black, the same colour ToRgb would give
    // for a black backdrop.
    const Rgb background = ToRgb(Camera::Main() ? Camera::Main()->backgroundColor : Color::black());
    int checked = 0;
    for (const char* name : {"IncomeUpgrade", "SpeedUpgrade", "AddCoinUpgrade"}) {
        // Each button is optional by itself; the test is skipped only when none of the three was
        // there to check.
        if (!Registered(name)) continue;
        const SDL_Rect r = ControlRect(name, p->h);
        // Zero width is what ControlRect returns for a control without a rectangle. Going on would
        // sample the picture's top left corner and blame the button for it.
        ASSERT_GT(r.w, 0) << name;
        EXPECT_GT(LumaVariance(p, r), 20.0) << name << ": no label on the button";
        // Three pixels inside the left edge and half way down: a button at x 100, y 400, sized 80
        // by 40, is sampled at (103, 420).
        EXPECT_GT(PixelAt(p, r.x + 3, r.y + r.h / 2).Distance(background), 20) << name << ": the button is not drawn";
        ++checked;
    }
    if (checked == 0) GTEST_SKIP() << "no upgrade buttons yet";
}

TEST(DesktopScreenshot, DailyRewardPanelShowsItsClaimButton) {
    DesktopOptions o = Headless("daily-reward", 60);
    // Three add-coin levels already bought is the saved state in which this run gets the daily
    // reward; a run with no saved levels, like PlayingPicture's, serves as the picture without it.
    o.setPrefs = {{"AddCoinUpgrade", "3"}};
    o.presses = {{"TapToStart", 5}};
    HeadlessRun run = Start(o);
    ASSERT_EQ(run.exitCode, 0);
    if (!Registered("DailyReward.claim")) GTEST_SKIP() << "no daily reward yet";
    ASSERT_TRUE(ControlRegistry::Find("DailyReward.claim")->Owner().ActiveInHierarchy());
    // The rectangle and the copy are both taken while this run's game is current, since the
    // registry answers for the latest run.
    const SDL_Rect claim = ControlRect("DailyReward.claim", run.picture()->h);
    Picture picture = Copy(run.picture());
    // Ends the first run before PlayingPicture starts another, so that runs never end out of
    // order. The picture checked below is the copy, which survives this.
    run = HeadlessRun{};
    Picture playing = PlayingPicture();
    // The share stays below 1 because some of the panel's pixels may happen to be within the
    // tolerance of the game behind them.
    EXPECT_GT(DifferingShare(picture.get(), playing.get(), claim), 0.8) << "the claim button is not drawn over the game";
}

TEST(DesktopScreenshot, RacePanelShowsItsStartButton) {
    DesktopOptions o = Headless("race", 60);
    // Eleven levels are saved along with money for one more: the press at frame 40 buys the
    // twelfth, and that purchase brings up the race panel.
    o.setPrefs = {{"AddCoinUpgrade", "11"}, {"MoneyCount", "100000"}};
    // The order matters: the calendar must be claimed before the coin is bought. From frame 5 to
    // 30 is 25 frames, about 0.42 s at sixty a second, just over the wait the calendar needs.
    o.presses = {{"TapToStart", 5}, {"DailyReward.claim", 30}, {"AddCoinUpgrade", 40}};  // the calendar takes presses after 0.35 s
    HeadlessRun run = Start(o);
    ASSERT_EQ(run.exitCode, 0);
    if (!Registered("RacePanel.start")) GTEST_SKIP() << "no race yet";
    ASSERT_TRUE(ControlRegistry::Find("RacePanel.start")->Owner().ActiveInHierarchy());
    const SDL_Rect start = ControlRect("RacePanel.start", run.picture()->h);
    Picture picture = Copy(run.picture());
    run = HeadlessRun{};
    Picture playing = PlayingPicture();
    EXPECT_GT(DifferingShare(picture.get(), playing.get(), start), 0.8) << "the start button is not drawn over the game";
}

TEST(DesktopScreenshot, BoostCountdownShowsOnceTheRewardedAdHasPaid) {
    // The income boost is offered after its interval; the ad is watched to its end.
    DesktopOptions o = Headless("boost-countdown", 1950);
    // With manual ads the network does nothing by itself; its initialising, filling and rewarding
    // happen at the frames listed in adActions.
    o.game.ads = GameOptions::Ads::Manual;
    o.adActions = {{"init", 1}, {"fill", 2}, {"reward", 1840}};
    // Frame 1830 is about 30.5 s at sixty frames a second, by when the boost is on offer. The
    // reward follows ten frames after the press, and the run ends 110 frames later with the boost
    // still counting down.
    o.presses = {{"TapToStart", 5}, {"IncomeBoost", 1830}};
    HeadlessRun run = Start(o);
    ASSERT_EQ(run.exitCode, 0);
    if (!Registered("IncomeBoost") || !IncomeBoost::ins()) GTEST_SKIP() << "no income boost yet";
    EXPECT_EQ(run.app->FailedActions(), 0);
    IncomeBoost* boost = IncomeBoost::ins();
    ASSERT_TRUE(boost->IsBoosted());
    ASSERT_TRUE(boost->countdownText);
    const auto* rect = dynamic_cast<const RectTransform*>(&boost->countdownText->GetTransform());
    ASSERT_NE(rect, nullptr);
    Vec3 c[4];
    rect->GetWorldCorners(c);
    SDL_Surface* p = run.picture();
    // Takes the corners by position: 0 is bottom left, 1 top left and 3 bottom right. That holds
    // for an upright rectangle, and the top edge is flipped to count rows from the top.
    const SDL_Rect r{static_cast<int>(c[0].x), p->h - static_cast<int>(c[1].y), static_cast<int>(c[3].x - c[0].x),
                     static_cast<int>(c[1].y - c[0].y)};
    EXPECT_GT(LumaVariance(p, r), 20.0) << "no countdown text drawn: \"" << boost->countdownText->text << "\"";
}

TEST(DesktopScreenshot, RewardedAdCoversTheGameWithItsCountdownAndClose) {
    DesktopOptions o = Headless("rewarded-ad", 40);
    o.game.ads = GameOptions::Ads::Manual;
    // No reward or close follows the show at frame 10, so the ad is still up when the picture is
    // taken at frame 40.
    o.adActions = {{"init", 1}, {"fill", 2}, {"show-rewarded", 10}};
    HeadlessRun run = Start(o);
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.app->FailedActions(), 0) << "the game did not load a rewarded ad to show";
    SDL_Surface* p = run.picture();
    AdNetwork* ads = PlatformServices::Current().ads();
    ASSERT_TRUE(ads && ads->OnScreen());
    EXPECT_TRUE(run.app->Ads()->IsCovering(ads));
    const SDL_FRect close = run.app->Ads()->CloseButton();
    EXPECT_GT(PixelAt(p, static_cast<int>(close.x + 4), static_cast<int>(close.y + close.h / 2)).Luma(), 200) << "no close control";
    // The countdown line is lettered in the lower part of the ad.
    EXPECT_GT(BrightShare(p, {0, p->h * 3 / 4, p->w, p->h / 10}, 200), 0.005);
    Picture picture = Copy(p);
    run = HeadlessRun{};
    Picture playing = PlayingPicture();
    EXPECT_GT(DifferingShare(picture.get(), playing.get(), {0, 0, picture->w, picture->h}), 0.8) << "the ad does not cover the game";
}

TEST(DesktopScreenshot, DeveloperPanelDrawsOverTheGame) {
    DesktopOptions o = Headless("developer-panel", 60);
    // The two runs also differ in length, 60 frames against 120, so coins and blade may stand
    // elsewhere. The comparison is therefore kept to the panel's corner and asks for a modest
    // share.
    o.debug = true;
    o.presses = {{"TapToStart", 5}};
    HeadlessRun run = Start(o);
    ASSERT_EQ(run.exitCode, 0);
    Picture picture = Copy(run.picture());
    run = HeadlessRun{};
    Picture playing = PlayingPicture();
    // The panel's window sits at the top left.
    EXPECT_GT(DifferingShare(picture.get(), playing.get(), {20, 20, 300, 200}), 0.3);
}
