// content/EventsContent.cpp
// Builds the boosts part of the game's content: the income and speed boost offers with their
// countdowns and extended popups, the special-coin panel and its coin, and the boosted coin looks.
#include <algorithm>
#include <string>
#include <vector>

#include "coins/BonusCoin.h"
#include "coins/BonusCoinPanel.h"
#include "coins/Coin.h"
#include "coins/CoinVisualHandler.h"
#include "content/BuildContext.h"
#include "content/PanelClick.h"
#include "content/UiBuild.h"
#include "engine/Context.h"
#include "engine/data/JsonFields.h"
#include "engine/data/Resources.h"
#include "engine/math/Curve.h"
#include "engine/physics/Collider.h"
#include "engine/render/Animator.h"
#include "engine/render/AudioSource.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "events/IncomeBoost.h"
#include "events/SpeedBoost.h"

namespace {

using UiBuild::ReadCurve;

using UiBuild::ReadColor;
using UiBuild::ReadFloats;
using UiBuild::ReadVec3;

using UiBuild::AddImage;
using UiBuild::AddText;
using UiBuild::Box;
using UiBuild::MakeRect;
using UiBuild::MakeStretched;
using UiBuild::ReadBox;
using UiBuild::RectOf;

struct BoostSettings {
    bool hasExtended = false;
    float boostDuration = 0, extendedBoostDuration = 0, extendedShowPopupTimer = 0, cooldownDuration = 0;
    double boostAmount = 1;
    Box offer;
    Box countdown;  // placed within the offer's place, which it takes over while the boost runs
    std::string popupTitle, popupAccept;
};

struct PopupLayout {
    Color dim, cardColor, acceptColor;
    Box card, title, accept, decline;
};

struct SpecialCoinSettings {
    int id = 0;
    double moneyMultiplier = 0;
    Color color;
    float pieceColliderRadius = 0;
    Vec3 idleStartPosition;
    float idleSpiralCoefficient = 0;
    Curve idlePositionMap;
};

struct Colors {
    Color offer, countdown, boostedTint;
    float boostedBlend = 0;
};

// ---- Reading the asset -------------------------------------------------------------------------

template <class T>
bool ReadNonNegative(JsonFields& f, const char* name, T& out) {
    if (!f.Required(name, out)) return false;
    if (out < 0) return f.Fail(name, "must not be negative");
    return true;
}

bool ReadBoost(JsonFields& parent, const char* name, BoostSettings& out, bool withPopup) {
    const nlohmann::json* json = parent.Child(name);
    if (!json) return false;
    JsonFields f(*json, parent.File(), parent.PathOf(name));
    f.Required("hasExtended", out.hasExtended);
    if (ReadNonNegative(f, "boostDuration", out.boostDuration) && !(out.boostDuration > 0)) f.Fail("boostDuration", "must be above 0");
    ReadNonNegative(f, "extendedBoostDuration", out.extendedBoostDuration);
    ReadNonNegative(f, "extendedShowPopupTimer", out.extendedShowPopupTimer);
    ReadNonNegative(f, "cooldownDuration", out.cooldownDuration);
    if (f.Required("boostAmount", out.boostAmount) && !(out.boostAmount > 0)) f.Fail("boostAmount", "must be above 0");
    // A boost multiplies the blade's speed or the income by this; a hundredfold is far past any tuning,
    // and far beyond it the blade's position per frame loses all precision.
    if (f.Ok() && out.boostAmount > 100) f.Fail("boostAmount", "must be 100 or less");
    ReadBox(f, "offer", out.offer, true);
    ReadBox(f, "countdown", out.countdown, true);
    if (withPopup) {
        f.Required("popupTitle", out.popupTitle);
        f.Required("popupAccept", out.popupAccept);
    }
    parent.Adopt(f);
    return parent.Ok();
}

bool ReadPopup(JsonFields& parent, PopupLayout& out) {
    const nlohmann::json* json = parent.Child("popup");
    if (!json) return false;
    JsonFields f(*json, parent.File(), "popup");
    ReadColor(f, "dim", out.dim);
    ReadColor(f, "cardColor", out.cardColor);
    ReadColor(f, "acceptColor", out.acceptColor);
    ReadBox(f, "card", out.card, false);
    ReadBox(f, "title", out.title, false);
    ReadBox(f, "accept", out.accept, false);
    ReadBox(f, "decline", out.decline, true);
    parent.Adopt(f);
    return parent.Ok();
}

bool ReadSpecialCoin(JsonFields& parent, SpecialCoinSettings& out) {
    const nlohmann::json* json = parent.Child("coin");
    if (!json) return false;
    JsonFields f(*json, parent.File(), parent.PathOf("coin"));
    if (f.Required("id", out.id) && out.id < 0) f.Fail("id", "must not be negative");
    ReadNonNegative(f, "moneyMultiplier", out.moneyMultiplier);
    ReadColor(f, "color", out.color);
    if (ReadNonNegative(f, "pieceColliderRadius", out.pieceColliderRadius) && !(out.pieceColliderRadius > 0))
        f.Fail("pieceColliderRadius", "must be above 0");
    ReadVec3(f, "idleStartPosition", out.idleStartPosition);
    f.Required("idleSpiralCoefficient", out.idleSpiralCoefficient);
    ReadCurve(f, "idlePositionMap", out.idlePositionMap);
    parent.Adopt(f);
    return parent.Ok();
}

bool ReadColors(JsonFields& parent, Colors& out) {
    const nlohmann::json* json = parent.Child("colors");
    if (!json) return false;
    JsonFields f(*json, parent.File(), "colors");
    ReadColor(f, "offer", out.offer);
    ReadColor(f, "countdown", out.countdown);
    ReadColor(f, "boostedTint", out.boostedTint);
    if (f.Required("boostedBlend", out.boostedBlend) && !(out.boostedBlend >= 0 && out.boostedBlend <= 1))
        f.Fail("boostedBlend", "must be between 0 and 1");
    parent.Adopt(f);
    return parent.Ok();
}

// ---- Building blocks ---------------------------------------------------------------------------

// The countdown: a panel with the boost's label above the remaining seconds.
Text* BuildCountdown(Scene& scene, const std::string& name, Transform* parent, const Box& box, Color color) {
    GameObject* countdown = MakeRect(scene, name + ".countdown", parent, box);
    AddImage(countdown, color, false);
    Box label{{0.5f, 0.5f}, {0, box.size.y * 0.22f}, {box.size.x, box.size.y * 0.45f}, box.text, box.fontSize};
    AddText(MakeRect(scene, name + ".countdownLabel", &countdown->GetTransform(), label), label.text, label.fontSize, true);
    Box seconds{{0.5f, 0.5f}, {0, -box.size.y * 0.22f}, {box.size.x, box.size.y * 0.45f}, "", box.fontSize};
    return AddText(MakeRect(scene, name + ".countdownText", &countdown->GetTransform(), seconds), "", seconds.fontSize);
}

// The offer button, its countdown and (for HasExtended) the popup of one income or speed boost.
template <class B>
void BuildBoost(BuildContext& b, const std::string& name, const BoostSettings& s, const PopupLayout& popup, const Colors& colors) {
    Scene& scene = b.scene;
    // The boost lives on a container at the offer's place that stays active: its routines and
    // delayed calls run there, and its press bounce scales the offer about its own centre.
    GameObject* root = MakeRect(scene, name + ".root", b.canvas, s.offer);
    B* boost = root->AddComponent<B>();
    boost->HasExtended = s.hasExtended;
    boost->boostDuration = s.boostDuration;
    boost->extendedBoostDuration = s.extendedBoostDuration;
    boost->extendedShowPopupTimer = s.extendedShowPopupTimer;
    boost->cooldownDuration = s.cooldownDuration;
    boost->boostAmount = s.boostAmount;

    GameObject* offer = MakeStretched(scene, name, &root->GetTransform());
    AddImage(offer, colors.offer, true);
    AddText(MakeStretched(scene, name + ".label", &offer->GetTransform()), s.offer.text, s.offer.fontSize, true);
    AddMethodControl<&Boost<B>::OnClick>(offer, name, boost);
    boost->activeImage = RectOf(offer);

    GameObject* countdown = nullptr;
    boost->countdownText = BuildCountdown(scene, name, &root->GetTransform(), s.countdown, colors.countdown);
    countdown = &boost->countdownText->GetTransform().Parent()->Owner();
    boost->countdownUI = RectOf(countdown);

    // The popup covers the screen above the upgrade row and blocks the controls below it while it is
    // up; it shows during play, uncalled for, so the shop stays within reach.
    GameObject* dim = MakeStretched(scene, name + ".popup", b.canvas);
    UiBuild::KeepAbove(RectOf(dim), b.upgradeRowTop);
    dim->SetActive(false);
    AddImage(dim, popup.dim, true);
    UiBuild::GuardPresses(dim);
    GameObject* card = MakeRect(scene, name + ".card", &dim->GetTransform(), popup.card);
    AddImage(card, popup.cardColor, true);
    Transform* at = &card->GetTransform();
    Box title = popup.title;
    title.text = s.popupTitle;
    UiBuild::AddTitle(scene, name + ".popupTitle", at, title, b.palette.ribbon, b.palette.label);
    GameObject* accept = MakeRect(scene, name + ".extended", at, popup.accept);
    AddImage(accept, popup.acceptColor, true);
    AddText(MakeStretched(scene, name + ".extendedLabel", &accept->GetTransform()), s.popupAccept, popup.accept.fontSize, true);
    AddMethodControl<&Boost<B>::OnExtendedClick>(accept, name + ".extended", boost);
    // The decline control is its own text: hiding the text hides the control.
    GameObject* decline = MakeRect(scene, name + ".nothanks", at, popup.decline);
    Text* declineText = AddText(decline, popup.decline.text, popup.decline.fontSize, false, b.palette.ink);
    declineText->raycastTarget = true;
    AddMethodControl<&Boost<B>::OnExtendedNothanks>(decline, name + ".nothanks", boost);
    boost->extendedRewardUI = RectOf(dim);
    boost->NoThanksText = declineText;
}

Material Boosted(const Material& regular, const Colors& colors) {
    Material m = regular;  // the kind's mark stays while the colour glows
    m.name = regular.name + ".boosted";
    const float w = colors.boostedBlend;
    auto mix = [w](float a, float c) { return a + (c - a) * w; };
    m.color = Color{mix(regular.color.r, colors.boostedTint.r), mix(regular.color.g, colors.boostedTint.g),
                    mix(regular.color.b, colors.boostedTint.b), regular.color.a};
    return m;
}

// Every rendered model of a coin template (the coin itself and its pieces) gets the boosted look.
void AddVisualHandlers(GameObject& object, const Colors& colors) {
    if (Renderer* renderer = object.GetComponent<Renderer>(); renderer && !object.GetComponent<CoinVisualHandler>()) {
        CoinVisualHandler* handler = object.AddComponent<CoinVisualHandler>();
        for (const Material& m : renderer->materials) handler->boostedMaterials.push_back(Boosted(m, colors));
    }
    for (Transform* child : object.GetTransform().Children()) AddVisualHandlers(child->Owner(), colors);
}

// The special coin: a coin of its own kind on the first kind's path, with its idle path values.
// It stays outside the roster's kinds and is never saved, so a boost's coin never outlives its run.
SpecialCoin* BuildSpecialCoin(BuildContext& b, const SpecialCoinSettings& s, const Colors& colors) {
    Scene& scene = b.scene;
    auto first = b.templates.find("Coin.0");
    Coin* model = first != b.templates.end() && first->second ? first->second->GetComponent<Coin>() : nullptr;
    if (!model) {
        b.Fail("events content: the first coin kind (template \"Coin.0\") must be built before the special coin");
        return nullptr;
    }
    for (const auto& [name, object] : b.templates) {
        if (name.rfind("Coin.", 0) != 0 || !object) continue;
        if (Coin* kind = object->GetComponent<Coin>(); kind && kind->Id == s.id) {
            b.Fail(Context::Current()->resources().PathOf("Boosts") + ": field \"specialCoin.coin.id\" " + std::to_string(s.id) +
                   " is the id of the coin kind \"" + object->name + "\"; the special coin needs an id of its own");
            return nullptr;
        }
    }

    GameObject* piece = scene.CreateTemplate("Pasta.special");
    piece->AddComponent<Animator>()->SetFloat("Time", 0);
    piece->AddComponent<Collider>()->SetSphere(s.pieceColliderRadius);
    GameObject* inner = scene.CreateTemplate("Inner", &piece->GetTransform());
    Renderer* pieceRenderer = inner->AddComponent<Renderer>();
    pieceRenderer->mesh = "special";
    pieceRenderer->materials = {Material{"pasta.special", s.color}};

    GameObject* object = scene.CreateTemplate("Coin.special");
    SpecialCoin* coin = object->AddComponent<SpecialCoin>();
    Renderer* coinRenderer = object->AddComponent<Renderer>();
    coinRenderer->mesh = "special";
    coinRenderer->materials = {Material{"coin.special", s.color}};
    auto copyAudio = [&](const Ref<AudioSource>& from, const char* name) -> Ref<AudioSource> {
        if (!from) return {};
        AudioSource* audio = scene.CreateTemplate(name, &object->GetTransform())->AddComponent<AudioSource>();
        audio->clip = from->clip;
        audio->clipLength = from->clipLength;
        audio->loop = from->loop;
        return Ref<AudioSource>(audio);
    };
    coin->moveAudio = copyAudio(model->moveAudio, "MoveAudio");
    coin->fallAudio = copyAudio(model->fallAudio, "FallAudio");

    coin->Id = s.id;
    coin->saveCoinProgress = false;
    coin->moneyMultiplier = s.moneyMultiplier;
    coin->AnimationDuration = model->AnimationDuration;
    coin->spiralCoeffecient = model->spiralCoeffecient;
    coin->StartPosition = model->StartPosition;
    coin->EndPosition = model->EndPosition;
    coin->PositionMap = model->PositionMap;
    coin->YPositionMap = model->YPositionMap;
    coin->pastaPrefab = Ref<GameObject>(piece);
    coin->IdleStartPosition = s.idleStartPosition;
    coin->IdleSpiralCoefficient = s.idleSpiralCoefficient;
    coin->IdlePositionMap = s.idlePositionMap;

    AddVisualHandlers(*piece, colors);
    AddVisualHandlers(*object, colors);
    b.templates["Pasta.special"] = Ref<GameObject>(piece);
    b.templates["Coin.special"] = Ref<GameObject>(object);
    return coin;
}

void BuildSpecialCoinPanel(BuildContext& b, const BoostSettings& s, SpecialCoin* coin, const Colors& colors) {
    Scene& scene = b.scene;
    // The panel's own rectangle covers the canvas, so viewport points scale straight into it.
    GameObject* area = MakeStretched(scene, "SpecialCoinPanel.area", b.canvas);
    SpecialCoinPanel* panel = area->AddComponent<SpecialCoinPanel>();
    panel->HasExtended = s.hasExtended;
    panel->boostDuration = s.boostDuration;
    panel->extendedBoostDuration = s.extendedBoostDuration;
    panel->extendedShowPopupTimer = s.extendedShowPopupTimer;
    panel->cooldownDuration = s.cooldownDuration;
    panel->boostAmount = s.boostAmount;
    panel->specialCoinPrefab = Ref<Coin>(coin);
    panel->bottomInset = b.upgradeRowTop;
    // Clear of the piece: half the button, and about the piece's own half on screen.
    panel->liftAbovePiece = s.offer.size.y * 0.5f + 50;

    // Placed from the panel's bottom-left corner, centred above the point it follows.
    Box offerBox = s.offer;
    offerBox.anchor = {0, 0};
    GameObject* offer = MakeRect(scene, "SpecialCoinPanel", &area->GetTransform(), offerBox);
    AddImage(offer, colors.offer, true);
    AddText(MakeStretched(scene, "SpecialCoinPanel.label", &offer->GetTransform()), s.offer.text, s.offer.fontSize, true);
    AddMethodControl<&Boost<SpecialCoinPanel>::OnClick>(offer, "SpecialCoinPanel", panel);
    panel->activeImage = RectOf(offer);

    panel->countdownText = BuildCountdown(scene, "SpecialCoinPanel", &area->GetTransform(), s.countdown, colors.countdown);
    panel->countdownUI = RectOf(&panel->countdownText->GetTransform().Parent()->Owner());
}

}  // namespace

void ContentParts::BuildEvents(BuildContext& b) {
    const nlohmann::json* json = b.Asset("Boosts");
    if (!json) return;
    const std::string file = Context::Current()->resources().PathOf("Boosts");
    JsonFields f(*json, file);
    BoostSettings income, speed, special;
    PopupLayout popup;
    SpecialCoinSettings coinSettings;
    Colors colors;
    ReadBoost(f, "incomeBoost", income, true);
    ReadBoost(f, "speedBoost", speed, true);
    ReadBoost(f, "specialCoin", special, false);
    if (const nlohmann::json* sc = f.Child("specialCoin")) {
        JsonFields sf(*sc, file, "specialCoin");
        ReadSpecialCoin(sf, coinSettings);
        f.Adopt(sf);
    }
    ReadPopup(f, popup);
    ReadColors(f, colors);
    if (!f.Ok()) {
        b.Fail(f.Error());
        return;
    }
    if (!b.canvas) {
        b.Fail("events content: the fixed scene's canvas must exist before the boosts are built");
        return;
    }

    // The coin kinds' models show the boosted look while the income boost runs.
    for (const auto& [name, object] : b.templates)
        if (object && (name.rfind("Coin.", 0) == 0 || name.rfind("Pasta.", 0) == 0)) AddVisualHandlers(*object, colors);

    SpecialCoin* coin = BuildSpecialCoin(b, coinSettings, colors);
    if (!coin) return;
    BuildSpecialCoinPanel(b, special, coin, colors);
    BuildBoost<IncomeBoost>(b, "IncomeBoost", income, popup, colors);
    BuildBoost<SpeedBoost>(b, "SpeedBoost", speed, popup, colors);
}
