// content/SettingsContent.cpp
// Builds the settings: the HUD's gear, the settings panel, and the confirmations of a reset and an import.
#include <string>

#include "content/BuildContext.h"
#include "content/PanelClick.h"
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

// Rows of the panel, from its centre, in canvas units.
constexpr float kPanelWidth = 900, kPanelHeight = 1320;
// With boxes centred on their positions, a label covers x from -410 to 90 and a toggle from 120 to
// 400. That leaves 30 units between them and 50 to the frame's edge at 450.
constexpr float kLabelX = -160, kLabelWidth = 500, kToggleX = 260;
constexpr Vec2 kToggleSize{280, 96};
// Between the welcome-back panel's order of 10 and the flying money's 100.
constexpr int kSortOrder = 50;

// A box given by position and size alone; its other fields, such as the anchor, keep their
// defaults. Frames leave the text empty.
Box At(Vec2 position, Vec2 size, std::string text = {}, int fontSize = 40) {
    Box box;
    box.position = position;
    box.size = size;
    box.text = std::move(text);
    box.fontSize = fontSize;
    return box;
}

// Dark letters on the cream frame.
Text* Label(BuildContext& b, const std::string& name, Transform* parent, const Box& box, bool bold = true,
            TextAlignment alignment = TextAlignment::Center) {
    Text* text = AddText(MakeRect(b.scene, name, parent, box), box.text, box.fontSize, bold, b.palette.ink);
    text->alignment = alignment;
    return text;
}

// The frame's title on a ribbon at its top, as every other panel has it.
void Title(BuildContext& b, const std::string& name, Transform* frame, float frameHeight, float width, const std::string& text,
           int fontSize) {
    UiBuild::AddFrameTitle(b.scene, name, frame, frameHeight, width, text, fontSize, b.palette.ribbon, b.palette.label);
}

// Makes a coloured image with a label stretched over it and binds the press to `Method` of the
// panel. The method is a template argument because AddMethodControl binds it as a persistent
// listener and not as a closure. `name` is also the name the control is registered under, so
// changing it changes what the keys, the driver and the tests must ask for.
template <auto Method>
Button* Pill(Scene& scene, const std::string& name, Transform* parent, const Box& box, Color color, SettingsPanel* panel,
             Text** label = nullptr) {
    GameObject* object = MakeRect(scene, name, parent, box);
    AddImage(object, color, true);
    Text* text = AddText(MakeStretched(scene, name + ".label", &object->GetTransform()), box.text, box.fontSize, true);
    // Callers whose label never needs to be reached again leave the pointer null.
    if (label) *label = text;
    return AddMethodControl<Method>(object, name, panel);
}

// A full-screen dim layer that keeps taps from the game, with a cream frame in it.
Transform* Modal(BuildContext& b, const std::string& name, Transform* parent, Vec2 frameSize, Vec2 framePosition = {}) {
    GameObject* dim = MakeStretched(b.scene, name, parent);
    AddImage(dim, b.palette.dim, true);
    UiBuild::GuardPresses(dim);
    // A child of the dim layer, so that hiding the layer hides the frame and its contents with it.
    GameObject* frame = MakeRect(b.scene, name + ".frame", &dim->GetTransform(), At(framePosition, frameSize));
    AddImage(frame, b.palette.panel);
    // The frame is returned because the contents are placed in it; a caller that needs the whole
    // layer takes the frame's parent.
    return &frame->GetTransform();
}

// Puts a title and its switch at the same height `y`. The switch's text is handed to `value`, a
// field of the panel, so that the panel can reach it later; "On" and the buy colour are what the
// row is built with.
template <auto Method>
void ToggleRow(BuildContext& b, Transform* frame, SettingsPanel* panel, const std::string& name, const std::string& title, float y,
               Ref<Text>& value) {
    Label(b, name + ".title", frame, At({kLabelX, y}, {kLabelWidth, 90}, title, 44), true, TextAlignment::Left);
    // Pill fills a plain Text pointer while the panel keeps a Ref, so the label passes through
    // this local.
    Text* label = nullptr;
    Pill<Method>(b.scene, name, frame, At({kToggleX, y}, kToggleSize, "On", 44), b.palette.buy, panel, &label);
    value = label;
}

// Builds three layers under `root` and fills the panel's references on the way: the settings
// frame, then the reset confirmation, then the import confirmation. The confirmations are made
// after the main layer so that they lie over it.
void BuildPanel(BuildContext& b, SettingsPanel* panel, Transform* root) {
    Scene& scene = b.scene;
    const UiPalette& ui = b.palette;
    Transform* frame = Modal(b, "Settings.panel", root, {kPanelWidth, kPanelHeight}, {0, 40});
    // The parent is the dim layer, so the panel's target covers the frame and the dimming
    // together.
    panel->target = frame->Parent();
    Title(b, "Settings.title", frame, kPanelHeight, 700, "Settings", 64);
    // The three rows step down by 125 units (430, 305, 180); switches 96 high leave 29 units
    // between them.
    ToggleRow<&SettingsPanel::ToggleSound>(b, frame, panel, "Settings.sound", "Sound", 430, panel->soundText);
    ToggleRow<&SettingsPanel::ToggleOfflineEarnings>(b, frame, panel, "Settings.offline", "Earnings while away", 305, panel->offlineText);
    ToggleRow<&SettingsPanel::ToggleReduceMotion>(b, frame, panel, "Settings.motion", "Reduce motion", 180, panel->motionText);

    Label(b, "Settings.notation.title", frame, At({kLabelX, 65}, {kLabelWidth, 80}, "Numbers", 44), true, TextAlignment::Left);
    const Vec2 choice{250, 96};
    // Slots 0, 1 and 2 hold the short, full and scientific choices, and the order must match what
    // the panel expects of them. Each keeps the pill's Image and not its Button, since the choice
    // is marked by colour; Pill puts both on one object, so the image is found through the
    // button's owner. Centres 270 apart and pills 250 wide leave gaps of 20.
    panel->notationChoices[0] = Pill<&SettingsPanel::ChooseShortNotation>(scene, "Settings.notation.short", frame,
                                                                          At({-270, -45}, choice, "1.23M", 40), ui.quiet, panel)
                                    ->Owner()
                                    .GetComponent<Image>();
    panel->notationChoices[1] = Pill<&SettingsPanel::ChooseFullNotation>(scene, "Settings.notation.full", frame,
                                                                         At({0, -45}, choice, "1234567", 40), ui.quiet, panel)
                                    ->Owner()
                                    .GetComponent<Image>();
    panel->notationChoices[2] = Pill<&SettingsPanel::ChooseScientificNotation>(scene, "Settings.notation.scientific", frame,
                                                                               At({270, -45}, choice, "1.23e6", 40), ui.quiet, panel)
                                    ->Owner()
                                    .GetComponent<Image>();
    // The chosen notation lights like a switch that is on.
    panel->chosenColor = ui.buy;
    panel->otherColor = ui.quiet;
    // The same colour ToggleRow builds its switches in.
    panel->onColor = ui.buy;

    // Two pills 390 wide, centred at -205 and 205, leave 20 units between them and end at 400 on
    // either side, level with the toggles' right edge.
    Pill<&SettingsPanel::ExportToClipboard>(scene, "Settings.export", frame, At({-205, -185}, {390, 100}, "Export code", 40), ui.buy,
                                            panel);
    Pill<&SettingsPanel::ImportFromClipboard>(scene, "Settings.import", frame, At({205, -185}, {390, 100}, "Import code", 40), ui.buy,
                                              panel);
    // Built empty; the reference gives the panel a line to write its messages in.
    panel->messageText = Label(b, "Settings.message", frame, At({0, -290}, {840, 80}, "", 30), false);
    // This button is bound to AskReset; ConfirmReset is bound to the button in the confirmation
    // below, so the two steps are separate presses.
    Pill<&SettingsPanel::AskReset>(scene, "Settings.reset", frame, At({0, -400}, {520, 96}, "Reset progress", 40), ui.danger, panel);
    Pill<&SettingsPanel::Close>(scene, "Settings.close", frame, At({0, -545}, {400, 100}, "Close", 44), ui.quiet, panel);

    // The confirmations sit over the panel, inside its root, so closing the panel closes them too.
    constexpr Vec2 kResetSize{860, 640};
    Transform* reset = Modal(b, "Settings.resetConfirm", root, kResetSize);
    // As with the main panel, the dim layer is kept, so that one object stands for the whole
    // confirmation. The state report tells from it whether the question is shown.
    panel->resetConfirm = reset->Parent();
    Title(b, "Settings.resetConfirm.title", reset, kResetSize.y, 700, "Reset all progress?", 52);
    Label(b, "Settings.resetConfirm.message", reset, At({0, 20}, {760, 170}, "Your current save is kept aside; your settings stay.", 38),
          false);
    Pill<&SettingsPanel::ConfirmReset>(scene, "Settings.reset.confirm", reset, At({-190, -200}, {330, 110}, "Reset", 44), ui.danger, panel);
    Pill<&SettingsPanel::CancelReset>(scene, "Settings.reset.cancel", reset, At({190, -200}, {330, 110}, "Cancel", 44), ui.quiet, panel);

    constexpr Vec2 kImportSize{900, 920};
    Transform* import = Modal(b, "SaveCode.confirm", root, kImportSize);
    panel->importConfirm = import->Parent();
    Title(b, "SaveCode.confirm.title", import, kImportSize.y, 720, "Import this save?", 56);
    // The box reaches from 275 down to -125, which clears the message below it, whose top is at
    // -155. It starts empty and is left-aligned for text of several lines.
    panel->importSummary = Label(b, "SaveCode.summary", import, At({0, 75}, {780, 400}, "", 38), false, TextAlignment::Left);
    Label(b, "SaveCode.confirm.message", import, At({0, -195}, {800, 80}, "Your current save is kept aside.", 36), false);
    Pill<&SettingsPanel::ConfirmImport>(scene, "SaveCode.import", import, At({-200, -330}, {340, 110}, "Import", 44), ui.buy, panel);
    Pill<&SettingsPanel::CancelImport>(scene, "SaveCode.cancel", import, At({200, -330}, {340, 110}, "Cancel", 44), ui.quiet, panel);
}

}  // namespace

// Checks all it can fail on, the asset, the canvas and the gear's box, before creating the first
// object, so a failure here leaves no half-built panel behind.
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
    // The component sits on the root while the layer it shows and hides is a child, so hiding that
    // layer leaves the component's own object active. It is added before the gear, whose button is
    // bound to its Open.
    SettingsPanel* panel = root->AddComponent<SettingsPanel>();

    // The gear: a round HUD control like the sound switch, opposite it. It lives among the HUD's
    // controls, so an open panel's dim layer lies over it and takes the taps meant for it.
    GameObject* button = MakeRect(scene, "Settings", b.hud ? b.hud : b.canvas, gear);
    AddImage(button, b.palette.shelf, true);
    // Registered under the plain name "Settings"; the panel's own controls use names that begin
    // with "Settings." or "SaveCode.".
    AddMethodControl<&SettingsPanel::Open>(button, "Settings", panel);
    GameObject* face = MakeStretched(scene, "Settings.gear", &button->GetTransform());
    AddImage(face, b.palette.hudButton);
    AddText(MakeStretched(scene, "Settings.gear.label", &face->GetTransform()), gear.text, gear.fontSize, true);

    BuildPanel(b, panel, &root->GetTransform());
}
