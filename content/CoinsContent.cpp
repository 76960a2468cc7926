// content/CoinsContent.cpp
// Builds the coins part of the game's content: track, blade, coin kinds and pieces, notches,
// floating texts, the camera rig, the input area and the tap-to-start panel.
#include <cmath>
#include <string>
#include <vector>

#include "coins/Coin.h"
#include "coins/CoinManager.h"
#include "coins/Hovering3DText.h"
#include "coins/Notch.h"
#include "coins/NotchManager.h"
#include "coins/SpiralPath.h"
#include "content/BuildContext.h"
#include "content/ControlRegistry.h"
#include "content/UiBuild.h"
#include "engine/Context.h"
#include "engine/data/JsonFields.h"
#include "engine/data/Resources.h"
#include "engine/math/Curve.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/render/AnimationPlayer.h"
#include "engine/render/Animator.h"
#include "engine/render/AudioSource.h"
#include "engine/render/CameraRig.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/GameData.h"
#include "foundation/ModalQueue.h"
#include "game/BladeTurner.h"
#include "game/CameraLocker.h"
#include "game/InputManager.h"
#include "game/SpeedManager.h"
#include "game/TapToStart.h"

namespace {

using UiBuild::ReadCurve;

using UiBuild::ReadColor;
using UiBuild::ReadFloats;
using UiBuild::ReadVec3;

using UiBuild::MakeStretched;

// One coin kind as read from the coinStages list. The position in that list is the kind's
// identity: it becomes the coin's Id and the number in its template keys, and the entry after it
// is what the kind's nextStage points at.
struct Stage {
    std::string name;
    double moneyMultiplier = 0;
    Color color;
    int rings = 0;
};

// The travel of the pieces along the spiral. The same values go to every coin kind in
// BuildCoinKinds and to PathPoint for the notches, so a change here moves both together.
struct PathSettings {
    float animationDuration = 0;
    float spiralTurns = 0;
    Vec3 startPosition;
    Vec3 endPosition;
    Curve positionMap;
    Curve yPositionMap;
};

// Settings shared in shape by the trail of a piece and the two bursts. ReadEffect accepts only
// values above 0 for all three, and caps the emission rate at kMaxEmissionRate.
struct EffectSettings {
    float duration = 1;
    float startLifetime = 1;
    float emissionRate = 10;
};

// Reads a required number and rejects 0 and below. The test is written as not above 0, so a NaN
// fails too. It returns true only for a value that passed, which lets ReadEffect add an upper
// limit without judging a number that was never read.
bool ReadPositive(JsonFields& f, const char* name, float& out) {
    if (!f.Required(name, out)) return false;
    if (!(out > 0)) return f.Fail(name, "must be above 0");
    return true;
}

// Particles per second an effect may emit: each is born at its own index over the rate, and the
// drawing counts them in an int.
constexpr float kMaxEmissionRate = 10000;
// Notch templates are built for every level up front.
constexpr int kMaxNotches = 1000;
// More rings than this no longer read apart on a coin's face.
constexpr int kMaxRings = 8;

// Reads a nested effect object through a reader of its own. The path is built with PathOf because
// the parent is itself nested: the trail sits under pasta, the bursts under particles. The callers
// ignore the result, since a failure stays with the parent.
bool ReadEffect(JsonFields& parent, const char* name, EffectSettings& out) {
    const nlohmann::json* json = parent.Child(name);
    if (!json) return false;
    JsonFields f(*json, parent.File(), parent.PathOf(name));
    ReadPositive(f, "duration", out.duration);
    ReadPositive(f, "startLifetime", out.startLifetime);
    if (ReadPositive(f, "emissionRate", out.emissionRate) && out.emissionRate > kMaxEmissionRate)
        f.Fail("emissionRate", "must be " + std::to_string(static_cast<int>(kMaxEmissionRate)) + " or fewer");
    // Hands the outcome of the nested reader to its parent. BuildCoins looks only at the outermost
    // reader, so each nested reader in these functions has to be adopted or its error would go
    // unnoticed.
    parent.Adopt(f);
    return parent.Ok();
}

// Makes a material from a name and a colour. Rings stay 0 for everything except coins and their
// pieces, which pass the ring count of their stage.
Material MaterialOf(const std::string& name, Color color, int rings = 0) {
    Material m;
    m.name = name;
    m.color = color;
    m.rings = rings;
    return m;
}

// Adds a renderer with exactly one material, replacing whatever list the component started with.
// The material is taken by value and moved in, so each call gives the object its own.
Renderer* AddRenderer(GameObject& object, const char* mesh, Material material) {
    Renderer* r = object.AddComponent<Renderer>();
    r->mesh = mesh;
    r->materials = {std::move(material)};
    return r;
}

// Makes a one-shot effect as a template outside the level trees. The colour comes from the caller,
// not from the asset's effect settings, and the particle size is left alone so that the caller can
// set it on the returned effect.
ParticleEffect* MakeBurst(Scene& scene, const std::string& name, const EffectSettings& s, Color color) {
    GameObject* object = scene.CreateTemplate(name);
    ParticleEffect* effect = object->AddComponent<ParticleEffect>();
    effect->looping = false;
    effect->playOnCreate = true;  // the player only clones it; it starts by itself
    effect->duration = s.duration;
    effect->startLifetime = s.startLifetime;
    effect->emissionRate = s.emissionRate;
    effect->startColor = color;
    return effect;
}

// A point of the pieces' travel at spiral progress t, in the coins' space (the level's origin): the very
// spiral the coins move their pieces along.
Vec3 PathPoint(const PathSettings& path, float t) {
    // The height comes from yPositionMap at t, while positionMap takes no part, because t already
    // is progress along the spiral. Notches are therefore spaced by spiral progress and not by
    // time.
    return SpiralPoint(t, path.spiralTurns, path.yPositionMap.Evaluate(t), path.startPosition, path.endPosition);
}

// Everything the coins part reads from its asset, area by area.
struct CoinsTuning {
    // Filled completely by the Read functions before anything is built. The zeros are only
    // starting values; BuildCoins gives up on a failed read, so the build functions can rely on
    // the ranges checked there.
    float trackRadius = 0;
    Color trackColor;
    float bladeLength = 0;
    Color bladeColor;
    PathSettings path;
    std::vector<Stage> stages;
    float colliderRadius = 0, fallClipSeconds = 0;
    EffectSettings trail;
    std::string moveClip, fallClip;
    float moveSeconds = 0, fallSeconds = 0;
    int notchCount = 0;
    float firstT = 0, lastT = 0, notchClipSeconds = 0;
    Vec3 notchSize;
    std::string notchClip;
    Color notchColor;
    EffectSettings mergeBurst, addCoinBurst;
    Vec3 addCoinPosition;
    float textDuration = 0, textFade = 0, textHeight = 0, textPunch = 0;
    int textFontSize = 0;
    Color textColor;
    // Used purely as a holder for the three position values. It is attached to no object;
    // BuildFixedScene copies the values to the locker on the camera rig.
    CameraLocker lockerValues;
    float sensitivity = 0;
    std::string tapLabel;
    int tapFontSize = 0, tapSortOrder = 0;
    Color tapDim;
};

// The shared templates every level's roster points at.
struct CoinTemplates {
    // In stage order, so the kind at index i has Id i. BuildLevel copies them into each roster in
    // this same order.
    std::vector<Coin*> kinds;
    ParticleEffect* mergeEffect = nullptr;
    ParticleEffect* addCoinEffect = nullptr;
};

// Reads two independent areas. Each gets a reader with its own path, so that an error names the
// area it came from, and both end up in the one reader BuildCoins checks.
void ReadTrackAndBlade(JsonFields& f, CoinsTuning& t) {
    if (const nlohmann::json* track = f.Child("track")) {
        JsonFields tf(*track, f.File(), "track");
        ReadPositive(tf, "radius", t.trackRadius);
        ReadColor(tf, "color", t.trackColor);
        f.Adopt(tf);
    }
    if (const nlohmann::json* blade = f.Child("blade")) {
        JsonFields bf(*blade, f.File(), "blade");
        ReadPositive(bf, "length", t.bladeLength);
        ReadColor(bf, "color", t.bladeColor);
        f.Adopt(bf);
    }
}

// Reads the travel of the pieces, including the two curves that are later copied into every coin
// kind.
void ReadPath(JsonFields& f, PathSettings& path) {
    const nlohmann::json* p = f.Child("path");
    if (!p) return;
    JsonFields pf(*p, f.File(), "path");
    // The range is half open: 0 and 0.8 pass, while 1 is refused, since the travel has to end
    // before the blade cycle does. The check runs only when the number was really read.
    if (pf.Required("animationDuration", path.animationDuration) && !(path.animationDuration >= 0 && path.animationDuration < 1))
        pf.Fail("animationDuration", "must be at least 0 and below 1 (a share of one blade cycle)");
    pf.Required("spiralTurns", path.spiralTurns);
    ReadVec3(pf, "startPosition", path.startPosition);
    ReadVec3(pf, "endPosition", path.endPosition);
    ReadCurve(pf, "positionMap", path.positionMap);
    ReadCurve(pf, "yPositionMap", path.yPositionMap);
    f.Adopt(pf);
}

// Reads the list of coin kinds from the raw JSON, because it is an array and not a nested object.
// That is why it needs the JSON as well as the reader, and why it has to check the reader's state
// by itself.
void ReadStages(JsonFields& f, const nlohmann::json& json, std::vector<Stage>& stages) {
    // An earlier area has already failed, so its error is kept and the list is not looked at.
    if (!f.Ok()) return;
    auto it = json.find("coinStages");
    if (it == json.end() || !it->is_array()) {
        f.Fail("coinStages", "expected a list of coin kinds");
        return;
    }
    // The minimum also protects the build: BuildEffectsAndText takes the colour of the first stage
    // without checking that there is one.
    if (it->size() < 2) {
        f.Fail("coinStages", "needs at least two kinds (a merge makes the next one)");
        return;
    }
    // Stops at the first bad entry, and the index in the path tells which one it was, such as
    // coinStages[2]. The bad entry is still appended, which does no harm because BuildCoins drops
    // the whole tuning after a failure.
    for (std::size_t i = 0; i < it->size() && f.Ok(); ++i) {
        JsonFields sf((*it)[i], f.File(), "coinStages[" + std::to_string(i) + "]");
        Stage s;
        sf.Required("name", s.name);
        sf.Required("moneyMultiplier", s.moneyMultiplier);
        ReadColor(sf, "color", s.color);
        if (sf.Required("rings", s.rings) && (s.rings < 0 || s.rings > kMaxRings))
            sf.Fail("rings", "must be from 0 to " + std::to_string(kMaxRings));
        f.Adopt(sf);
        stages.push_back(s);
    }
}

// Reads the settings that BuildCoinKinds applies to every stage alike: the piece's collider and
// trail, and the two sounds of a coin. Each clip comes with its length in seconds, which has to be
// above 0.
void ReadPastaAndSounds(JsonFields& f, CoinsTuning& t) {
    if (const nlohmann::json* p = f.Child("pasta")) {
        JsonFields pf(*p, f.File(), "pasta");
        ReadPositive(pf, "colliderRadius", t.colliderRadius);
        ReadPositive(pf, "fallClipSeconds", t.fallClipSeconds);
        ReadEffect(pf, "trail", t.trail);
        f.Adopt(pf);
    }
    if (const nlohmann::json* s = f.Child("sounds")) {
        JsonFields sf(*s, f.File(), "sounds");
        sf.Required("move", t.moveClip);
        ReadPositive(sf, "moveSeconds", t.moveSeconds);
        sf.Required("fall", t.fallClip);
        ReadPositive(sf, "fallSeconds", t.fallSeconds);
        f.Adopt(sf);
    }
}

// Reads the number of notches, their stretch of the spiral and their look. The count has to be
// from 1 to kMaxNotches; BuildLevel divides by the count less one and treats a single notch
// separately.
void ReadNotches(JsonFields& f, CoinsTuning& t) {
    const nlohmann::json* n = f.Child("notches");
    if (!n) return;
    JsonFields nf(*n, f.File(), "notches");
    if (nf.Required("count", t.notchCount) && t.notchCount < 1) nf.Fail("count", "must be at least 1");
    // Asks for a reader without errors first, so a count that is missing or below 1 keeps its own
    // message.
    if (nf.Ok() && t.notchCount > kMaxNotches) nf.Fail("count", "must be " + std::to_string(kMaxNotches) + " or fewer");
    nf.Required("firstT", t.firstT);
    // Compares with firstT, so firstT has to be read before this line. Equal values are refused as
    // well, which keeps several notches from landing on one point.
    if (nf.Required("lastT", t.lastT) && !(t.lastT > t.firstT)) nf.Fail("lastT", "must be above firstT");
    ReadVec3(nf, "size", t.notchSize);
    nf.Required("clip", t.notchClip);
    ReadPositive(nf, "clipSeconds", t.notchClipSeconds);
    ReadColor(nf, "color", t.notchColor);
    f.Adopt(nf);
}

// Reads the two bursts with the place of the add-coin one, then the floating text. Both text
// durations have to be above 0, while height and punch scale may be any number.
void ReadEffectsAndText(JsonFields& f, CoinsTuning& t) {
    if (const nlohmann::json* p = f.Child("particles")) {
        JsonFields pf(*p, f.File(), "particles");
        ReadEffect(pf, "merge", t.mergeBurst);
        ReadEffect(pf, "addCoin", t.addCoinBurst);
        ReadVec3(pf, "addCoinPosition", t.addCoinPosition);
        f.Adopt(pf);
    }
    if (const nlohmann::json* h = f.Child("hoveringText")) {
        JsonFields tf(*h, f.File(), "hoveringText");
        ReadPositive(tf, "duration", t.textDuration);
        ReadPositive(tf, "fadeOutDuration", t.textFade);
        tf.Required("height", t.textHeight);
        tf.Required("punchScale", t.textPunch);
        if (tf.Required("fontSize", t.textFontSize)) UiBuild::CheckFontSize(tf, "fontSize", t.textFontSize);
        ReadColor(tf, "color", t.textColor);
        f.Adopt(tf);
    }
}

// Reads the settings used by BuildFixedScene. Unlike the coins and notches, these are applied once
// for the scene and not once per level.
void ReadCameraAndInput(JsonFields& f, CoinsTuning& t) {
    if (const nlohmann::json* c = f.Child("camera")) {
        JsonFields cf(*c, f.File(), "camera");
        cf.Required("xPosition", t.lockerValues.xPosition);
        cf.Required("yPosition", t.lockerValues.yPosition);
        cf.Required("zPosition", t.lockerValues.zPosition);
        f.Adopt(cf);
    }
    if (const nlohmann::json* i = f.Child("input")) {
        JsonFields inf(*i, f.File(), "input");
        inf.Required("sensitivity", t.sensitivity);
        f.Adopt(inf);
    }
    if (const nlohmann::json* s = f.Child("tapToStart")) {
        JsonFields tf(*s, f.File(), "tapToStart");
        tf.Required("label", t.tapLabel);
        if (tf.Required("fontSize", t.tapFontSize)) UiBuild::CheckFontSize(tf, "fontSize", t.tapFontSize);
        tf.Required("sortOrder", t.tapSortOrder);
        ReadColor(tf, "dim", t.tapDim);
        f.Adopt(tf);
    }
}

// Templates outside every tree: one piece and one coin kind per stage, each kind pointing at the next.
std::vector<Coin*> BuildCoinKinds(BuildContext& b, const CoinsTuning& t) {
    Scene& scene = b.scene;
    const PathSettings& path = t.path;
    std::vector<Coin*> kinds;
    // Each pass makes two separate templates, a piece and a coin, and ties them together through
    // pastaPrefab. The links between kinds have to wait until all of them exist.
    for (std::size_t i = 0; i < t.stages.size(); ++i) {
        const Stage& s = t.stages[i];
        GameObject* piece = scene.CreateTemplate("Pasta." + std::to_string(i));
        Animator* animator = piece->AddComponent<Animator>();
        animator->SetFloat("Time", 0);  // the parameter exists up front, so setting it never grows the list
        Collider* collider = piece->AddComponent<Collider>();
        collider->SetSphere(t.colliderRadius);
        GameObject* inner = scene.CreateTemplate("Inner", &piece->GetTransform());
        // The piece and the coin further down get the same colour and rings from the stage, so a
        // coin and the pieces that belong to it look alike.
        AddRenderer(*inner, "pasta", MaterialOf("pasta." + s.name, s.color, s.rings));
        GameObject* trailObject = scene.CreateTemplate("Trail", &piece->GetTransform());
        ParticleEffect* trailEffect = trailObject->AddComponent<ParticleEffect>();
        trailEffect->looping = true;
        trailEffect->playOnCreate = false;  // the coin plays it at high speed
        trailEffect->duration = t.trail.duration;
        trailEffect->startLifetime = t.trail.startLifetime;
        trailEffect->emissionRate = t.trail.emissionRate;
        // The trail takes its timing from the asset, the same for all kinds, but its colour from
        // the stage.
        trailEffect->startColor = s.color;
        b.templates["Pasta." + std::to_string(i)] = Ref<GameObject>(piece);

        GameObject* coinObject = scene.CreateTemplate("Coin." + s.name);
        Coin* coin = coinObject->AddComponent<Coin>();
        AddRenderer(*coinObject, "coin", MaterialOf("coin." + s.name, s.color, s.rings));
        GameObject* moveObject = scene.CreateTemplate("MoveAudio", &coinObject->GetTransform());
        AudioSource* move = moveObject->AddComponent<AudioSource>();
        move->clip = t.moveClip;
        move->clipLength = t.moveSeconds;
        // Only the move sound is set to loop here; the fall sound keeps the component's own
        // setting.
        move->loop = true;
        GameObject* fallObject = scene.CreateTemplate("FallAudio", &coinObject->GetTransform());
        AudioSource* fall = fallObject->AddComponent<AudioSource>();
        fall->clip = t.fallClip;
        fall->clipLength = t.fallSeconds;

        // The Id is the index in the asset's list, so reordering coinStages changes the Ids along
        // with the merge order.
        coin->Id = static_cast<int>(i);
        coin->moneyMultiplier = s.moneyMultiplier;
        // Every kind gets the same path values. BuildLevel places the notches from the same
        // settings, and that agreement is what puts them on the pieces' way.
        coin->AnimationDuration = path.animationDuration;
        coin->spiralCoeffecient = path.spiralTurns;
        coin->StartPosition = path.startPosition;
        coin->EndPosition = path.endPosition;
        coin->PositionMap = path.positionMap;
        coin->YPositionMap = path.yPositionMap;
        coin->pastaPrefab = Ref<GameObject>(piece);
        coin->moveAudio = Ref<AudioSource>(move);
        coin->fallAudio = Ref<AudioSource>(fall);
        kinds.push_back(coin);
        // The key uses the stage's index while the object is named after the stage. A lookup in
        // the template map therefore needs Coin.0 and not the stage's name, and renaming a stage
        // leaves the keys unchanged.
        b.templates["Coin." + std::to_string(i)] = Ref<GameObject>(coinObject);
    }
    // A second pass, because a kind can only point at the next one once that has been made. The
    // last kind gets no link, so the chain ends there. Writing the limit as i + 1 below the size
    // avoids subtracting from an unsigned size.
    for (std::size_t i = 0; i + 1 < kinds.size(); ++i) kinds[i]->nextStage = Ref<Coin>(kinds[i + 1]);
    return kinds;
}

// The merge and add-coin bursts, and the floating payment text the game data hands out.
void BuildEffectsAndText(BuildContext& b, const CoinsTuning& t, CoinTemplates& out) {
    Scene& scene = b.scene;
    // A merge is the big moment: a larger, warmer burst than the add-coin one.
    out.mergeEffect = MakeBurst(scene, "MergeBurst", t.mergeBurst, Color{1.f, 0.86f, 0.5f, 1.f});
    out.mergeEffect->startSize = 2.2f;
    // The add-coin burst has the colour of the first stage.
    out.addCoinEffect = MakeBurst(scene, "AddCoinBurst", t.addCoinBurst, t.stages.front().color);
    b.templates["MergeBurst"] = Ref<GameObject>(&out.mergeEffect->Owner());
    b.templates["AddCoinBurst"] = Ref<GameObject>(&out.addCoinEffect->Owner());

    GameObject* textObject = scene.CreateTemplate("HoveringText");
    AddRenderer(*textObject, "text3d", MaterialOf("text3d", t.textColor));
    Text* text = textObject->AddComponent<Text>();
    text->fontSize = t.textFontSize;
    text->color = t.textColor;
    text->wordWrap = false;
    Hovering3DText* hovering = textObject->AddComponent<Hovering3DText>();
    hovering->duration = t.textDuration;
    hovering->fadeOutDuration = t.textFade;
    hovering->height = t.textHeight;
    hovering->punchScale = t.textPunch;
    // Ties the hovering component to the text on the same object, so the text has to be added
    // first.
    hovering->SetVisibleText(text);
    b.templates["HoveringText"] = Ref<GameObject>(textObject);
    // The data object may be absent, in which case the template is still reachable through the
    // template map but is not set as the default for floating texts.
    if (GameData* data = GameData::Instance()) data->defaultHoveringTextData.HoveringTextPrefab = Ref<Hovering3DText>(hovering);
}

// One level: track, blade, the roster with its speed manager, the notches on the pieces' path.
void BuildLevel(BuildContext& b, GameObject& level, const CoinsTuning& t, const CoinTemplates& shared) {
    Scene& scene = b.scene;
    Transform* root = &level.GetTransform();
    GameObject* track = scene.CreateTemplate("Track", root);
    // The radius scales the two flat axes and leaves the height at 1.
    track->GetTransform().SetLocalScale({t.trackRadius, 1, t.trackRadius});
    AddRenderer(*track, "track", MaterialOf("track", t.trackColor));

    GameObject* coins = scene.CreateTemplate("Coins", root);
    // The speed manager first: the roster takes it from the same object on creation.
    SpeedManager* speed = coins->AddComponent<SpeedManager>();
    CoinManager* roster = coins->AddComponent<CoinManager>();
    // Every level's roster refers to the same kind templates, so a change to one of them affects
    // all levels.
    for (Coin* kind : shared.kinds) roster->coinPrefabs.emplace_back(kind);
    roster->mergeParticle.particleToPlay = Ref<ParticleEffect>(shared.mergeEffect);
    roster->upgradeParticle.particleToPlay = Ref<ParticleEffect>(shared.addCoinEffect);
    // An empty object that only marks a place. Its position is local to the coins object, so it
    // follows the level it belongs to.
    GameObject* spawnPoint = scene.CreateTemplate("AddCoinPoint", &coins->GetTransform());
    spawnPoint->GetTransform().SetLocalPosition(t.addCoinPosition);
    roster->particlePlayPosition = Ref<Transform>(&spawnPoint->GetTransform());

    GameObject* blade = scene.CreateTemplate("Blade", root);
    blade->GetTransform().SetLocalScale({t.bladeLength, 1, 1});
    AddRenderer(*blade, "blade", MaterialOf("blade", t.bladeColor));
    // The blade gets the same speed manager that sits beside the roster, so blade and coins of one
    // level share one source of speed.
    blade->AddComponent<BladeTurner>()->speedManager = Ref<SpeedManager>(speed);

    GameObject* notchRoot = scene.CreateTemplate("Notches", root);
    NotchManager* notchManager = notchRoot->AddComponent<NotchManager>();
    notchManager->x = t.notchCount;
    notchManager->lookTransform = Ref<Transform>(root);
    // The first and the last notch lie exactly on firstT and lastT. With firstT 0.1, lastT 0.9 and
    // a count of 5, the steps are 0.2 and the notches sit at 0.1, 0.3, 0.5, 0.7 and 0.9. A single
    // notch takes firstT, which avoids dividing by zero.
    for (int i = 0; i < t.notchCount; ++i) {
        // Spread evenly over the travel, so every piece passes through each one once per cycle.
        const float at =
            t.notchCount == 1 ? t.firstT : t.firstT + (t.lastT - t.firstT) * static_cast<float>(i) / static_cast<float>(t.notchCount - 1);
        GameObject* notch = scene.CreateTemplate("Notch." + std::to_string(i), &notchRoot->GetTransform());
        notch->GetTransform().SetLocalPosition(PathPoint(t.path, at));
        Collider* volume = notch->AddComponent<Collider>();
        volume->SetBox(t.notchSize);
        volume->isTrigger = true;
        AnimationPlayer* anim = notch->AddComponent<AnimationPlayer>();
        anim->clip = t.notchClip;
        anim->clipLength = t.notchClipSeconds;
        // The clip must not run when the level appears; it waits until something plays it.
        anim->playOnCreate = false;
        AddRenderer(*notch, "notch", MaterialOf("notch", t.notchColor));
        notch->AddComponent<Notch>();
    }
}

// The fixed scene: camera rig, input area, tap-to-start.
void BuildFixedScene(BuildContext& b, const CoinsTuning& t) {
    Scene& scene = b.scene;
    // Never moved after it is made, so it marks the origin of the scene root. The rig both follows
    // it and looks at it.
    GameObject* centre = scene.CreateTemplate("TrackCentre", &b.sceneRoot->GetTransform());
    GameObject* rigObject = scene.CreateTemplate("CameraRig", &b.sceneRoot->GetTransform());
    CameraRig* rig = rigObject->AddComponent<CameraRig>();
    rig->follow = Ref<Transform>(&centre->GetTransform());
    rig->lookAt = Ref<Transform>(&centre->GetTransform());
    CameraLocker* locker = rigObject->AddComponent<CameraLocker>();
    locker->xPosition = t.lockerValues.xPosition;
    locker->yPosition = t.lockerValues.yPosition;
    locker->zPosition = t.lockerValues.zPosition;

    // The input area is the canvas's first child, so every HUD control drawn later sits on top of it.
    GameObject* tap = MakeStretched(scene, "tap", b.canvas);
    tap->GetTransform().SetSiblingIndex(0);
    Image* area = tap->AddComponent<Image>();
    // Alpha 0 keeps the area invisible, although it is stretched over the whole canvas.
    area->color = Color{0, 0, 0, 0};
    tap->AddComponent<EventTrigger>();
    Button* tapButton = tap->AddComponent<Button>();
    tap->AddComponent<InputManager>()->sensitivity = t.sensitivity;
    // The registry keeps just the name and later searches the live scene for an object called that
    // with a button on it. The registered name therefore has to equal the object's name, here and
    // for the start panel below.
    ControlRegistry::Register("tap", tapButton);

    // On top of the whole HUD through its own canvas order, until the first tap hides it.
    GameObject* start = MakeStretched(scene, "TapToStart", b.canvas);
    // The sort order comes from the asset and has to be above the orders of the other canvases,
    // such as the wallet's layer of flying money, for the panel to cover them.
    start->AddComponent<Canvas>()->sortOrder = t.tapSortOrder;
    start->AddComponent<Image>()->color = t.tapDim;
    Button* startButton = start->AddComponent<Button>();
    TapToStart* panel = start->AddComponent<TapToStart>();
    // The panel's target is its own root object, so the dimming image, the button and the label
    // belong to one subtree.
    panel->target = Ref<Transform>(&start->GetTransform());
    panel->button = Ref<Button>(startButton);
    GameObject* label = MakeStretched(scene, "Label", &start->GetTransform());
    Text* labelText = label->AddComponent<Text>();
    labelText->text = t.tapLabel;
    labelText->fontSize = t.tapFontSize;
    UiBuild::FitToBox(*labelText);
    ControlRegistry::Register("TapToStart", startButton);
    // The panels a start brings by themselves wait for the first tap, not under the start screen.
    if (b.modalQueue) b.modalQueue->alsoWaitFor.emplace_back(&start->GetTransform());
}

}  // namespace

// Works in three steps: read the whole asset, check it, then build. No object is created before
// both checks have passed, so a bad asset leaves no half-built coins. The scene root, the canvas
// and the levels have to be in the build context already.
void ContentParts::BuildCoins(BuildContext& b) {
    const nlohmann::json* json = b.Asset("Coins");
    if (!json) return;
    JsonFields f(*json, Context::Current()->resources().PathOf("Coins"));
    CoinsTuning tuning;
    ReadTrackAndBlade(f, tuning);
    ReadPath(f, tuning.path);
    ReadStages(f, *json, tuning.stages);
    ReadPastaAndSounds(f, tuning);
    ReadNotches(f, tuning);
    ReadEffectsAndText(f, tuning);
    ReadCameraAndInput(f, tuning);
    // One check covers all areas, as the Read functions leave their errors in this reader.
    if (!f.Ok()) {
        b.Fail(f.Error());
        return;
    }
    if (!b.canvas || !b.sceneRoot) {
        b.Fail("coins content: the fixed scene and its canvas must exist before the coins are built");
        return;
    }
    // The shared templates come before the levels, because each roster is handed the kinds and the
    // effects while its level is built.
    CoinTemplates shared;
    shared.kinds = BuildCoinKinds(b, tuning);
    BuildEffectsAndText(b, tuning, shared);
    for (GameObject* level : b.levels) BuildLevel(b, *level, tuning, shared);
    BuildFixedScene(b, tuning);
}
