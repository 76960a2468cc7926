// tests/engine/ui/UiSystemTests.cpp
// Pointer hit order and the dispatch of presses to event triggers and buttons, tick by tick.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/ui/UiTestScene.h"

namespace {

using uitest::kFullScreen;
using uitest::Layout;

// Used for both anchors and the pivot, it centres a rect in its parent, and the size delta is then
// the size itself: 400 by 400 on the 1080 by 1920 canvas covers x 340..740 and y 760..1160.
constexpr Vec2 kMid{0.5f, 0.5f};

struct UiPointer : uitest::UiScene {
    // The handlers below append to this as they run. Comparing it whole checks the order of the
    // calls and also that no other handler ran.
    std::vector<std::string> journal;
    // The base class is built first, so its ContextScope is already in force when Current() is
    // asked.
    UiSystem& ui = UiService::Current();

    Image* AddImage(const std::string& name, Transform& parent, const Layout& layout) {
        RectTransform* rect = MakeRect(name, parent, layout);
        return rect->Owner().AddComponent<Image>();
    }
    Image* AddImage(const std::string& name, Canvas* canvas, const Layout& layout) {
        return AddImage(name, canvas->GetTransform(), layout);
    }
    // The label is captured by value because the entries outlive this call. Triggers write
    // ".click" where buttons write ".clicked", so the journal tells which kind of handler
    // answered.
    EventTrigger* AddTrigger(GameObject& o, const std::string& label) {
        auto* trigger = o.AddComponent<EventTrigger>();
        trigger->AddEntry(PointerEventType::PointerDown, [this, label] { journal.push_back(label + ".down"); });
        trigger->AddEntry(PointerEventType::PointerUp, [this, label] { journal.push_back(label + ".up"); });
        trigger->AddEntry(PointerEventType::PointerClick, [this, label] { journal.push_back(label + ".click"); });
        return trigger;
    }
    Button* AddButton(GameObject& o, const std::string& label) {
        auto* button = o.AddComponent<Button>();
        button->onClick.Add(EventKey::Tagged(this, 0), [this, label] { journal.push_back(label + ".clicked"); });
        return button;
    }
    // Both events are queued first and a single tick dispatches them, so the handlers have run by
    // the time this returns.
    void Tap(Vec2 down, Vec2 up) {
        ui.PointerDown(down);
        ui.PointerUp(up);
        ctx.Tick(0.016);
    }
    // Turns a null hit into a string, so the tables can expect "(none)" like any other name.
    std::string NameAt(Vec2 p) {
        GameObject* o = ui.ObjectAt(p);
        return o ? o->name : "(none)";
    }
};

// ----- hit order -----

struct HitCase {
    // In screen pixels with y going up from the bottom edge.
    Vec2 point;
    const char* expected;
    const char* why;
};

// Builds one crowded scene and asks for the object under chosen points. No press is queued and no
// tick runs, so the hit order has to be right straight after building.
TEST_F(UiPointer, PressesHitTheGraphicDrawnLastUnderThePoint) {
    // Made first, so later in hierarchy order loses to it only through its sort order.
    Canvas* high = MakeCanvas("High", 5);
    AddImage("popup", high, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 300}});  // y 0..300

    Canvas* main = MakeCanvas("Main", 0);
    AddImage("back", main, kFullScreen);
    Image* panel = AddImage("panel", main, {kMid, kMid, kMid, {0, 0}, {400, 400}});  // x 340..740, y 760..1160
    // Stretched over the whole panel, and drawn after it, so it would take the panel's presses if
    // it were a raycast target.
    Text* label = MakeRect("label", panel->GetTransform(), kFullScreen)->Owner().AddComponent<Text>();
    AddImage("icon", panel->GetTransform(), {{0, 0}, {0.5f, 1}, kMid, {0, 0}, {0, 0}});  // x 340..540
    AddImage("later", main, {kMid, kMid, kMid, {200, 0}, {200, 200}});                   // x 640..840, y 860..1060
    // Covers x 0..200 and y 1720..1920, and the disabled one after it x 880..1080 at the same
    // height. The points (100, 1800) and (1000, 1800) lie inside them and must fall through to
    // "back".
    AddImage("hidden", main, {{0, 1}, {0, 1}, {0, 1}, {0, 0}, {200, 200}})->Owner().SetActive(false);
    AddImage("disabled", main, {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {200, 200}})->SetEnabled(false);
    RectTransform* ghosts = MakeRect("ghosts", main, kFullScreen);
    // The flag is set on the group, not on the image below it, so the test shows that it reaches
    // down the hierarchy.
    ghosts->Owner().AddComponent<CanvasGroup>()->blocksRaycasts = false;
    AddImage("ghost", *ghosts, {{0, 0}, {0, 0}, {0, 0}, {0, 900}, {200, 200}});  // x 0..200, y 900..1100
    // Its 200 pixels of height lie within the popup's 300: y 100 is under both, while y 250 is
    // above this strip and still under the popup.
    AddImage("bottomMain", main, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 200}});

    // The points along y 960 separate the overlapping graphics: 400 is in icon and panel, 600 is
    // right of icon (ends at 540) and left of later (starts at 640), and 700 is in both panel and
    // later.
    const HitCase cases[] = {
        {{540, 1500}, "back", "only the background there"},
        {{400, 960}, "icon", "a child is drawn after its parent"},
        {{600, 960}, "panel", "a text that is not a raycast target does not block"},
        {{700, 960}, "later", "a later sibling is drawn on top"},
        {{100, 1800}, "back", "inactive objects are skipped"},
        {{1000, 1800}, "back", "disabled graphics are skipped"},
        {{100, 1000}, "back", "a canvas group that does not block raycasts lets presses through"},
        {{540, 100}, "popup", "a higher canvas sort order wins over later hierarchy order"},
        {{540, 250}, "popup", "also where only the higher canvas has something"},
        {{-10, -10}, "(none)", "off the screen"},
    };
    for (const HitCase& c : cases) EXPECT_EQ(NameAt(c.point), c.expected) << c.why;

    // The same point that gave "panel" in the table, so the flag alone makes the difference.
    label->raycastTarget = true;
    EXPECT_EQ(NameAt({600, 960}), "label") << "a text that is a raycast target blocks";
    // With the popup's canvas off, (540, 100) is left to "back" and "bottomMain", and the later
    // sibling wins.
    high->SetEnabled(false);
    EXPECT_EQ(NameAt({540, 100}), "bottomMain") << "a disabled canvas takes nothing";
}

TEST_F(UiPointer, BesideAColumnCanvasOnlyTheCoversTakeThePressesLevelWithThem) {
    // A portrait layout in wider and taller windows: where the canvas stands as a column, the tap area
    // and a popup's dim are drawn out to the screen's sides and are hit there; nothing else reaches out.
    enum class Over { Nothing, Popup, Bar };
    struct Case {
        int width, height;
        Vec2 point;
        Over over;
        const char* expected;
        const char* why;
    };
    // At 1920x1080 the column is 1080 * 0.5625 = 607.5 pixels wide and covers x 656.25..1263.75,
    // so x 5 and x 1915 lie beside it and x 960 is its middle. 1080x2400 has a ratio of 0.45,
    // narrower than the limit, so there the canvas covers the whole screen.
    const Case cases[] = {
        {1920, 1080, {5, 540}, Over::Nothing, "tap", "the far left of a landscape window"},
        {1920, 1080, {1915, 540}, Over::Nothing, "tap", "the far right"},
        {1920, 1080, {960, 540}, Over::Nothing, "button", "a button in the column is still on top"},
        {1920, 1080, {960, 30}, Over::Nothing, "strip", "a strip across the column's foot"},
        {1920, 1080, {5, 30}, Over::Nothing, "tap", "beside that strip: it is no cover"},
        {1920, 1080, {5, 540}, Over::Popup, "dim", "a popup's dim over the tap area, out to the sides too"},
        {1920, 1080, {960, 540}, Over::Bar, "bar", "a bar of the whole canvas's size, filled in part"},
        {1920, 1080, {5, 540}, Over::Bar, "tap", "beside it: it is drawn in the column only"},
        {1920, 1080, {-5, 540}, Over::Nothing, "(none)", "off the screen"},
        {1080, 1920, {5, 960}, Over::Nothing, "tap", "a portrait screen is the canvas itself"},
        {1080, 1920, {-5, 960}, Over::Nothing, "(none)", "off the screen"},
        {1080, 2400, {5, 1200}, Over::Nothing, "tap", "a taller phone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + ": " + c.why);
        Canvas* canvas = MakeCanvas("Canvas", 0, c.width, c.height);
        // The limit is width over height: 1080 / 1920 = 0.5625.
        canvas->SetWidestAspect(1080.f / 1920.f);
        AddButton(AddImage("tap", canvas, kFullScreen)->Owner(), "tap");
        AddButton(AddImage("button", canvas, {kMid, kMid, kMid, {0, 0}, {200, 200}})->Owner(), "button");
        AddImage("strip", canvas, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 120}});
        Image* bar = AddImage("bar", canvas, kFullScreen);
        // Its rect is as large as the tap area's, but it is filled by half. That is what sets it
        // apart from a cover, and the cases expect it to be hit inside the column and not beside
        // it.
        bar->fillMethod = ImageFill::Horizontal;
        bar->SetFillAmount(0.5f);
        // Bar and popup come after the button and the strip and would take their presses, so each
        // is active only in the cases that ask for it.
        bar->Owner().SetActive(c.over == Over::Bar);
        RectTransform* popup = MakeRect("popup", canvas->GetTransform(), kFullScreen);
        // The dim hangs under a canvas of its own nested in the column, so reaching the screen's
        // sides has to work from there too.
        popup->Owner().AddComponent<Canvas>()->sortOrder = 5;
        AddImage("dim", *popup, kFullScreen);
        popup->Owner().SetActive(c.over == Over::Popup);
        EXPECT_EQ(NameAt(c.point), c.expected);
        // The next case builds a new canvas, and graphics left over from this one could be hit in
        // its place. The tick lets the destruction go through first.
        scene.Destroy(&canvas->Owner());
        ctx.Tick(0.016);
    }
}

// Goes through the whole press and release, where the test above asks only what lies under a
// point. The column covers x 656.25..1263.75, so the first tap is wholly outside it.
TEST_F(UiPointer, ATapBesideAColumnCanvasClicksTheTapAreaAsATapInsideDoes) {
    Canvas* canvas = MakeCanvas("Canvas", 0, 1920, 1080);
    canvas->SetWidestAspect(1080.f / 1920.f);
    AddButton(AddImage("tap", canvas, kFullScreen)->Owner(), "tap");
    AddButton(AddImage("button", canvas, {kMid, kMid, kMid, {0, 0}, {200, 200}})->Owner(), "button");
    Tap({5, 540}, {8, 560});
    // Pressed on the button and released on the tap area: neither saw both halves of the tap, so
    // neither clicks and the journal keeps its single entry.
    Tap({960, 540}, {5, 540});  // from the button out beside the column: not over the button any more
    EXPECT_EQ(journal, (std::vector<std::string>{"tap.clicked"}));
}

TEST_F(UiPointer, GraphicsOutsideEveryCanvasAreNeverHit) {
    GameObject* loose = scene.CreateObject<RectTransform>("loose");
    // The scene holds no canvas at all, so this image has none above it to be drawn or hit
    // through.
    loose->AddComponent<Image>();
    EXPECT_EQ(ui.ObjectAt({0, 0}), nullptr);
}

// ----- dispatch -----

TEST_F(UiPointer, EventTriggerEntriesRunOnDownUpAndClick) {
    Canvas* canvas = MakeCanvas();
    Image* pad = AddImage("pad", canvas, {kMid, kMid, kMid, {0, 0}, {200, 200}});
    AddTrigger(pad->Owner(), "pad");

    // The pad covers x 440..640 and y 860..1060. The release is at another point than the press
    // but still inside, which is enough for a click.
    Tap({540, 960}, {560, 980});
    EXPECT_EQ(journal, (std::vector<std::string>{"pad.down", "pad.up", "pad.click"}));

    journal.clear();
    // The up goes to the object that took the press, although (100, 100) is far outside it; the
    // click alone depends on where the release lands.
    Tap({540, 960}, {100, 100});
    EXPECT_EQ(journal, (std::vector<std::string>{"pad.down", "pad.up"})) << "released elsewhere: no click";
}

TEST_F(UiPointer, PressesBubbleToTheFirstObjectAboveThatTakesThem) {
    Canvas* canvas = MakeCanvas();
    Image* buy = AddImage("buy", canvas, {kMid, kMid, kMid, {0, 0}, {400, 200}});  // x 340..740, y 860..1060
    AddButton(buy->Owner(), "buy");
    AddImage("icon", buy->GetTransform(), {{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {100, 0}});  // x 340..440
    // Sits in the button's top right corner, x 690..740 and y 1010..1060, so the tap at (720,
    // 1040) is over both info and its parent button.
    Image* info = AddImage("info", buy->GetTransform(), {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50}});
    AddTrigger(info->Owner(), "info");

    Tap({380, 960}, {380, 960});
    EXPECT_EQ(journal, (std::vector<std::string>{"buy.clicked"})) << "the icon has no handler, its parent button does";

    journal.clear();
    Tap({720, 1040}, {720, 1040});
    EXPECT_EQ(journal, (std::vector<std::string>{"info.down", "info.up", "info.click"}))
        << "the nearest handler takes the press; it goes no further";
}

TEST_F(UiPointer, AGraphicWithNoHandlerAboveSwallowsThePress) {
    Canvas* canvas = MakeCanvas();
    Image* button = AddImage("button", canvas, {kMid, kMid, kMid, {0, 0}, {400, 200}});
    AddButton(button->Owner(), "button");
    // A later sibling of the button, so it is hit first. The search for a handler goes up from the
    // cover to the canvas and never sideways to the button beneath it.
    AddImage("cover", canvas, kFullScreen);
    Tap({540, 960}, {540, 960});
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(ui.HandlerAt({540, 960}), nullptr);
}

// One pointer path over a freshly built button and whether it should click. The path needs at
// least two points, since the first is the press and the last the release.
struct ClickCase {
    const char* name;
    std::vector<Vec2> path;  // down at the first point, moves through the middle, up at the last
    bool interactable;
    bool groupInteractable;
    bool clicks;
};

TEST_F(UiPointer, AButtonClicksOnDownAndUpOverItWhileInteractable) {
    const Vec2 onButton{540, 960}, onBadge{670, 1040}, away{100, 100};
    const ClickCase cases[] = {
        {"down and up over it", {onButton, onButton}, true, true, true},
        {"released away from it", {onButton, away}, true, true, false},
        {"released over a child sticking out of it", {onButton, onBadge}, true, true, true},
        {"dragged away and back", {onButton, away, onButton}, true, true, true},
        {"pressed elsewhere, released over it", {away, onButton}, true, true, false},
        {"not interactable", {onButton, onButton}, false, true, false},
        {"in a group that is not interactable", {onButton, onButton}, true, false, false},
    };
    for (const ClickCase& c : cases) {
        Canvas* canvas = MakeCanvas();
        RectTransform* group = MakeRect("group", canvas, kFullScreen);
        // The button is made below this group, so the flag has to reach it from an ancestor.
        group->Owner().AddComponent<CanvasGroup>()->interactable = c.groupInteractable;
        Image* image = AddImage("button", *group, {kMid, kMid, kMid, {0, 0}, {200, 100}});  // x 440..640, y 910..1010
        Button* button = AddButton(image->Owner(), "button");
        button->interactable = c.interactable;
        MakeRect("badge", image->GetTransform(), {{1, 1}, {1, 1}, {0, 0}, {0, 0}, {60, 60}});  // x 640..700, y 1010..1070

        // The journal is shared by the cases; a click left in it would make the next one look
        // clicked.
        journal.clear();
        ui.PointerDown(c.path.front());
        // Stops before the last point. A path of two sends no move, and one of three sends just
        // the middle point.
        for (std::size_t i = 1; i + 1 < c.path.size(); ++i) ui.PointerMove(c.path[i]);
        ui.PointerUp(c.path.back());
        ctx.Tick(0.016);
        EXPECT_EQ(!journal.empty(), c.clicks) << c.name;
        // Removed at once, as no tick follows before the next case lays its own canvas over the
        // same place.
        scene.DestroyImmediate(&canvas->Owner());
    }
}

TEST_F(UiPointer, EventsAreDispatchedOnlyDuringTheNextTickInTheOrderQueued) {
    Canvas* canvas = MakeCanvas();
    Image* a = AddImage("a", canvas, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100}});
    // In the top right corner, x 980..1080 and y 1820..1920, so that the press at (1050, 1890)
    // queued by a's handler lands on it.
    Image* b = AddImage("b", canvas, {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 100}});
    AddTrigger(a->Owner(), "a");
    AddTrigger(b->Owner(), "b");
    // A handler that queues a press: it belongs to the tick after the one that runs the handler.
    a->Owner().GetComponent<EventTrigger>()->AddEntry(PointerEventType::PointerClick, [this] {
        ui.PointerDown({1050, 1890});
        ui.PointerUp({1050, 1890});
    });

    ui.PointerDown({50, 50});
    ui.PointerMove({60, 60});
    ui.PointerUp({60, 60});
    EXPECT_TRUE(journal.empty()) << "nothing happens before the tick";
    // Down, move and up count as one event each, and none has been dispatched yet.
    EXPECT_EQ(ui.QueuedEvents(), 3);

    ctx.Tick(0.016);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.down", "a.up", "a.click"}));
    // The two events queued by the click handler wait here. Dispatching them in the same tick
    // would let a handler that queues presses keep that tick going.
    EXPECT_EQ(ui.QueuedEvents(), 2);

    ctx.Tick(0.016);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.down", "a.up", "a.click", "b.down", "b.up", "b.click"}));
    // The click on b queues nothing, so the queue runs dry.
    EXPECT_EQ(ui.QueuedEvents(), 0);
}

TEST_F(UiPointer, ThePointerIsWrittenToTheInputAsEventsAreDispatched) {
    // The canvas carries no graphic, so these presses hit nothing; the pointer must reach Input
    // all the same.
    MakeCanvas();
    ui.PointerDown({10, 20});
    ui.PointerMove({30, 40});
    ctx.Tick(0.016);
    // Both events ran in one tick, so the position left is that of the later one, the move; z
    // stays 0.
    EXPECT_EQ(Input::mousePosition(), (Vec3{30, 40, 0}));
    EXPECT_TRUE(Input::GetMouseButton());

    ui.PointerUp({50, 60});
    EXPECT_TRUE(Input::GetMouseButton()) << "not before the tick";
    ctx.Tick(0.016);
    EXPECT_EQ(Input::mousePosition(), (Vec3{50, 60, 0}));
    EXPECT_FALSE(Input::GetMouseButton());
}

// Tries two ways for a pressed object to drop out between press and release: it is deactivated,
// then another one is destroyed.
TEST_F(UiPointer, AHandlerThatGoesAwayBeforeTheReleaseGetsNothingMore) {
    Canvas* canvas = MakeCanvas();
    Image* pad = AddImage("pad", canvas, {kMid, kMid, kMid, {0, 0}, {200, 200}});
    AddTrigger(pad->Owner(), "pad");
    Image* other = AddImage("other", canvas, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100}});
    AddTrigger(other->Owner(), "other");

    ui.PointerDown({540, 960});
    ctx.Tick(0.016);
    // The press is remembered across ticks, which is why the release has to check that the object
    // can still take it.
    EXPECT_EQ(ui.PressedObject(), &pad->Owner());
    pad->Owner().SetActive(false);
    ui.PointerUp({540, 960});
    ctx.Tick(0.016);
    EXPECT_EQ(journal, (std::vector<std::string>{"pad.down"})) << "deactivated: no up, no click";

    journal.clear();
    ui.PointerDown({50, 50});
    ctx.Tick(0.016);
    // The object is gone a tick before the release comes. The release must not reach it through
    // the remembered press, and PressedObject must come out null.
    scene.Destroy(&other->Owner());
    ctx.Tick(0.016);
    ui.PointerUp({50, 50});
    ctx.Tick(0.016);
    EXPECT_EQ(journal, (std::vector<std::string>{"other.down"}));
    EXPECT_EQ(ui.PressedObject(), nullptr);
}

// No tick runs in this test, so the clicks must come from within the PressNamed calls themselves
// and not through the event queue.
TEST_F(UiPointer, PressNamedPressesAControlAtOnce) {
    Canvas* canvas = MakeCanvas();
    Image* buy = AddImage("Buy", canvas, {kMid, kMid, kMid, {0, 0}, {200, 100}});
    AddButton(buy->Owner(), "buy");
    AddImage("BuyIcon", buy->GetTransform(), kFullScreen);
    // Has neither a handler of its own nor one above it, which makes it the case of a name that is
    // found but cannot be pressed.
    AddImage("Plain", canvas, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10}});

    EXPECT_TRUE(ui.PressNamed("Buy"));
    EXPECT_TRUE(ui.PressNamed("BuyIcon")) << "bubbles like a real press";
    EXPECT_EQ(journal, (std::vector<std::string>{"buy.clicked", "buy.clicked"}));

    EXPECT_FALSE(ui.PressNamed("Missing"));
    EXPECT_TRUE(logged.Contains("no active object named 'Missing'"));
    EXPECT_FALSE(ui.PressNamed("Plain"));
    EXPECT_TRUE(logged.Contains("nothing on or above 'Plain'"));
    buy->Owner().GetComponent<Button>()->interactable = false;
    journal.clear();
    // True means that a control took the press, not that it clicked, so a caller cannot read a
    // click out of the result.
    EXPECT_TRUE(ui.PressNamed("Buy"));
    EXPECT_TRUE(journal.empty()) << "a control that is not interactable takes the press but does not click";
}

}  // namespace
