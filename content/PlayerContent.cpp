// content/PlayerContent.cpp
// Builds the player's own part of the game: the session record, the "Welcome back" panel that pays
// earnings while away, and the statistics panel with its HUD button.
#include <string>
#include <type_traits>

#include "content/BuildContext.h"
#include "content/PanelClick.h"
#include "content/UiBuild.h"
#include "economy/OfflineEarnings.h"
#include "economy/StatisticsPanel.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/SessionRecord.h"

namespace {

using UiBuild::AddImage;
using UiBuild::AddText;
using UiBuild::Box;
using UiBuild::MakeRect;
using UiBuild::MakeStretched;

// Above the tap-to-start layer (the asset's order 5) and below the flying money (100).
constexpr int kWelcomeBackOrder = 10;

template <class T>
Button* MakeButton(Scene& scene, const std::string& name, Transform* parent, const Box& box, Color color, T* target,
                   std::type_identity_t<void (*)(T&)> action) {
    GameObject* object = MakeRect(scene, name, parent, box);
    AddImage(object, color, true);
    AddText(MakeStretched(scene, name + ".label", &object->GetTransform()), box.text, box.fontSize, true);
    return AddPanelControl(object, name, target, action);
}

Text* MakeLabel(Scene& scene, const std::string& name, Transform* parent, const Box& box, bool bold, Color color = Color::white()) {
    return AddText(MakeRect(scene, name, parent, box), box.text, box.fontSize, bold, color);
}

// A popup's visible root: a dim layer above the shop row that keeps taps from the game, and its cream
// frame with the title on a ribbon, as every other panel has it.
GameObject* MakePopup(BuildContext& b, const std::string& name, Transform* parent, const Box& frameBox, const std::string& title,
                      GameObject** frame) {
    GameObject* target = MakeStretched(b.scene, name + ".panel", parent);
    UiBuild::KeepAbove(UiBuild::RectOf(target), b.upgradeRowTop);
    AddImage(target, b.palette.dim, true);
    UiBuild::GuardPresses(target);
    *frame = MakeRect(b.scene, name + ".frame", &target->GetTransform(), frameBox);
    AddImage(*frame, b.palette.panel);
    UiBuild::AddFrameTitle(b.scene, name + ".title", &(*frame)->GetTransform(), frameBox.size.y, frameBox.size.x - 200, title, 68,
                           b.palette.ribbon, b.palette.label);
    return target;
}

void BuildWelcomeBack(BuildContext& b, Transform* parent) {
    Scene& scene = b.scene;
    // Over the whole HUD and the tap-to-start layer through its own canvas order; the flying money
    // (order 100) still passes above it.
    GameObject* root = MakeStretched(scene, "OfflineEarnings", parent);
    root->AddComponent<Canvas>()->sortOrder = kWelcomeBackOrder;
    OfflineEarnings* panel = root->AddComponent<OfflineEarnings>();
    GameObject* frame = nullptr;
    panel->target = &MakePopup(b, "OfflineEarnings", &root->GetTransform(),
                               Box{.position = {0, 120}, .size = {860, 860}, .text = "", .fontSize = 36}, "Welcome back", &frame)
                         ->GetTransform();
    Transform* at = &frame->GetTransform();
    panel->awayText = MakeLabel(scene, "OfflineEarnings.away", at,
                                Box{.position = {0, 215}, .size = {760, 70}, .text = "Away for 0m", .fontSize = 44}, false, b.palette.ink);
    // Dark on the cream like the race's prize: gold letters would not read on it.
    panel->amountText = MakeLabel(scene, "OfflineEarnings.amount", at,
                                  Box{.position = {0, 75}, .size = {760, 150}, .text = "+0$", .fontSize = 104}, true, b.palette.ink);
    panel->collectButton =
        MakeButton(scene, "OfflineEarnings.collect", at, Box{.position = {0, -140}, .size = {540, 136}, .text = "Collect", .fontSize = 60},
                   b.palette.buy, panel, [](OfflineEarnings& p) { p.OnCollectClick(); });
    panel->doubleButton =
        MakeButton(scene, "OfflineEarnings.double", at, Box{.position = {0, -310}, .size = {540, 136}, .text = "x2 (ad)", .fontSize = 56},
                   b.palette.ad, panel, [](OfflineEarnings& p) { p.OnDoubleClick(); });
}

void BuildStatistics(BuildContext& b, Transform* parent) {
    Scene& scene = b.scene;
    GameObject* root = MakeStretched(scene, "StatisticsPanel", parent);
    StatisticsPanel* panel = root->AddComponent<StatisticsPanel>();
    // The HUD's way in: a round control below the sound switch, built like it. It lives among the HUD's
    // controls, so an open panel's dim layer lies over it and takes the taps meant for it.
    Button* open = MakeButton(scene, "StatisticsPanel.open", b.hud ? b.hud : &root->GetTransform(),
                              Box{.anchor = {1, 1}, .position = {-90, -230}, .size = {120, 120}, .text = "", .fontSize = 30},
                              b.palette.shelf, panel, [](StatisticsPanel& p) { p.OnOpenClick(); });
    GameObject* face = MakeStretched(scene, "StatisticsPanel.open.face", &open->Owner().GetTransform());
    AddImage(face, b.palette.hudButton);
    AddText(MakeStretched(scene, "StatisticsPanel.open.face.label", &face->GetTransform()), "Stats", 30, true, b.palette.label);

    // Fifteen rows between the title and the close button, inside the room above the shop row.
    constexpr float kRowHeight = 62, kTop = 434, kFrameHeight = 1320;
    GameObject* frame = nullptr;
    panel->target = &MakePopup(b, "StatisticsPanel", &root->GetTransform(),
                               Box{.position = {0, 0}, .size = {960, kFrameHeight}, .text = "", .fontSize = 36}, "Statistics", &frame)
                         ->GetTransform();
    Transform* at = &frame->GetTransform();
    for (int i = 0; i < StatisticsPanel::kRowCount; ++i) {
        const float y = kTop - static_cast<float>(i) * kRowHeight;
        const std::string row = "StatisticsPanel.row" + std::to_string(i + 1);
        // Every other row on a faint band, so the eye keeps to its line across the gap to the figure.
        if (i % 2 == 0)
            AddImage(MakeRect(scene, row + ".band", at, Box{.position = {0, y}, .size = {880, kRowHeight}, .text = "", .fontSize = 36}),
                     b.palette.shelf.WithAlpha(0.4f));
        Text* label =
            MakeLabel(scene, row + ".label", at,
                      Box{.position = {-170, y}, .size = {520, kRowHeight - 6}, .text = StatisticsPanel::RowLabels()[i], .fontSize = 34},
                      false, b.palette.ink);
        label->alignment = TextAlignment::Left;
        Text* value = MakeLabel(scene, row + ".value", at,
                                Box{.position = {270, y}, .size = {320, kRowHeight - 6}, .text = "0", .fontSize = 36}, true, b.palette.ink);
        value->alignment = TextAlignment::Right;
        panel->valueTexts[static_cast<std::size_t>(i)] = value;
    }
    MakeButton(scene, "StatisticsPanel.close", at, Box{.position = {0, -556}, .size = {440, 120}, .text = "Close", .fontSize = 56},
               b.palette.quiet, panel, [](StatisticsPanel& p) { p.OnCloseClick(); });
}

}  // namespace

void ContentParts::BuildPlayer(BuildContext& b) {
    if (!b.canvas) {
        b.Fail("the player's panels need the scene's canvas");
        return;
    }
    GameObject* root = MakeStretched(b.scene, "Player", b.canvas);
    root->AddComponent<SessionRecord>();
    BuildStatistics(b, &root->GetTransform());
    // Last, so it lies over every other panel of a start.
    BuildWelcomeBack(b, &root->GetTransform());
}
