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
#include "content/UiBuild.h"
#include "content/ControlRegistry.h"
#include "engine/Context.h"
#include "engine/Curve.h"
#include "engine/JsonFields.h"
#include "engine/MathUtil.h"
#include "engine/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/render/Animator.h"
#include "engine/render/AnimationPlayer.h"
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

struct Stage {
    std::string name;
    double moneyMultiplier = 0;
    Color color;
    int rings = 0;
};

struct PathSettings {
    float animationDuration = 0;
    float spiralTurns = 0;
    Vec3 startPosition;
    Vec3 endPosition;
    Curve positionMap;
    Curve yPositionMap;
};

struct EffectSettings {
    float duration = 1;
    float startLifetime = 1;
    float emissionRate = 10;
};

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

bool ReadEffect(JsonFields& parent, const char* name, EffectSettings& out) {
    const nlohmann::json* json = parent.Child(name);
    if (!json) return false;
    JsonFields f(*json, parent.File(), parent.PathOf(name));
    ReadPositive(f, "duration", out.duration);
    ReadPositive(f, "startLifetime", out.startLifetime);
    if (ReadPositive(f, "emissionRate", out.emissionRate) && out.emissionRate > kMaxEmissionRate)
        f.Fail("emissionRate", "must be " + std::to_string(static_cast<int>(kMaxEmissionRate)) + " or fewer");
    parent.Adopt(f);
    return parent.Ok();
}

Material MaterialOf(const std::string& name, Color color, int rings = 0) {
    Material m;
    m.name = name;
    m.color = color;
    m.rings = rings;
    return m;
}

Renderer* AddRenderer(GameObject& object, const char* mesh, Material material) {
    Renderer* r = object.AddComponent<Renderer>();
    r->mesh = mesh;
    r->materials = {std::move(material)};
    return r;
}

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
    return SpiralPoint(t, path.spiralTurns, path.yPositionMap.Evaluate(t), path.startPosition, path.endPosition);
}

}  // namespace

void ContentParts::BuildCoins(BuildContext& b) {
    const nlohmann::json* json = b.Asset("Coins");
    if (!json) return;
    const std::string file = Context::Current()->resources().PathOf("Coins");
    JsonFields f(*json, file);
    Scene& scene = b.scene;

    // ----- tuning -----
    float trackRadius = 0;
    Color trackColor, bladeColor;
    float bladeLength = 0;
    if (const nlohmann::json* track = f.Child("track")) {
        JsonFields tf(*track, file, "track");
        ReadPositive(tf, "radius", trackRadius);
        ReadColor(tf, "color", trackColor);
        f.Adopt(tf);
    }
    if (const nlohmann::json* blade = f.Child("blade")) {
        JsonFields bf(*blade, file, "blade");
        ReadPositive(bf, "length", bladeLength);
        ReadColor(bf, "color", bladeColor);
        f.Adopt(bf);
    }
    PathSettings path;
    if (const nlohmann::json* p = f.Child("path")) {
        JsonFields pf(*p, file, "path");
        if (pf.Required("animationDuration", path.animationDuration) && !(path.animationDuration >= 0 && path.animationDuration < 1))
            pf.Fail("animationDuration", "must be at least 0 and below 1 (a share of one blade cycle)");
        pf.Required("spiralTurns", path.spiralTurns);
        ReadVec3(pf, "startPosition", path.startPosition);
        ReadVec3(pf, "endPosition", path.endPosition);
        ReadCurve(pf, "positionMap", path.positionMap);
        ReadCurve(pf, "yPositionMap", path.yPositionMap);
        f.Adopt(pf);
    }
    std::vector<Stage> stages;
    if (f.Ok()) {
        auto it = json->find("coinStages");
        if (it == json->end() || !it->is_array()) {
            f.Fail("coinStages", "expected a list of coin kinds");
        } else if (it->size() < 2) {
            f.Fail("coinStages", "needs at least two kinds (a merge makes the next one)");
        } else {
            for (std::size_t i = 0; i < it->size() && f.Ok(); ++i) {
                JsonFields sf((*it)[i], file, "coinStages[" + std::to_string(i) + "]");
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
    }
    float colliderRadius = 0, fallClipSeconds = 0;
    EffectSettings trail;
    if (const nlohmann::json* p = f.Child("pasta")) {
        JsonFields pf(*p, file, "pasta");
        ReadPositive(pf, "colliderRadius", colliderRadius);
        ReadPositive(pf, "fallClipSeconds", fallClipSeconds);
        ReadEffect(pf, "trail", trail);
        f.Adopt(pf);
    }
    std::string moveClip, fallClip;
    float moveSeconds = 0, fallSeconds = 0;
    if (const nlohmann::json* s = f.Child("sounds")) {
        JsonFields sf(*s, file, "sounds");
        sf.Required("move", moveClip);
        ReadPositive(sf, "moveSeconds", moveSeconds);
        sf.Required("fall", fallClip);
        ReadPositive(sf, "fallSeconds", fallSeconds);
        f.Adopt(sf);
    }
    int notchCount = 0;
    float firstT = 0, lastT = 0, notchClipSeconds = 0;
    Vec3 notchSize;
    std::string notchClip;
    Color notchColor;
    if (const nlohmann::json* n = f.Child("notches")) {
        JsonFields nf(*n, file, "notches");
        if (nf.Required("count", notchCount) && notchCount < 1) nf.Fail("count", "must be at least 1");
        if (nf.Ok() && notchCount > kMaxNotches) nf.Fail("count", "must be " + std::to_string(kMaxNotches) + " or fewer");
        nf.Required("firstT", firstT);
        if (nf.Required("lastT", lastT) && !(lastT > firstT)) nf.Fail("lastT", "must be above firstT");
        ReadVec3(nf, "size", notchSize);
        nf.Required("clip", notchClip);
        ReadPositive(nf, "clipSeconds", notchClipSeconds);
        ReadColor(nf, "color", notchColor);
        f.Adopt(nf);
    }
    EffectSettings mergeBurst, addCoinBurst;
    Vec3 addCoinPosition;
    if (const nlohmann::json* p = f.Child("particles")) {
        JsonFields pf(*p, file, "particles");
        ReadEffect(pf, "merge", mergeBurst);
        ReadEffect(pf, "addCoin", addCoinBurst);
        ReadVec3(pf, "addCoinPosition", addCoinPosition);
        f.Adopt(pf);
    }
    float textDuration = 0, textFade = 0, textHeight = 0, textPunch = 0;
    int textFontSize = 0;
    Color textColor;
    if (const nlohmann::json* t = f.Child("hoveringText")) {
        JsonFields tf(*t, file, "hoveringText");
        ReadPositive(tf, "duration", textDuration);
        ReadPositive(tf, "fadeOutDuration", textFade);
        tf.Required("height", textHeight);
        tf.Required("punchScale", textPunch);
        if (tf.Required("fontSize", textFontSize)) UiBuild::CheckFontSize(tf, "fontSize", textFontSize);
        ReadColor(tf, "color", textColor);
        f.Adopt(tf);
    }
    CameraLocker lockerValues;
    if (const nlohmann::json* c = f.Child("camera")) {
        JsonFields cf(*c, file, "camera");
        cf.Required("xPosition", lockerValues.xPosition);
        cf.Required("yPosition", lockerValues.yPosition);
        cf.Required("zPosition", lockerValues.zPosition);
        f.Adopt(cf);
    }
    float sensitivity = 0;
    if (const nlohmann::json* i = f.Child("input")) {
        JsonFields inf(*i, file, "input");
        inf.Required("sensitivity", sensitivity);
        f.Adopt(inf);
    }
    std::string tapLabel;
    int tapFontSize = 0, tapSortOrder = 0;
    Color tapDim;
    if (const nlohmann::json* t = f.Child("tapToStart")) {
        JsonFields tf(*t, file, "tapToStart");
        tf.Required("label", tapLabel);
        if (tf.Required("fontSize", tapFontSize)) UiBuild::CheckFontSize(tf, "fontSize", tapFontSize);
        tf.Required("sortOrder", tapSortOrder);
        ReadColor(tf, "dim", tapDim);
        f.Adopt(tf);
    }
    if (!f.Ok()) {
        b.Fail(f.Error());
        return;
    }
    if (!b.canvas || !b.sceneRoot) {
        b.Fail("coins content: the fixed scene and its canvas must exist before the coins are built");
        return;
    }

    // ----- templates outside every tree: pieces, coin kinds, effects, the floating text -----
    std::vector<Coin*> kinds;
    for (std::size_t i = 0; i < stages.size(); ++i) {
        const Stage& s = stages[i];
        GameObject* piece = scene.CreateTemplate("Pasta." + std::to_string(i));
        Animator* animator = piece->AddComponent<Animator>();
        animator->SetFloat("Time", 0);  // the parameter exists up front, so setting it never grows the list
        Collider* collider = piece->AddComponent<Collider>();
        collider->SetSphere(colliderRadius);
        GameObject* inner = scene.CreateTemplate("Inner", &piece->GetTransform());
        AddRenderer(*inner, "pasta", MaterialOf("pasta." + s.name, s.color, s.rings));
        GameObject* trailObject = scene.CreateTemplate("Trail", &piece->GetTransform());
        ParticleEffect* trailEffect = trailObject->AddComponent<ParticleEffect>();
        trailEffect->looping = true;
        trailEffect->playOnCreate = false;  // the coin plays it at high speed
        trailEffect->duration = trail.duration;
        trailEffect->startLifetime = trail.startLifetime;
        trailEffect->emissionRate = trail.emissionRate;
        trailEffect->startColor = s.color;
        b.templates["Pasta." + std::to_string(i)] = Ref<GameObject>(piece);

        GameObject* coinObject = scene.CreateTemplate("Coin." + s.name);
        Coin* coin = coinObject->AddComponent<Coin>();
        AddRenderer(*coinObject, "coin", MaterialOf("coin." + s.name, s.color, s.rings));
        GameObject* moveObject = scene.CreateTemplate("MoveAudio", &coinObject->GetTransform());
        AudioSource* move = moveObject->AddComponent<AudioSource>();
        move->clip = moveClip;
        move->clipLength = moveSeconds;
        move->loop = true;
        GameObject* fallObject = scene.CreateTemplate("FallAudio", &coinObject->GetTransform());
        AudioSource* fall = fallObject->AddComponent<AudioSource>();
        fall->clip = fallClip;
        fall->clipLength = fallSeconds;

        coin->Id = static_cast<int>(i);
        coin->moneyMultiplier = s.moneyMultiplier;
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
        b.templates["Coin." + std::to_string(i)] = Ref<GameObject>(coinObject);
    }
    for (std::size_t i = 0; i + 1 < kinds.size(); ++i) kinds[i]->nextStage = Ref<Coin>(kinds[i + 1]);

    // A merge is the big moment: a larger, warmer burst than the add-coin one.
    ParticleEffect* mergeEffect = MakeBurst(scene, "MergeBurst", mergeBurst, Color{1.f, 0.86f, 0.5f, 1.f});
    mergeEffect->startSize = 2.2f;
    ParticleEffect* addCoinEffect = MakeBurst(scene, "AddCoinBurst", addCoinBurst, stages.front().color);
    b.templates["MergeBurst"] = Ref<GameObject>(&mergeEffect->Owner());
    b.templates["AddCoinBurst"] = Ref<GameObject>(&addCoinEffect->Owner());

    GameObject* textObject = scene.CreateTemplate("HoveringText");
    AddRenderer(*textObject, "text3d", MaterialOf("text3d", textColor));
    Text* text = textObject->AddComponent<Text>();
    text->fontSize = textFontSize;
    text->color = textColor;
    text->wordWrap = false;
    Hovering3DText* hovering = textObject->AddComponent<Hovering3DText>();
    hovering->duration = textDuration;
    hovering->fadeOutDuration = textFade;
    hovering->height = textHeight;
    hovering->punchScale = textPunch;
    hovering->SetVisibleText(text);
    b.templates["HoveringText"] = Ref<GameObject>(textObject);
    if (GameData* data = GameData::Instance()) data->defaultHoveringTextData.HoveringTextPrefab = Ref<Hovering3DText>(hovering);

    // ----- every level: track, blade, the roster with its speed manager, the notches -----
    for (GameObject* level : b.levels) {
        Transform* root = &level->GetTransform();
        GameObject* track = scene.CreateTemplate("Track", root);
        track->GetTransform().SetLocalScale({trackRadius, 1, trackRadius});
        AddRenderer(*track, "track", MaterialOf("track", trackColor));

        GameObject* coins = scene.CreateTemplate("Coins", root);
        // The speed manager first: the roster takes it from the same object on creation.
        SpeedManager* speed = coins->AddComponent<SpeedManager>();
        CoinManager* roster = coins->AddComponent<CoinManager>();
        for (Coin* kind : kinds) roster->coinPrefabs.emplace_back(kind);
        roster->mergeParticle.particleToPlay = Ref<ParticleEffect>(mergeEffect);
        roster->upgradeParticle.particleToPlay = Ref<ParticleEffect>(addCoinEffect);
        GameObject* spawnPoint = scene.CreateTemplate("AddCoinPoint", &coins->GetTransform());
        spawnPoint->GetTransform().SetLocalPosition(addCoinPosition);
        roster->particlePlayPosition = Ref<Transform>(&spawnPoint->GetTransform());

        GameObject* blade = scene.CreateTemplate("Blade", root);
        blade->GetTransform().SetLocalScale({bladeLength, 1, 1});
        AddRenderer(*blade, "blade", MaterialOf("blade", bladeColor));
        blade->AddComponent<BladeTurner>()->speedManager = Ref<SpeedManager>(speed);

        GameObject* notchRoot = scene.CreateTemplate("Notches", root);
        NotchManager* notchManager = notchRoot->AddComponent<NotchManager>();
        notchManager->x = notchCount;
        notchManager->lookTransform = Ref<Transform>(root);
        for (int i = 0; i < notchCount; ++i) {
            // Spread evenly over the travel, so every piece passes through each one once per cycle.
            const float t = notchCount == 1 ? firstT : firstT + (lastT - firstT) * static_cast<float>(i) / static_cast<float>(notchCount - 1);
            GameObject* notch = scene.CreateTemplate("Notch." + std::to_string(i), &notchRoot->GetTransform());
            notch->GetTransform().SetLocalPosition(PathPoint(path, t));
            Collider* volume = notch->AddComponent<Collider>();
            volume->SetBox(notchSize);
            volume->isTrigger = true;
            AnimationPlayer* anim = notch->AddComponent<AnimationPlayer>();
            anim->clip = notchClip;
            anim->clipLength = notchClipSeconds;
            anim->playOnCreate = false;
            AddRenderer(*notch, "notch", MaterialOf("notch", notchColor));
            notch->AddComponent<Notch>();
        }
    }

    // ----- the fixed scene: camera rig, input area, tap-to-start -----
    GameObject* centre = scene.CreateTemplate("TrackCentre", &b.sceneRoot->GetTransform());
    GameObject* rigObject = scene.CreateTemplate("CameraRig", &b.sceneRoot->GetTransform());
    CameraRig* rig = rigObject->AddComponent<CameraRig>();
    rig->follow = Ref<Transform>(&centre->GetTransform());
    rig->lookAt = Ref<Transform>(&centre->GetTransform());
    CameraLocker* locker = rigObject->AddComponent<CameraLocker>();
    locker->xPosition = lockerValues.xPosition;
    locker->yPosition = lockerValues.yPosition;
    locker->zPosition = lockerValues.zPosition;

    // The input area is the canvas's first child, so every HUD control drawn later sits on top of it.
    GameObject* tap = MakeStretched(scene, "tap", b.canvas);
    tap->GetTransform().SetSiblingIndex(0);
    Image* area = tap->AddComponent<Image>();
    area->color = Color{0, 0, 0, 0};
    tap->AddComponent<EventTrigger>();
    Button* tapButton = tap->AddComponent<Button>();
    tap->AddComponent<InputManager>()->sensitivity = sensitivity;
    ControlRegistry::Register("tap", tapButton);

    // On top of the whole HUD through its own canvas order, until the first tap hides it.
    GameObject* start = MakeStretched(scene, "TapToStart", b.canvas);
    start->AddComponent<Canvas>()->sortOrder = tapSortOrder;
    start->AddComponent<Image>()->color = tapDim;
    Button* startButton = start->AddComponent<Button>();
    TapToStart* panel = start->AddComponent<TapToStart>();
    panel->target = Ref<Transform>(&start->GetTransform());
    panel->button = Ref<Button>(startButton);
    GameObject* label = MakeStretched(scene, "Label", &start->GetTransform());
    Text* labelText = label->AddComponent<Text>();
    labelText->text = tapLabel;
    labelText->fontSize = tapFontSize;
    UiBuild::FitToBox(*labelText);
    ControlRegistry::Register("TapToStart", startButton);
}
