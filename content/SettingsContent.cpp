// content/SettingsContent.cpp
// Builds the settings: the HUD's gear, the settings panel, and the confirmations of a reset and an import.
#include <string>

#include "content/BuildContext.h"
#include "content/ControlRegistry.h"
#include "content/UiBuild.h"
#include "engine/Context.h"
#include "engine/data/JsonFields.h"
#include "engine/data/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/SettingsPanel.h"

namespace {

using UiBuild::AddImage;
using UiBuild::AddText;
using UiBuild::Box;
using UiBuild::MakeRect;
using UiBuild::MakeStretched;
using UiBuild::RectOf;

// The look of the panels: the live panels' navy frame, green for the way on, grey for the way back.
constexpr Color kFrame{0.16f, 0.18f, 0.26f, 1};
constexpr Color kQuiet{0.38f, 0.4f, 0.48f, 1};
constexpr Color kChosen{0.1f, 0.42f, 0.52f, 1};
constexpr Color kDanger{0.62f, 0.2f, 0.2f, 1};
constexpr Color kGearFace{0.1f, 0.42f, 0.52f, 1};
constexpr Color kHudPanel{0.12f, 0.13f, 0.2f, 0.92f};

// Rows of the panel, from its centre, in canvas units.
constexpr float kPanelWidth = 900, kPanelHeight = 1320;
constexpr float kLabelX = -190, kLabelWidth = 440, kToggleX = 260;
constexpr Vec2 kToggleSize{280, 96};
constexpr int kSortOrder = 50;

Box At(Vec2 position, Vec2 size, std::string text = {}, int fontSize = 40) {
    Box box;
    box.position = position;
    box.size = size;
    box.text = std::move(text);
    box.fontSize = fontSize;
    return box;
}

Text* Label(Scene& scene, const std::string& name, Transform* parent, const Box& box, bool bold = true,
            TextAlignment alignment = TextAlignment::Center) {
    Text* text = AddText(MakeRect(scene, name, parent, box), box.text, box.fontSize, bold);
    text->alignment = alignment;
    return text;
}

template <auto Method>
Button* Pill(Scene& scene, const std::string& name, Transform* parent, const Box& box, Color color, SettingsPanel* panel,
             Text** label = nullptr) {
    GameObject* object = MakeRect(scene, name, parent, box);
    AddImage(object, color, true);
    Button* button = object->AddComponent<Button>();
    button->AddPersistentListener<Method>(panel);
    Text* text = AddText(MakeStretched(scene, name + ".label", &object->GetTransform()), box.text, box.fontSize, true);
    if (label) *label = text;
    ControlRegistry::Register(name, button);
    return button;
}

// A full-screen dim layer that keeps taps from the game, with a frame in it.
Transform* Modal(BuildContext& b, const std::string& name, Transform* parent, Vec2 frameSize, Vec2 framePosition = {}) {
    GameObject* dim = MakeStretched(b.scene, name, parent);
    AddImage(dim, b.palette.dim, true);
    UiBuild::GuardPresses(dim);
    GameObject* frame = MakeRect(b.scene, name + ".frame", &dim->GetTransform(), At(framePosition, frameSize));
    AddImage(frame, kFrame);
    return &frame->GetTransform();
}

template <auto Method>
void ToggleRow(BuildContext& b, Transform* frame, SettingsPanel* panel, const std::string& name, const std::string& title, float y,
               Ref<Text>& value) {
    Label(b.scene, name + ".title", frame, At({kLabelX, y}, {kLabelWidth, 90}, title, 44), true, TextAlignment::Left);
    Text* label = nullptr;
    Pill<Method>(b.scene, name, frame, At({kToggleX, y}, kToggleSize, "On", 44), b.palette.buy, panel, &label);
    value = label;
}

void BuildPanel(BuildContext& b, SettingsPanel* panel, Transform* root) {
    Scene& scene = b.scene;
    Transform* frame = Modal(b, "Settings.panel", root, {kPanelWidth, kPanelHeight}, {0, 40});
    panel->target = frame->Parent();
    Label(scene, "Settings.title", frame, At({0, 560}, {800, 100}, "Settings", 64));
    ToggleRow<&SettingsPanel::ToggleSound>(b, frame, panel, "Settings.sound", "Sound", 420, panel->soundText);
    ToggleRow<&SettingsPanel::ToggleOfflineEarnings>(b, frame, panel, "Settings.offline", "Earnings while away", 290, panel->offlineText);
    ToggleRow<&SettingsPanel::ToggleReduceMotion>(b, frame, panel, "Settings.motion", "Reduce motion", 160, panel->motionText);

    Label(scene, "Settings.notation.title", frame, At({kLabelX, 40}, {kLabelWidth, 80}, "Numbers", 44), true, TextAlignment::Left);
    const Vec2 choice{250, 96};
    panel->notationChoices[0] = Pill<&SettingsPanel::ChooseShortNotation>(scene, "Settings.notation.short", frame,
                                                                          At({-270, -70}, choice, "1.23M", 40), kQuiet, panel)
                                    ->Owner()
                                    .GetComponent<Image>();
    panel->notationChoices[1] =
        Pill<&SettingsPanel::ChooseFullNotation>(scene, "Settings.notation.full", frame, At({0, -70}, choice, "1234567", 40), kQuiet, panel)
            ->Owner()
            .GetComponent<Image>();
    panel->notationChoices[2] = Pill<&SettingsPanel::ChooseScientificNotation>(scene, "Settings.notation.scientific", frame,
                                                                               At({270, -70}, choice, "1.23e6", 40), kQuiet, panel)
                                    ->Owner()
                                    .GetComponent<Image>();
    panel->chosenColor = kChosen;
    panel->otherColor = kQuiet;
    panel->onColor = b.palette.buy;

    Pill<&SettingsPanel::ExportToClipboard>(scene, "Settings.export", frame, At({-205, -215}, {390, 100}, "Export code", 40), b.palette.buy,
                                            panel);
    Pill<&SettingsPanel::ImportFromClipboard>(scene, "Settings.import", frame, At({205, -215}, {390, 100}, "Import code", 40),
                                              b.palette.buy, panel);
    panel->messageText = Label(scene, "Settings.message", frame, At({0, -320}, {840, 80}, "", 30), false);
    Pill<&SettingsPanel::AskReset>(scene, "Settings.reset", frame, At({0, -430}, {520, 96}, "Reset progress", 40), kDanger, panel);
    Pill<&SettingsPanel::Close>(scene, "Settings.close", frame, At({0, -565}, {400, 100}, "Close", 44), kQuiet, panel);

    // The confirmations sit over the panel, inside its root, so closing the panel closes them too.
    Transform* reset = Modal(b, "Settings.resetConfirm", root, {860, 600});
    panel->resetConfirm = reset->Parent();
    Label(scene, "Settings.resetConfirm.title", reset, At({0, 200}, {780, 100}, "Reset all progress?", 56));
    Label(scene, "Settings.resetConfirm.message", reset,
          At({0, 40}, {780, 160}, "Your current save is kept aside; your settings stay.", 38), false);
    Pill<&SettingsPanel::ConfirmReset>(scene, "Settings.reset.confirm", reset, At({-190, -180}, {330, 110}, "Reset", 44), kDanger, panel);
    Pill<&SettingsPanel::CancelReset>(scene, "Settings.reset.cancel", reset, At({190, -180}, {330, 110}, "Cancel", 44), kQuiet, panel);

    Transform* import = Modal(b, "SaveCode.confirm", root, {900, 1000});
    panel->importConfirm = import->Parent();
    Label(scene, "SaveCode.confirm.title", import, At({0, 400}, {820, 100}, "Import this save?", 56));
    panel->importSummary = Label(scene, "SaveCode.summary", import, At({0, 90}, {800, 440}, "", 38), false, TextAlignment::Left);
    Label(scene, "SaveCode.confirm.message", import, At({0, -230}, {800, 80}, "Your current save is kept aside.", 36), false);
    Pill<&SettingsPanel::ConfirmImport>(scene, "SaveCode.import", import, At({-200, -380}, {340, 110}, "Import", 44), b.palette.buy, panel);
    Pill<&SettingsPanel::CancelImport>(scene, "SaveCode.cancel", import, At({200, -380}, {340, 110}, "Cancel", 44), kQuiet, panel);
}

}  // namespace

void ContentParts::BuildSettings(BuildContext& b) {
    const nlohmann::json* json = b.Asset("Hud");
    if (!json) return;
    if (!b.canvas) {
        b.Fail("settings: the HUD canvas is missing");
        return;
    }
    JsonFields f(*json, Context::Current()->resources().PathOf("Hud"));
    Box gear;
    UiBuild::ReadBox(f, "settings", gear, true);
    if (!f.Ok()) {
        b.Fail(f.Error());
        return;
    }
    Scene& scene = b.scene;
    GameObject* root = MakeStretched(scene, "SettingsPanel", b.canvas);
    // Over every other panel and the start screen (a code offered at start shows at once), under the
    // flying money.
    root->AddComponent<Canvas>()->sortOrder = kSortOrder;
    SettingsPanel* panel = root->AddComponent<SettingsPanel>();

    // The gear: a round HUD control like the sound switch, opposite it.
    GameObject* button = MakeRect(scene, "Settings", &root->GetTransform(), gear);
    AddImage(button, kHudPanel, true);
    button->AddComponent<Button>()->AddPersistentListener<&SettingsPanel::Open>(panel);
    GameObject* face = MakeStretched(scene, "Settings.gear", &button->GetTransform());
    AddImage(face, kGearFace);
    AddText(MakeStretched(scene, "Settings.gear.label", &face->GetTransform()), gear.text, gear.fontSize, true);
    ControlRegistry::Register("Settings", button->GetComponent<Button>());

    BuildPanel(b, panel, &root->GetTransform());
}
