// content/LiveContent.cpp
// Builds the live events' part of the game's content: the daily reward calendar and the race.
#include <cstdio>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "content/BuildContext.h"
#include "content/PanelClick.h"
#include "content/UiBuild.h"
#include "engine/Context.h"
#include "engine/data/JsonFields.h"
#include "engine/data/Resources.h"
#include "engine/math/Curve.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "events/DailyReward.h"
#include "events/Day.h"
#include "events/Race.h"
#include "events/RacePanel.h"

namespace {

using UiBuild::ReadCurve;

using UiBuild::AddImage;
using UiBuild::AddText;
using UiBuild::MakeStretched;
using UiBuild::ReadVec2;
using UiBuild::RectOf;

// ReadDaily demands exactly this many cells, and BuildDaily indexes the list by the same constant.
// The last cell has its own size and text.
constexpr int kCellCount = 7;
// Three opponents and the player make four places. The markers on the track, the icons on the
// finish panel and the texts for those icons are all counted by this.
constexpr int kPlaceCount = 4;

// The look of the live panels; layout and texts come from the asset.

// A rectangle placed from the centre of its parent, with optional text.
struct Box {
    // The values set here stand when the asset gives none: a box whose text isn't asked for keeps
    // an empty one, and a missing font size leaves 36.
    Vec2 position;
    Vec2 size{100, 100};
    std::string text;
    int fontSize = 36;
};

// Errors are gathered in `parent` through Adopt, which is why the callers can ignore the result
// and check once at the end. The result is the state of the whole parent, so an earlier failure in
// a sibling field also makes it false.
bool ReadBox(JsonFields& parent, const char* name, Box& out, bool needsText, bool needsSize = true) {
    const nlohmann::json* json = parent.Child(name);
    if (!json) return false;
    JsonFields f(*json, parent.File(), parent.PathOf(name));
    ReadVec2(f, "position", out.position);
    if (needsSize) ReadVec2(f, "size", out.size);
    if (needsText) f.Required("text", out.text);
    f.Optional("fontSize", out.fontSize);
    // Checked after the optional read, so the default goes through the same test as a size from
    // the asset.
    UiBuild::CheckFontSize(f, "fontSize", out.fontSize);
    parent.Adopt(f);
    return parent.Ok();
}

std::string Number(float v) {
    char text[32];
    // %g drops trailing zeros, so 0.25 reads "0.25" in an error message where std::to_string would
    // give "0.250000".
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

// The ranking takes the opponents' order from their numbering, so the curves must never cross:
// checked at every key time of the three curves and at fine steps over the race and just beyond.
bool CheckOpponentOrder(JsonFields& f, const Curve& o1, const Curve& o2, const Curve& o3) {
    // The set sorts the times and drops duplicates, so the first crossing reported is the earliest
    // one sampled.
    std::set<float> times;
    for (const Curve* c : {&o1, &o2, &o3})
        for (const Keyframe& k : c->keys) times.insert(k.time);
    constexpr int kSteps = 512;
    // Both ends are included: step 0 gives 0, step 256 gives 0.5 and step 512 gives 1. The key
    // times added above may lie between these steps or outside the range.
    for (int i = 0; i <= kSteps; ++i) times.insert(static_cast<float>(i) / kSteps);
    // Lets curves touch or differ by rounding. With Opponent1 at 0.5, an Opponent2 of 0.500005
    // passes and one of 0.50002 fails.
    constexpr float kSlack = 1e-5f;
    for (float t : times) {
        const float v1 = o1.Evaluate(t), v2 = o2.Evaluate(t), v3 = o3.Evaluate(t);
        // Comparing neighbours is enough: if the second is not above the first and the third not
        // above the second, the third can't be above the first by more than twice the slack.
        if (v2 > v1 + kSlack)
            return f.Fail("Opponent2",
                          "is above Opponent1 at time fraction " + Number(t) + " (" + Number(v2) + " > " + Number(v1) +
                              "); the curves must keep Opponent1 >= Opponent2 >= Opponent3");
        if (v3 > v2 + kSlack)
            return f.Fail("Opponent3",
                          "is above Opponent2 at time fraction " + Number(t) + " (" + Number(v3) + " > " + Number(v2) +
                              "); the curves must keep Opponent1 >= Opponent2 >= Opponent3");
    }
    return true;
}

// Filled by ReadDaily and then only read by BuildDaily. `cells` holds the centre of each day's
// cell inside the frame, in day order.
struct DailyLayout {
    Box panel, title, claim;
    Box prizePanel, prizeMessage, prizeTake, prizeHide;
    Vec2 cellSize{100, 100}, lastCellSize{100, 100};
    std::vector<Vec2> cells;
    std::string lastCellText;
    int rewardFontSize = 48;
};

// Filled by ReadRace and then only read by BuildRace. `raceLength` starts at 0, a value the reader
// refuses, so it has no usable default.
struct RaceLayout {
    Box panel, title, countDown, start, track, progress;
    Box timeLeft, target, prizes, later, offer;
    Box finishPanel, finishMessage, finishPrize, placeIcon, finishClaim, finishContinue;
    Vec2 markerSize{50, 50}, youSize{80, 40}, inGameTrack;
    float youHeight = 60;
    float raceLength = 0;
    std::vector<std::string> placeIconTexts;
    Curve opponent1, opponent2, opponent3;
};

// Reading goes on after a bad field, and the failures travel up through Adopt to `root`. The
// layout may be half filled when this returns false, so it must not be built from then.
bool ReadDaily(JsonFields& root, DailyLayout& d) {
    const nlohmann::json* json = root.Child("dailyReward");
    if (!json) return false;
    JsonFields f(*json, root.File(), "dailyReward");
    ReadBox(f, "panel", d.panel, false);
    ReadBox(f, "title", d.title, true);
    ReadBox(f, "claim", d.claim, true);
    ReadVec2(f, "cellSize", d.cellSize);
    ReadVec2(f, "lastCellSize", d.lastCellSize);
    f.Required("lastCellText", d.lastCellText);
    f.Optional("rewardFontSize", d.rewardFontSize);
    UiBuild::CheckFontSize(f, "rewardFontSize", d.rewardFontSize);
    std::vector<std::vector<float>> cells;
    if (f.Required("cells", cells)) {
        // BuildDaily takes cells 0 to 6 without a bounds check, so a list of any other length has
        // to be stopped here.
        if (cells.size() != kCellCount) f.Fail("cells", "must place exactly " + std::to_string(kCellCount) + " cells");
        // The loop ends at the first failure, so `d.cells` is complete only when `f` is still Ok.
        // Each entry must be a pair: [10, 20] becomes the position (10, 20), while [10] fails and
        // is named by its index.
        for (std::size_t i = 0; f.Ok() && i < cells.size(); ++i) {
            if (cells[i].size() != 2) f.Fail("cells[" + std::to_string(i) + "]", "expected two numbers [x, y]");
            else d.cells.push_back({cells[i][0], cells[i][1]});
        }
    }
    if (const nlohmann::json* prize = f.Child("specialPrize")) {
        JsonFields p(*prize, root.File(), f.PathOf("specialPrize"));
        ReadBox(p, "panel", d.prizePanel, false);
        ReadBox(p, "message", d.prizeMessage, true);
        ReadBox(p, "take", d.prizeTake, true);
        ReadBox(p, "hide", d.prizeHide, true);
        f.Adopt(p);
    }
    root.Adopt(f);
    return root.Ok();
}

// Works like ReadDaily: the nested sections each get their own reader with the full path, so an
// error names the exact field, and each is adopted by its parent before the result is taken.
bool ReadRace(JsonFields& root, RaceLayout& r) {
    const nlohmann::json* json = root.Child("race");
    if (!json) return false;
    JsonFields f(*json, root.File(), "race");
    ReadBox(f, "panel", r.panel, false);
    ReadBox(f, "title", r.title, true);
    // No text is required for this box, nor for the target and the prizes, so their labels start
    // empty and RacePanel is given pointers to them.
    ReadBox(f, "countDown", r.countDown, false);
    ReadBox(f, "start", r.start, true);
    ReadBox(f, "later", r.later, true);
    ReadBox(f, "timeLeft", r.timeLeft, true);
    ReadBox(f, "target", r.target, false);
    ReadBox(f, "prizes", r.prizes, false);
    ReadBox(f, "offer", r.offer, true);
    ReadBox(f, "progress", r.progress, false);
    if (const nlohmann::json* track = f.Child("track")) {
        JsonFields t(*track, root.File(), f.PathOf("track"));
        ReadVec2(t, "position", r.track.position);
        ReadVec2(t, "size", r.track.size);
        ReadVec2(t, "markerSize", r.markerSize);
        ReadVec2(t, "youSize", r.youSize);
        t.Required("youHeight", r.youHeight);
        f.Adopt(t);
    }
    if (const nlohmann::json* inGame = f.Child("inGameTrack")) {
        JsonFields t(*inGame, root.File(), f.PathOf("inGameTrack"));
        ReadVec2(t, "position", r.inGameTrack);
        f.Adopt(t);
    }
    // The length is also the width of the lane, so zero and negative values are refused. Writing
    // the test as a negated "above 0" would turn down a NaN too, which "<= 0" would let through.
    if (f.Required("raceLength", r.raceLength) && !(r.raceLength > 0)) f.Fail("raceLength", "must be above 0");
    if (const nlohmann::json* finish = f.Child("finish")) {
        JsonFields p(*finish, root.File(), f.PathOf("finish"));
        ReadBox(p, "panel", r.finishPanel, false);
        ReadBox(p, "message", r.finishMessage, false);
        ReadBox(p, "prize", r.finishPrize, false);
        ReadBox(p, "placeIcon", r.placeIcon, false);
        ReadBox(p, "claim", r.finishClaim, true);
        ReadBox(p, "continue", r.finishContinue, true);
        // The size is compared only when the list was read, so a missing list doesn't get a
        // second, misleading message. BuildRace indexes the texts by place and relies on this
        // count.
        if (p.Required("placeIconTexts", r.placeIconTexts) && r.placeIconTexts.size() != kPlaceCount)
            p.Fail("placeIconTexts", "must name exactly " + std::to_string(kPlaceCount) + " places");
        f.Adopt(p);
    }
    ReadCurve(f, "Opponent1", r.opponent1);
    ReadCurve(f, "Opponent2", r.opponent2);
    ReadCurve(f, "Opponent3", r.opponent3);
    // The order is checked only when everything before it was read without error, so no curve that
    // failed to load is evaluated.
    if (f.Ok()) CheckOpponentOrder(f, r.opponent1, r.opponent2, r.opponent3);
    root.Adopt(f);
    return root.Ok();
}

// ---- Building blocks ---------------------------------------------------------------------------

GameObject* MakeRect(Scene& scene, const std::string& name, Transform* parent, Vec2 position, Vec2 size) {
    // Position and size are in the parent's units, and the object is made as a RectTransform so
    // that RectOf can find one on it.
    GameObject* object = scene.CreateTemplate<RectTransform>(name, parent);
    RectTransform* rect = RectOf(object);
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    return object;
}

Text* MakeLabel(Scene& scene, const std::string& name, Transform* parent, const Box& box, bool bold, Color color) {
    return AddText(MakeRect(scene, name, parent, box.position, box.size), box.text, box.fontSize, bold, color);
}

Text* MakeTitle(Scene& scene, const std::string& name, Transform* parent, const Box& box, Color ribbon, Color color) {
    // The shared helper has its own Box type with a leading pair of numbers. The boxes of this
    // file carry no such pair, so the centre, 0.5 and 0.5, is filled in here.
    return UiBuild::AddTitle(scene, name, parent, UiBuild::Box{{0.5f, 0.5f}, box.position, box.size, box.text, box.fontSize}, ribbon,
                             color);
}

// type_identity_t keeps `action` out of template deduction, so T comes from `panel` alone and a
// lambda can convert to the function pointer. Without it the calls below would not compile. The
// lambdas must capture nothing, as only such a lambda converts.
template <class T>
Button* MakeButton(Scene& scene, const std::string& name, Transform* parent, const Box& box, Color color, T* panel,
                   std::type_identity_t<void (*)(T&)> action) {
    GameObject* object = MakeRect(scene, name, parent, box.position, box.size);
    AddImage(object, color, true);
    AddText(MakeStretched(scene, name + ".label", &object->GetTransform()), box.text, box.fontSize, true);
    // The name does more than label the object: KeyActions.cpp spells out names such as
    // "DailyReward.claim" and "RacePanel.later", so renaming a button here means changing its
    // table too.
    return AddPanelControl(object, name, panel, action);
}

// ---- Daily reward --------------------------------------------------------------------------------

void BuildDaily(BuildContext& b, const DailyLayout& d) {
    // Needs a layout that ReadDaily accepted. The DailyReward component sits on the outer root,
    // while `target` is a child of it, so hiding the target leaves the component's own object
    // active.
    Scene& scene = b.scene;
    GameObject* root = MakeStretched(scene, "DailyReward", b.canvas);
    DailyReward* panel = root->AddComponent<DailyReward>();

    // The panel's visible root: a dim layer that keeps taps from reaching the game, and the frame.
    GameObject* target = MakeStretched(scene, "DailyReward.panel", &root->GetTransform());
    AddImage(target, b.palette.dim, true);
    UiBuild::GuardPresses(target);
    panel->target = &target->GetTransform();
    GameObject* frame = MakeRect(scene, "DailyReward.frame", &target->GetTransform(), d.panel.position, d.panel.size);
    AddImage(frame, b.palette.panel);
    MakeTitle(scene, "DailyReward.title", &frame->GetTransform(), d.title, b.palette.ribbon, b.palette.label);

    for (int i = 0; i < kCellCount; ++i) {
        const bool last = i == kCellCount - 1;
        // The size is used for more than the cell: the label sits 40 below the top edge, so a cell
        // 100 high puts it at y = 10, and the texts take the cell's width.
        const Vec2 size = last ? d.lastCellSize : d.cellSize;
        GameObject* cell =
            MakeRect(scene, "Day " + std::to_string(i + 1), &frame->GetTransform(), d.cells[static_cast<std::size_t>(i)], size);
        Day* day = cell->AddComponent<Day>();
        Transform* at = &cell->GetTransform();

        // Made first so that the other views lie over it. It is 24 larger in each direction, so a
        // 100 by 100 cell gets a 124 by 124 backing that shows as a border 12 wide on every side.
        GameObject* selected = MakeRect(scene, "Selected", at, {0, 0}, size + Vec2{24, 24});
        AddImage(selected, b.palette.daySelected);
        // Selected, Disabled and Claimed start hidden, while Active and Reward start shown. That
        // is a cell's look until Day changes it.
        selected->SetActive(false);
        GameObject* active = MakeStretched(scene, "Active", at);
        AddImage(active, b.palette.dayActive);
        GameObject* disabled = MakeStretched(scene, "Disabled", at);
        AddImage(disabled, b.palette.dayDisabled);
        disabled->SetActive(false);
        // Dark letters on the light cells.
        AddText(MakeRect(scene, "Label", at, {0, size.y * 0.5f - 40}, {size.x, 70}), "Day " + std::to_string(i + 1), 40, true)->color =
            b.palette.ink;
        GameObject* reward = MakeStretched(scene, "Reward", at);
        // The last cell shows its text from the asset, and the others start with "+0". The text
        // hangs under the Reward view, so it hides along with it.
        Text* rewardText = AddText(MakeRect(scene, "RewardText", &reward->GetTransform(), {0, -30}, {size.x, 110}),
                                   last ? d.lastCellText : "+0", d.rewardFontSize, true);
        rewardText->color = b.palette.ink;
        // Built after the reward so that it covers the reward when shown.
        GameObject* claimed = MakeStretched(scene, "Claimed", at);
        AddImage(claimed, b.palette.dayClaimed);
        AddText(MakeStretched(scene, "ClaimedText", &claimed->GetTransform()), "Claimed", 44, true);
        claimed->SetActive(false);

        // Day gets each view by pointer, so a view added to the cell has no effect on the day's
        // state until it is also handed over here.
        day->ActiveView = RectOf(active);
        day->DisabledView = &disabled->GetTransform();
        day->RewardView = &reward->GetTransform();
        day->ClaimedView = &claimed->GetTransform();
        day->SelectedView = &selected->GetTransform();
        day->RewardText = rewardText;
    }
    // The panel keeps this button, unlike the two of the special prize, which are only wired to
    // their actions.
    panel->claimButton = MakeButton(scene, "DailyReward.claim", &frame->GetTransform(), d.claim, b.palette.buy, panel,
                                    [](DailyReward& p) { p.OnClaimClicked(); });

    // Outside the panel's root, so it stays up when the panel hides after the seventh claim.
    GameObject* prize = MakeStretched(scene, "DailyReward.specialPrize", &root->GetTransform());
    AddImage(prize, b.palette.dim, true);
    UiBuild::GuardPresses(prize);
    // The panel gets the whole dim layer, not just the frame, so hiding the view also lifts the
    // layer that guards presses.
    panel->specialPrizeView = &prize->GetTransform();
    GameObject* prizeFrame =
        MakeRect(scene, "DailyReward.specialPrize.frame", &prize->GetTransform(), d.prizePanel.position, d.prizePanel.size);
    AddImage(prizeFrame, b.palette.panel);
    MakeLabel(scene, "DailyReward.specialPrize.message", &prizeFrame->GetTransform(), d.prizeMessage, true, b.palette.ink);
    MakeButton(scene, "DailyReward.takeSpecialPrize", &prizeFrame->GetTransform(), d.prizeTake, b.palette.buy, panel,
               [](DailyReward& p) { p.TakeSpecialPrize(); });
    MakeButton(scene, "DailyReward.hideSpecialPrize", &prizeFrame->GetTransform(), d.prizeHide, b.palette.quiet, panel,
               [](DailyReward& p) { p.HideSpecialPrize(); });
}

// ---- Race ----------------------------------------------------------------------------------------

void BuildRace(BuildContext& b, const RaceLayout& r) {
    // Needs a layout that ReadRace accepted. The offer, the finish panel, the track and the
    // progress box are children of the root and not of `target`, so each can be shown while the
    // main panel is hidden.
    Scene& scene = b.scene;
    GameObject* root = MakeStretched(scene, "RacePanel", b.canvas);
    RacePanel* panel = root->AddComponent<RacePanel>();
    // These are the curves CheckOpponentOrder has passed. Setting others here would skip the check
    // that the ranking depends on.
    panel->Opponent1 = r.opponent1;
    panel->Opponent2 = r.opponent2;
    panel->Opponent3 = r.opponent3;

    GameObject* target = MakeStretched(scene, "RacePanel.panel", &root->GetTransform());
    AddImage(target, b.palette.dim, true);
    UiBuild::GuardPresses(target);
    panel->target = &target->GetTransform();
    GameObject* frame = MakeRect(scene, "RacePanel.frame", &target->GetTransform(), r.panel.position, r.panel.size);
    AddImage(frame, b.palette.panel);
    MakeTitle(scene, "RacePanel.title", &frame->GetTransform(), r.title, b.palette.ribbon, b.palette.label);
    // This label keeps its text from the asset and no pointer to it is stored. The countdown that
    // changes is the separate label made next.
    MakeLabel(scene, "RacePanel.timeLeft", &frame->GetTransform(), r.timeLeft, false, b.palette.ink);
    panel->CountDownText = MakeLabel(scene, "RacePanel.countDown", &frame->GetTransform(), r.countDown, true, b.palette.ink);
    panel->TargetText = MakeLabel(scene, "RacePanel.target", &frame->GetTransform(), r.target, true, b.palette.ink);
    panel->PrizesText = MakeLabel(scene, "RacePanel.prizes", &frame->GetTransform(), r.prizes, false, b.palette.ink);
    MakeButton(scene, "RacePanel.start", &frame->GetTransform(), r.start, b.palette.buy, panel, [](RacePanel& p) { p.OnStartClick(); });
    panel->LaterButton = MakeButton(scene, "RacePanel.later", &frame->GetTransform(), r.later, b.palette.quiet, panel,
                                    [](RacePanel& p) { p.OnLaterClick(); });
    panel->PlaceNames = r.placeIconTexts;

    // The way back to an offer put off: a HUD control beside the boost offers, outside the panel.
    Button* offer =
        MakeButton(scene, "RacePanel.offer", &root->GetTransform(), r.offer, b.palette.buy, panel, [](RacePanel& p) { p.OnOfferClick(); });
    // Hidden through its owner object, so the label inside the button goes with it. The panel
    // holds the pointer it needs to bring the offer up.
    offer->Owner().SetActive(false);
    panel->OfferButton = offer;

    // The finish panel, outside the panel's root: it stays while the panel is hidden.
    GameObject* finish = MakeStretched(scene, "RacePanel.finish", &root->GetTransform());
    AddImage(finish, b.palette.dim, true);
    UiBuild::GuardPresses(finish);
    finish->SetActive(false);
    panel->FinishPanel = RectOf(finish);
    GameObject* finishFrame =
        MakeRect(scene, "RacePanel.finish.frame", &finish->GetTransform(), r.finishPanel.position, r.finishPanel.size);
    AddImage(finishFrame, b.palette.panel);
    // The title's text object doubles as the result message, so the ribbon stays in place whatever
    // text is set on it.
    panel->FinalPanelText =
        MakeTitle(scene, "RacePanel.finish.message", &finishFrame->GetTransform(), r.finishMessage, b.palette.ribbon, b.palette.label);
    panel->RacePrizeText = MakeLabel(scene, "RacePanel.finish.prize", &finishFrame->GetTransform(), r.finishPrize, true, b.palette.ink);
    // All the icons share one position and start hidden, so two shown together would cover each
    // other. They are added in order of place: index 0 is first place and index 3 is fourth.
    for (int i = 0; i < kPlaceCount; ++i) {
        GameObject* icon = MakeRect(scene, "RacePanel.finish.place " + std::to_string(i + 1), &finishFrame->GetTransform(),
                                    r.placeIcon.position, r.placeIcon.size);
        AddImage(icon, b.palette.racer);
        AddText(MakeStretched(scene, "Text", &icon->GetTransform()), r.placeIconTexts[static_cast<std::size_t>(i)], 40, true);
        icon->SetActive(false);
        panel->FinishPlaceIcons.emplace_back(RectOf(icon));
    }
    Button* claim = MakeButton(scene, "RacePanel.claim", &finishFrame->GetTransform(), r.finishClaim, b.palette.buy, panel,
                               [](RacePanel& p) { p.OnClaimClicked(); });
    // Claim and continue both start hidden. The key table tells the two states of the finish panel
    // apart by which of these buttons is active, so neither may be left on from the start.
    claim->Owner().SetActive(false);
    panel->ClaimButton = claim;
    Button* cont = MakeButton(scene, "RacePanel.continue", &finishFrame->GetTransform(), r.finishContinue, b.palette.quiet, panel,
                              [](RacePanel& p) { p.OnContinueClicked(); });
    cont->Owner().SetActive(false);
    panel->ContinueButton = cont;

    // The track widget: drawn over the panel and the finish panel; it never takes a tap, so it can sit
    // over the game while a race runs.
    GameObject* track = MakeRect(scene, "RaceTrack", &root->GetTransform(), r.panel.position + r.track.position, r.track.size);
    // The asset gives the track's position relative to the panel's frame, but the widget is a
    // child of the root, hence the sum above. A panel at (0, 100) and a track at (0, -50) put it
    // at (0, 50).
    AddImage(track, b.palette.raceTrack);
    Race* race = track->AddComponent<Race>();
    race->raceLength = r.raceLength;
    // The lane is exactly as wide as the race is long, so a distance in race units is also a
    // distance on the lane. Changing one without the other would let the markers stop short of the
    // end or run past it.
    GameObject* lane = MakeRect(scene, "Lane", &track->GetTransform(), {0, -20}, {r.raceLength, r.markerSize.y});
    AddImage(lane, b.palette.raceLane);  // the road the racers run along
    for (int i = 0; i < kPlaceCount; ++i) {
        GameObject* marker = MakeRect(scene, "Place " + std::to_string(i + 1), &lane->GetTransform(), {0, 0}, r.markerSize);
        // Anchored to the middle of the lane's left edge, so x counts from the start line and not
        // from the centre. With a length of 600, x = 0 is the left end and x = 600 the right end.
        RectOf(marker)->SetAnchors({0, 0.5f}, {0, 0.5f});
        AddImage(marker, b.palette.racer);
        AddText(MakeStretched(scene, "Text", &marker->GetTransform()), std::to_string(i + 1), 32, true);
        // Kept in order of place, so index 0 is the marker that reads "1".
        race->places.emplace_back(RectOf(marker));
    }
    // A child of the lane with the same left anchor as the markers, so the same x lines it up with
    // one of them, while `youHeight` lifts it clear of their row.
    GameObject* you = MakeRect(scene, "You", &lane->GetTransform(), {0, r.youHeight}, r.youSize);
    RectOf(you)->SetAnchors({0, 0.5f}, {0, 0.5f});
    AddImage(you, b.palette.you);
    AddText(MakeStretched(scene, "Text", &you->GetTransform()), "You", 28, true);
    race->youPlace = RectOf(you);
    panel->race = race;

    // An empty rectangle of no size that draws nothing. Only its transform is passed on, as the
    // spot for the track during play.
    GameObject* inGame = MakeRect(scene, "RacePanel.inGamePosition", &root->GetTransform(), r.inGameTrack, {0, 0});
    panel->InGameRacePosition = &inGame->GetTransform();
    GameObject* progress = MakeRect(scene, "RacePanel.progress", &root->GetTransform(), r.progress.position, r.progress.size);
    AddImage(progress, b.palette.panel);
    // "0.0$" is a starting text. Of the progress box's text settings only the font size is used,
    // as ReadRace doesn't ask for its text.
    panel->PlayerProgressText =
        AddText(MakeStretched(scene, "Text", &progress->GetTransform()), "0.0$", r.progress.fontSize, true, b.palette.ink);
    panel->PlayerProgressUI = RectOf(progress);
}

}  // namespace

// Both sections are read and checked before anything is built, so a mistake in the race data
// doesn't leave a daily reward panel behind in the scene. Failures are reported through `b`.
void ContentParts::BuildLive(BuildContext& b) {
    const nlohmann::json* json = b.Asset("Live");
    if (!json) return;
    // Both panels are made as children of the canvas, so the HUD has to be built before this runs.
    if (!b.canvas) {
        b.Fail("live content: the HUD canvas is missing");
        return;
    }
    JsonFields f(*json, Context::Current()->resources().PathOf("Live"));
    DailyLayout daily;
    RaceLayout race;
    // The two results can be dropped because each reader passes its errors up to `f`, and the
    // single check below covers both.
    ReadDaily(f, daily);
    ReadRace(f, race);
    if (!f.Ok()) {
        b.Fail(f.Error());
        return;
    }
    // The daily reward goes first, so the race panel lies over it. The key table in KeyActions.cpp
    // lists the race rows above the daily ones for the same reason, and the two orders must stay
    // in step.
    BuildDaily(b, daily);
    BuildRace(b, race);
}
