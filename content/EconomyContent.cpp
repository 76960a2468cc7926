// content/EconomyContent.cpp
// Builds the economy part of the game's content: the wallet with its flying money, the four upgrade
// buttons, the income rate, the tap reminder, the sound switch and the stage progress, from assets/Hud.json.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "content/BuildContext.h"
#include "content/PanelClick.h"
#include "content/UiBuild.h"
#include "economy/AddCoinUpgrade.h"
#include "economy/InGameUI.h"
#include "economy/IncomeUpgrade.h"
#include "economy/MergeUpgrade.h"
#include "economy/MoneyDisplayer.h"
#include "economy/NextStage.h"
#include "economy/ProgressBar.h"
#include "economy/SpeedUpgrade.h"
#include "economy/StageProgress.h"
#include "engine/Context.h"
#include "engine/data/JsonFields.h"
#include "engine/data/Resources.h"
#include "engine/math/Curve.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using UiBuild::AddImage;
using UiBuild::Box;
using UiBuild::MakeRect;
using UiBuild::MakeStretched;
using UiBuild::ReadBox;
using UiBuild::ReadVec2;
using UiBuild::RectOf;

// A rectangle placed from an anchor point of its parent, with optional text.
struct WalletTuning {
    // From 0 to 200 icons may be asked for. The radius and the times below may be 0 but not
    // negative.
    int totalMoneyCountToFly = 0;
    float spreadRadius = 0, firstSpreadDuration = 0, delayAfterSpread = 0, moneyFlyDuration = 0;
    // Each is filled either with a named ease or with a curve, depending on how the asset writes
    // it.
    EaseChoice firstEase, secondEase;
    Box plate, counter, icon, flyingIcon;
};

// The layout of the row of upgrades. The boxes are shared by all four cards, which differ only in
// their title and their place in the row. The banner height comes from the top level of the asset
// and is read by ReadHud, not by ReadBar.
struct UpgradeBar {
    float bannerHeight = 0;
    float height = 0;
    float spacing = 0;
    Vec2 buttonSize;
    Box title, level, icon, buy, ad;
    // In the order of kUpgradeNames, so one index picks both the control name and the title.
    std::array<std::string, 4> titles;
};

// Everything ReadHud takes from the asset. It is complete before the first object is made, and the
// build functions only read from it.
struct HudLayout {
    WalletTuning wallet;
    UpgradeBar bar;
    Box incomeRate, progressBar, progressLevel, sound, tapReminder, nextStage;
    std::string soundOnText, soundOffText;
};

// The four upgrade buttons, left to right: the control names the driver presses.
constexpr std::array<const char*, 4> kUpgradeNames{"IncomeUpgrade", "SpeedUpgrade", "AddCoinUpgrade", "MergeUpgrade"};

// ---- Reading the asset -------------------------------------------------------------------------

bool EaseByName(const std::string& name, Ease& out) {
    // Built once and kept between calls. The names have to match exactly, including upper and
    // lower case.
    static const std::pair<const char*, Ease> kNames[] = {
        {"Linear", Ease::Linear},           {"InSine", Ease::InSine},
        {"OutSine", Ease::OutSine},         {"InOutSine", Ease::InOutSine},
        {"InQuad", Ease::InQuad},           {"OutQuad", Ease::OutQuad},
        {"InOutQuad", Ease::InOutQuad},     {"InCubic", Ease::InCubic},
        {"OutCubic", Ease::OutCubic},       {"InOutCubic", Ease::InOutCubic},
        {"InQuart", Ease::InQuart},         {"OutQuart", Ease::OutQuart},
        {"InOutQuart", Ease::InOutQuart},   {"InQuint", Ease::InQuint},
        {"OutQuint", Ease::OutQuint},       {"InOutQuint", Ease::InOutQuint},
        {"InExpo", Ease::InExpo},           {"OutExpo", Ease::OutExpo},
        {"InOutExpo", Ease::InOutExpo},     {"InCirc", Ease::InCirc},
        {"OutCirc", Ease::OutCirc},         {"InOutCirc", Ease::InOutCirc},
        {"InBack", Ease::InBack},           {"OutBack", Ease::OutBack},
        {"InOutBack", Ease::InOutBack},     {"InElastic", Ease::InElastic},
        {"OutElastic", Ease::OutElastic},   {"InOutElastic", Ease::InOutElastic},
        {"InBounce", Ease::InBounce},       {"OutBounce", Ease::OutBounce},
        {"InOutBounce", Ease::InOutBounce},
    };
    // A plain search through the table. When no name matches, the output is left as it was and the
    // caller reports the error.
    for (const auto& [n, e] : kNames)
        if (name == n) {
            out = e;
            return true;
        }
    return false;
}

// An ease is a name ("OutQuad") or a curve of keys [time, value] (straight between keys) or
// [time, value, inTangent, outTangent], running from 0 to 1 over normalised time.
bool ReadEase(JsonFields& f, const nlohmann::json& parent, const char* name, EaseChoice& out) {
    // The field is looked up in the raw JSON because it may be a string or a list, so the reader's
    // state has to be checked by hand. Leaving early keeps the first error.
    if (!f.Ok()) return false;
    auto it = parent.find(name);
    if (it == parent.end()) return f.Fail(name, "is missing");
    if (it->is_string()) {
        // A name sets only the ease and leaves the curve untouched; a list of keys does the
        // reverse at the end.
        if (!EaseByName(it->get<std::string>(), out.ease))
            return f.Fail(name, "names no ease (\"" + it->get<std::string>() + "\"); use one such as \"OutQuad\" or a curve");
        return true;
    }
    std::vector<std::vector<float>> rows;
    if (!f.Required(name, rows)) return false;
    // Two keys are the least that form a segment. The slopes further down depend on it, since a
    // key at either end borrows the slope of its only neighbouring segment.
    if (rows.size() < 2) return f.Fail(name, "needs a name or at least two curve keys");
    std::vector<Keyframe> keys;
    std::vector<bool> given;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        if (row.size() != 2 && row.size() != 4)
            return f.Fail(std::string(name) + "[" + std::to_string(i) + "]",
                          "expected [time, value] or [time, value, inTangent, outTangent]");
        // Times have to rise strictly. Equal times would make the slope calculation divide by
        // zero. The last stored key is always the row before this one, because a bad row ends the
        // function.
        if (i > 0 && !(row[0] > keys.back().time))
            return f.Fail(std::string(name) + "[" + std::to_string(i) + "]", "must come later than the key before it");
        // A row of two numbers gets tangents of 0 for now, and the flag stored beside it marks
        // them for replacement once the next key is known.
        keys.push_back({row[0], row[1], row.size() == 4 ? row[2] : 0.f, row.size() == 4 ? row[3] : 0.f});
        given.push_back(row.size() == 4);
    }
    // Fills in the tangents that were not given, using the slope of the segment on each side. For
    // the keys [0, 0], [0.5, 0.8] and [1, 1] the slopes are 1.6 and 0.4, so the middle key arrives
    // with 1.6 and leaves with 0.4. The first key uses 1.6 on both sides and the last uses 0.4.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Tangents written in the asset stay as they are, so the segment between such a key and a
        // two-number key need not be straight.
        if (given[i]) continue;
        const auto slope = [&](std::size_t a, std::size_t b) { return (keys[b].value - keys[a].value) / (keys[b].time - keys[a].time); };
        keys[i].inTangent = i > 0 ? slope(i - 1, i) : slope(i, i + 1);
        keys[i].outTangent = i + 1 < keys.size() ? slope(i, i + 1) : slope(i - 1, i);
    }
    out.curve = Curve(std::move(keys));
    return true;
}

// Reads the wallet's numbers first, then checks their ranges, then reads the eases and boxes. The
// range checks run only while the reader has no error, so a number that could not be read is not
// judged as well.
bool ReadWallet(JsonFields& root, WalletTuning& w) {
    const nlohmann::json* json = root.Child("wallet");
    if (!json) return false;
    JsonFields f(*json, root.File(), "wallet");
    f.Required("totalMoneyCountToFly", w.totalMoneyCountToFly);
    f.Required("spreadRadius", w.spreadRadius);
    f.Required("firstSpreadDuration", w.firstSpreadDuration);
    f.Required("delayAfterSpread", w.delayAfterSpread);
    f.Required("moneyFlyDuration", w.moneyFlyDuration);
    if (f.Ok() && w.totalMoneyCountToFly < 0) f.Fail("totalMoneyCountToFly", "must not be negative");
    if (f.Ok() && w.totalMoneyCountToFly > 200) f.Fail("totalMoneyCountToFly", "must be 200 or fewer");
    // Pairs each value with its field name so that one loop can check all four and still name the
    // right field in the error.
    for (auto [name, value] : {std::pair{"spreadRadius", w.spreadRadius}, std::pair{"firstSpreadDuration", w.firstSpreadDuration},
                               std::pair{"delayAfterSpread", w.delayAfterSpread}, std::pair{"moneyFlyDuration", w.moneyFlyDuration}})
        if (f.Ok() && value < 0) f.Fail(name, "must not be negative");
    ReadEase(f, *json, "firstEase", w.firstEase);
    ReadEase(f, *json, "secondEase", w.secondEase);
    ReadBox(f, "plate", w.plate, false);
    ReadBox(f, "counter", w.counter, false);
    ReadBox(f, "icon", w.icon, false);
    ReadBox(f, "flyingIcon", w.flyingIcon, false);
    root.Adopt(f);
    return root.Ok();
}

// Reads the row and the boxes used on every card. ReadHud ignores the result, because the error
// reaches it through Adopt.
bool ReadBar(JsonFields& root, UpgradeBar& bar) {
    const nlohmann::json* json = root.Child("upgradeBar");
    if (!json) return false;
    JsonFields f(*json, root.File(), "upgradeBar");
    f.Required("height", bar.height);
    f.Required("spacing", bar.spacing);
    ReadVec2(f, "buttonSize", bar.buttonSize);
    ReadBox(f, "title", bar.title, false);
    ReadBox(f, "level", bar.level, false);
    ReadBox(f, "icon", bar.icon, false);
    ReadBox(f, "buy", bar.buy, false);
    ReadBox(f, "ad", bar.ad, true);
    if (const nlohmann::json* titles = f.Child("titles")) {
        // The titles are an object keyed by control name, not a list. Their order in the asset
        // does not matter, but each of the four names has to be there.
        JsonFields t(*titles, root.File(), f.PathOf("titles"));
        for (std::size_t i = 0; i < kUpgradeNames.size(); ++i) t.Required(kUpgradeNames[i], bar.titles[i]);
        f.Adopt(t);
    }
    if (f.Ok() && bar.height <= 0) f.Fail("height", "must be above 0");
    root.Adopt(f);
    return root.Ok();
}

// Returns true only when the asset was found and every field passed. On a bad field the reader's
// error goes to the build context, and BuildEconomy then builds nothing.
bool ReadHud(BuildContext& b, HudLayout& hud) {
    const nlohmann::json* json = b.Asset("Hud");
    if (!json) return false;
    JsonFields f(*json, Context::Current()->resources().PathOf("Hud"));
    ReadWallet(f, hud.wallet);
    // Lies at the top level of the asset but is stored with the bar, which is raised by this
    // height. It may be 0.
    f.Required("bannerHeight", hud.bar.bannerHeight);
    if (f.Ok() && hud.bar.bannerHeight < 0) f.Fail("bannerHeight", "must not be negative");
    ReadBar(f, hud.bar);
    ReadBox(f, "incomeRate", hud.incomeRate, false);
    ReadBox(f, "progressBar", hud.progressBar, false);
    ReadBox(f, "progressLevel", hud.progressLevel, false);
    ReadBox(f, "sound", hud.sound, false);
    f.Required("soundOnText", hud.soundOnText);
    f.Required("soundOffText", hud.soundOffText);
    ReadBox(f, "tapReminder", hud.tapReminder, true);
    ReadBox(f, "nextStage", hud.nextStage, true);
    // Checked once for all areas above, since the nested readers hand their errors to this one.
    if (!f.Ok()) return b.Fail(f.Error());
    return true;
}

// ---- Building blocks ---------------------------------------------------------------------------

// HUD labels stay on one line.
Text* AddLabel(GameObject* object, const std::string& text, int fontSize, bool bold, Color color) {
    Text* label = UiBuild::AddText(object, text, fontSize, bold, color);
    label->wordWrap = false;
    return label;
}

// Makes a rectangle from the box and puts a label in it, with the box's own text and font size.
// Callers that show a changing value overwrite the text right afterwards.
Text* MakeLabel(Scene& scene, const std::string& name, Transform* parent, const Box& box, bool bold, Color color) {
    return AddLabel(MakeRect(scene, name, parent, box), box.text, box.fontSize, bold, color);
}

// Makes an image with a button whose click calls the action on the target. The action is a plain
// function pointer, so a lambda passed for it cannot capture anything and gets the object as its
// argument. Callers also have to spell out the type, because it cannot be deduced from a lambda.
template <class T>
Button* MakeButton(Scene& scene, const std::string& name, Transform* parent, const Box& box, Color color, T* target, void (*action)(T&)) {
    GameObject* object = MakeRect(scene, name, parent, box);
    AddImage(object, color, true);
    return AddPanelControl(object, name, target, action);
}

// ---- The parts of the HUD ----------------------------------------------------------------------

// The wallet covers the whole canvas, so its rectangle turns screen fractions into canvas units; its
// fly layer covers the same area and draws above every other panel.
void BuildWallet(BuildContext& b, const WalletTuning& w) {
    // The order of creation is the drawing order among siblings: the plate comes first, then the
    // icon and the counter on top of it. The component's references are filled in at the end, when
    // all the parts exist.
    Scene& scene = b.scene;
    GameObject* root = MakeStretched(scene, "MoneyDisplayer", b.canvas);
    MoneyDisplayer* wallet = root->AddComponent<MoneyDisplayer>();
    Transform* at = &root->GetTransform();

    // A plate behind the money keeps it readable over whatever the world shows behind it.
    AddImage(MakeRect(scene, "MoneyDisplayer.plate", at, w.plate), b.palette.plate);
    // The icon's label is optional: with an empty text in the asset, just the coloured image is
    // made.
    GameObject* icon = MakeRect(scene, "MoneyIcon", at, w.icon);
    AddImage(icon, b.palette.gold);
    if (!w.icon.text.empty())
        AddLabel(MakeStretched(scene, "MoneyIcon.label", &icon->GetTransform()), w.icon.text, w.icon.fontSize, true, b.palette.ink);
    Text* counter = MakeLabel(scene, "MoneyText", at, w.counter, true, b.palette.label);
    counter->alignment = TextAlignment::Left;
    // A starting text that replaces whatever the asset's box held.
    counter->text = "0.0";

    GameObject* fly = MakeStretched(scene, "MoneyFlyLayer", at);
    fly->AddComponent<Canvas>()->sortOrder = 100;
    // Lies on the fly layer and not directly under the wallet, so it belongs to the same canvas as
    // the layer.
    GameObject* spawn = MakeStretched(scene, "MoneySpawnPosition", &fly->GetTransform());

    // A template without a parent, so it is no part of the HUD itself. The wallet holds it as the
    // prefab for its flying icons.
    GameObject* flying = scene.CreateTemplate<RectTransform>("FlyingMoney");
    // Only the size and the text are taken from the flyingIcon box. Its anchor and position are
    // not used, because the icon's place is decided while it flies.
    RectTransform* flyingRect = RectOf(flying);
    flyingRect->SetAnchors({0, 0}, {0, 0});  // the frame the flying icons move in
    flyingRect->SetSizeDelta(w.flyingIcon.size);
    AddImage(flying, b.palette.gold);
    if (!w.flyingIcon.text.empty())
        AddLabel(MakeStretched(scene, "FlyingMoney.label", &flying->GetTransform()), w.flyingIcon.text, w.flyingIcon.fontSize, true,
                 b.palette.ink);
    b.templates["FlyingMoney"] = flying;

    wallet->_moneyText = counter;
    wallet->_moneyImage = RectOf(icon);
    wallet->_moneySpawnPosition = RectOf(spawn);
    wallet->flyingMoneyPrefab = flyingRect;
    wallet->totalMoneyCountToFly = w.totalMoneyCountToFly;
    wallet->spreadRadius = w.spreadRadius;
    wallet->firstSpreadDuration = w.firstSpreadDuration;
    wallet->delayAfterSpread = w.delayAfterSpread;
    wallet->moneyFlyDuration = w.moneyFlyDuration;
    wallet->firstEase = w.firstEase;
    wallet->secondEase = w.secondEase;
}

// One upgrade card: the upgrade sits on the card (the press squashes it); the buy button and the
// level label live on the active image, so an upgrade that is not offered hides them all.
template <class U>
U* BuildUpgradeCard(BuildContext& b, Transform* bar, int index, const UpgradeBar& layout) {
    // The same code serves all four upgrades; the type has to offer OnClick and WatchAd. The index
    // picks the name, the title and the place in the row.
    Scene& scene = b.scene;
    const std::string name = kUpgradeNames[static_cast<std::size_t>(index)];
    const float step = layout.buttonSize.x + layout.spacing;
    Box card;
    card.anchor = {0.5f, 0.5f};
    // The 1.5 is the middle of the indices 0 to 3 and centres the row. With a button width of 200
    // and a spacing of 20 the step is 220, and the cards sit at -330, -110, 110 and 330. Another
    // number of cards would need another middle.
    card.position = {(static_cast<float>(index) - 1.5f) * step, 0};
    card.size = layout.buttonSize;
    GameObject* root = MakeRect(scene, name + ".card", bar, card);
    U* upgrade = root->AddComponent<U>();
    Transform* at = &root->GetTransform();

    GameObject* active = MakeStretched(scene, name + ".active", at);
    AddImage(active, b.palette.panel);
    Transform* face = &active->GetTransform();
    // A copy, because the layout is shared by all cards and only the title differs between them.
    Box title = layout.title;
    title.text = layout.titles[static_cast<std::size_t>(index)];
    UiBuild::AddTitle(scene, name + ".title", face, title, b.palette.ribbon, b.palette.label)->wordWrap = false;
    Text* level = MakeLabel(scene, name + ".level", face, layout.level, false, b.palette.ink);
    // The upgrade's own sign beside its level; the screen draws the sign the name calls for.
    AddImage(MakeRect(scene, name + ".icon", face, layout.icon), b.palette.buy);
    // A starting text in place of the one from the shared box.
    level->text = "lv. 1";
    // The buy button carries the bare upgrade name, while the card and its other parts have a
    // suffix. The control registry searches by object name, so a bare name on any other button
    // would make the search ambiguous.
    Button* buy = MakeButton<U>(scene, name, face, layout.buy, b.palette.buy, upgrade, [](U& u) { u.OnClick(); });
    // Starts empty and is handed to the upgrade through PriceText below. It takes its font size
    // from the buy box.
    Text* price =
        AddLabel(MakeStretched(scene, name + ".price", &buy->Owner().GetTransform()), "", layout.buy.fontSize, true, b.palette.label);
    Button* ad = MakeButton<U>(scene, name + ".ad", face, layout.ad, b.palette.ad, upgrade, [](U& u) { u.WatchAd(); });
    AddLabel(MakeStretched(scene, name + ".ad.label", &ad->Owner().GetTransform()), layout.ad.text, layout.ad.fontSize, true,
             b.palette.label);
    // The overlay greys the buy button out; it lets presses through, the purchase checks the money itself.
    GameObject* disable = MakeRect(scene, name + ".disable", at, layout.buy);
    // The overlay uses the same box as the buy button. The card and its stretched active image
    // cover the same area, so the two coincide, and being made later the overlay draws above the
    // button. It is a child of the card, not of the active image, and is passed to the upgrade
    // separately.
    AddImage(disable, b.palette.unaffordable);

    upgrade->activeImage = RectOf(active);
    upgrade->disableImage = RectOf(disable);
    upgrade->BuyButton = RectOf(&buy->Owner());
    upgrade->AdButton = RectOf(&ad->Owner());
    // These are lists, so the upgrade can drive more than one label; each card adds a single one.
    upgrade->LevelText.emplace_back(level);
    upgrade->PriceText.emplace_back(price);
    return upgrade;
}

// Returns the merge card, which the next-stage badge sits on.
MergeUpgrade* BuildUpgradeBar(BuildContext& b, const UpgradeBar& layout) {
    // Makes the shelf first and then the four cards as its children. The image is added before the
    // cards, so that they show on top of it.
    Scene& scene = b.scene;
    GameObject* bar = scene.CreateTemplate<RectTransform>("UpgradeBar", b.canvas);
    RectTransform* rect = RectOf(bar);
    // Stretched along the bottom edge, above the banner strip.
    rect->SetAnchors({0, 0}, {1, 0});
    // The pivot is on the bottom edge, so the position below is where the bar starts and its
    // height grows upwards from there. With a banner of 100 and a height of 300 the bar covers 100
    // to 400, the same 400 that BuildEconomy stores as the top of the row.
    rect->SetPivot({0.5f, 0});
    rect->SetSizeDelta({0, layout.height});
    rect->SetAnchoredPosition({0, layout.bannerHeight});
    AddImage(bar, b.palette.shelf, true);
    Transform* at = &bar->GetTransform();
    // Each index has to match the place of its type in kUpgradeNames; a swapped pair would give an
    // upgrade the control name and title of another.
    BuildUpgradeCard<IncomeUpgrade>(b, at, 0, layout);
    BuildUpgradeCard<SpeedUpgrade>(b, at, 1, layout);
    BuildUpgradeCard<AddCoinUpgrade>(b, at, 2, layout);
    return BuildUpgradeCard<MergeUpgrade>(b, at, 3, layout);
}

// Builds the part of the HUD that shows the income rate, the tap reminder and the sound switch,
// and connects them to one component.
void BuildInGameUI(BuildContext& b, const HudLayout& hud) {
    Scene& scene = b.scene;
    GameObject* root = MakeStretched(scene, "InGameUI", b.canvas);
    InGameUI* ui = root->AddComponent<InGameUI>();
    ui->target = &root->GetTransform();
    Transform* at = &root->GetTransform();
    // Publishes this root in the build context for whoever builds after it.
    b.hud = at;

    Text* rate = MakeLabel(scene, "InGameUI.incomeRate", at, hud.incomeRate, true, b.palette.ink);
    // Shown until the component writes the first real rate.
    rate->text = "0$/sec";
    ui->moneyText = rate;

    GameObject* reminder = MakeRect(scene, "InGameUI.tapReminder", at, hud.tapReminder);
    // On a plate of its own: it shows over the track and the backdrop alike.
    AddImage(reminder, b.palette.plate);
    AddLabel(MakeStretched(scene, "InGameUI.tapReminder.label", &reminder->GetTransform()), hud.tapReminder.text, hud.tapReminder.fontSize,
             true, b.palette.label);
    reminder->SetActive(false);  // shown only after an idle stretch
    ui->infoArea = reminder;

    // The button has two faces stretched over it, one for each state, and the component holds the
    // image of both. The lambda gets the component as its argument, as MakeButton requires.
    Button* sound = MakeButton<InGameUI>(scene, "Sound", at, hud.sound, b.palette.shelf, ui, [](InGameUI& u) { u.OnAudioButtonClick(); });
    Transform* face = &sound->Owner().GetTransform();
    GameObject* on = MakeStretched(scene, "Sound.on", face);
    ui->soundOn = AddImage(on, b.palette.soundOn);
    AddLabel(MakeStretched(scene, "Sound.on.label", &on->GetTransform()), hud.soundOnText, hud.sound.fontSize, true, b.palette.label);
    GameObject* off = MakeStretched(scene, "Sound.off", face);
    ui->soundOff = AddImage(off, b.palette.soundOff);
    AddLabel(MakeStretched(scene, "Sound.off.label", &off->GetTransform()), hud.soundOffText, hud.sound.fontSize, true, b.palette.label);
    // Starts with only the on face visible; with both active, the off face would cover it.
    off->SetActive(false);
}

// Builds the progress bar with a level label at each end, then the badge on the merge card. The
// merge card is passed in because the badge becomes a child of its active image.
void BuildStageProgress(BuildContext& b, const HudLayout& hud, MergeUpgrade& merge) {
    Scene& scene = b.scene;
    GameObject* barRoot = MakeRect(scene, "ProgressBar", b.canvas, hud.progressBar);
    ProgressBar* bar = barRoot->AddComponent<ProgressBar>();
    AddImage(barRoot, b.palette.barTrack);
    Transform* at = &barRoot->GetTransform();
    Image* fill = AddImage(MakeStretched(scene, "ProgressBar.fill", at), b.palette.barFill);
    fill->fillMethod = ImageFill::Horizontal;
    // The bar starts empty, and the fill grows sideways from there.
    fill->SetFillAmount(0);
    // The distance from the bar's centre to the centre of each label: half the bar, half the label
    // and a gap of 10. For a bar 400 wide and a label 60 wide that is 200 + 30 + 10 = 240.
    const float half = hud.progressBar.size.x * 0.5f + hud.progressLevel.size.x * 0.5f + 10;
    Box current = hud.progressLevel;
    current.anchor = {0.5f, 0.5f};
    // The position from the asset is added as an offset to both labels. It is not mirrored, so a
    // value of 5 moves the left label towards the bar and the right one away from it.
    current.position = Vec2{-half, 0} + hud.progressLevel.position;
    Box next = current;
    next.position = Vec2{half, 0} + hud.progressLevel.position;
    // Starting texts for the current and the next level, in place of the one from the shared box.
    current.text = "1";
    next.text = "2";
    bar->fillImage = fill;
    bar->currentLevelText = MakeLabel(scene, "ProgressBar.current", at, current, true, b.palette.ink);
    bar->nextLevelText = MakeLabel(scene, "ProgressBar.next", at, next, true, b.palette.ink);
    barRoot->AddComponent<StageProgress>();  // after the bar's own fields, which it drives

    // The next-stage badge sits on the merge card's face, so it goes when the card has nothing to
    // offer; its children follow the add-coin level.
    GameObject* stage = MakeStretched(scene, "NextStage", merge.activeImage.get());
    // Works only because BuildUpgradeCard has already set the active image, so the upgrade bar has
    // to be built before the stage progress.
    stage->AddComponent<NextStage>();
    // The visible badge is a child of the object with the component, so it can be hidden while
    // that object stays active.
    GameObject* badge = MakeRect(scene, "NextStage.badge", &stage->GetTransform(), hud.nextStage);
    AddImage(badge, b.palette.badge);
    AddLabel(MakeStretched(scene, "NextStage.label", &badge->GetTransform()), hud.nextStage.text, hud.nextStage.fontSize, true,
             b.palette.label);
}

}  // namespace

// Reads and checks the whole asset before anything is made, so a bad one leaves no partial HUD.
// The order of the build steps matters: the merge card is needed for the badge, and later children
// of the canvas draw over earlier ones.
void ContentParts::BuildEconomy(BuildContext& b) {
    HudLayout hud;
    if (!ReadHud(b, hud)) return;
    if (!b.canvas) {
        b.Fail("the HUD needs the scene's canvas");
        return;
    }
    MergeUpgrade* merge = BuildUpgradeBar(b, hud.bar);
    // The upper edge of the upgrade row, measured from the bottom of the canvas, kept so that
    // other content can be placed above it.
    b.upgradeRowTop = hud.bar.bannerHeight + hud.bar.height;
    BuildInGameUI(b, hud);
    BuildStageProgress(b, hud, *merge);
    // Last, so that the counter draws over the HUD and the flying money over every panel.
    BuildWallet(b, hud.wallet);
}
