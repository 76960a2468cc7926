// coins/Hovering3DText.cpp
// The floating amount texts: the lazily made pool under Thrash, and each text's punch, rise and fade.
#include "coins/Hovering3DText.h"

#include <array>
#include <cstdint>

#include "engine/BitCast.h"
#include "engine/Context.h"
#include "engine/ContextLocal.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "foundation/Formats.h"
#include "foundation/GameData.h"
#include "foundation/MotionWanted.h"
#include "game/GameManager.h"

namespace {
constexpr float kPunchSeconds = 0.25f;
constexpr int kPunchVibrato = 10;
constexpr float kPunchElasticity = 1;

ContextLocal<bool> g_warnedNoTemplate;

// Turning a text to the camera depends only on the camera's position, the text's position and its
// parent's rotation. Payments come from a few fixed places under a still camera, so the turns last
// worked out are kept, each under those inputs to the bit; a hit sets exactly the rotation the
// full computation would.
class FacingCache {
public:
    void Face(Transform& t, Vec3 camera) {
        const Transform* parent = t.Parent();
        const Key key = KeyOf(camera, t.Position(), parent ? parent->Rotation() : Quat::identity(), parent != nullptr);
        Entry& entry = _entries[Slot(key)];
        if (entry.used && entry.key == key) {
            t.SetLocalRotation(entry.local);
            return;
        }
        t.LookAt(camera);
        // Its readable side is its back: turn it round to face the camera.
        t.Rotate(Vec3::up(), 180, Space::Self);
        entry = {key, t.LocalRotation(), true};
    }

private:
    static constexpr std::size_t kEntries = 64;
    using Key = std::array<std::uint32_t, 11>;  // camera, position, parent rotation, has a parent
    struct Entry {
        Key key{};
        Quat local;
        bool used = false;
    };

    static Key KeyOf(Vec3 camera, Vec3 position, Quat parent, bool hasParent) {
        const float values[] = {camera.x, camera.y, camera.z, position.x, position.y, position.z, parent.x, parent.y, parent.z, parent.w};
        Key key{};
        for (std::size_t i = 0; i < std::size(values); ++i) key[i] = BitCast<std::uint32_t>(values[i]);
        key[10] = hasParent ? 1 : 0;
        return key;
    }
    // The camera rarely moves: the text's position picks the slot.
    static std::size_t Slot(const Key& key) {
        std::uint32_t h = 2166136261u;
        for (std::size_t i = 3; i < 6; ++i) h = (h ^ key[i]) * 16777619u;
        return (h ^ (h >> 15)) % kEntries;
    }

    std::array<Entry, kEntries> _entries;
};

ContextLocal<FacingCache> g_facings;

Hovering3DText* TemplateText() {
    GameData* data = GameData::Instance();
    return data ? data->defaultHoveringTextData.HoveringTextPrefab.get() : nullptr;
}
}  // namespace

ObjectPool<Hovering3DText>& HoveringTextData::pool() {
    if (_pool) return *_pool;
    const GameData* data = GameData::Instance();
    const HoveringTextData& sizes = data ? data->defaultHoveringTextData : *this;
    _pool = std::make_shared<ObjectPool<Hovering3DText>>(
        []() -> Hovering3DText* {
            Hovering3DText* original = TemplateText();
            if (!original) return nullptr;
            // Under the spawned-objects container, so a level reload clears the texts with the level.
            return Context::Current()->scene().Instantiate(*original, Vec3{}, Quat::identity(), GameManager::Thrash());
        },
        [](Hovering3DText* text) { text->Owner().SetActive(true); }, [](Hovering3DText* text) { text->Owner().SetActive(false); },
        [](Hovering3DText* text) { text->Owner().GetScene().Destroy(&text->Owner()); }, false, sizes.defaultPoolSize, sizes.maxPoolSize);
    return *_pool;
}

std::string Hovering3DText::FormatAmount(double amount) {
    std::string text;
    WriteAmount(text, amount);
    return text;
}

void Hovering3DText::WriteAmount(std::string& out, double amount) {
    static constexpr NumberPattern kAmountPattern = NumberPattern::Parse("0.##");
    out.clear();
    if (amount > 0) out += '+';
    AppendAmount(out, kAmountPattern, amount);
}

Hovering3DText* Hovering3DText::Create(HoveringTextData& hoveringType, double amount, Vec3 position) {
    // Nothing would show it, and nothing else reads a text.
    if (!Context::Current()->presented) return nullptr;
    if (!TemplateText()) {
        if (!*g_warnedNoTemplate) {
            *g_warnedNoTemplate = true;
            Log::Error(
                "Hovering3DText: the tuning data has no floating text template (defaultHoveringTextData.HoveringTextPrefab); payments show "
                "no amount");
        }
        return nullptr;
    }
    ObjectPool<Hovering3DText>& pool = hoveringType.pool();
    Hovering3DText* text = pool.Take();
    // Idle texts waiting for the end-of-frame destruction of a reloaded level are not handed out.
    while (text && text->Owner().IsDestroyPending()) {
        pool.DropIdleIf([](Hovering3DText* idle) { return idle->Owner().IsDestroyPending(); });
        text = pool.Take();
    }
    if (!text) return nullptr;

    Transform& t = text->GetTransform();
    t.SetPosition(position);
    if (Camera* cam = Camera::Main()) g_facings->Face(t, cam->GetTransform().Position());
    *text->_parentPool = hoveringType._pool;
    text->Initialize(amount, text);
    return text;
}

void Hovering3DText::Initialize(double amount, Hovering3DText* self) {
    Text* shown = _visibleText.get();
    Transform& t = shown ? shown->GetTransform() : GetTransform();
    // The only tweens ever started on a text and its transform are its own three, so stopping them
    // by handle stops everything running on it, without a search through every tween of the game.
    Tween::Kill(*_punch);
    Tween::Kill(*_rise);
    Tween::Kill(*_fade);
    if (!*_hasBaseScale) {
        *_hasBaseScale = true;
        *_baseScale = t.LocalScale();
    }
    // A text taken again restarts from its own scale, whatever an interrupted punch left.
    t.SetLocalScale(*_baseScale);

    if (MotionWanted())
        *_punch = Tween::PunchScale(t, Vec3{punchScale, punchScale, punchScale}, kPunchSeconds, kPunchVibrato, kPunchElasticity);
    // Both start values are in place now (the text was just placed), and each tween starts from
    // the value it finds on its first step.
    const float startY = GetTransform().Position().y;
    if (&t != &GetTransform()) t.SetPosition(Vec3{t.Position().x, startY, t.Position().z});
    *_rise = Tween::MoveY(t, startY + height, duration);
    if (shown) {
        shown->SetOpacity(1);
        *_fade = Tween::To<float>(
                     shown, [shown] { return shown->Opacity(); }, [shown](float a) { shown->SetOpacity(a); }, 0.0f, fadeOutDuration)
                     .SetDelay(duration)
                     .OnComplete([self] { self->Release(); });
        WriteAmount(shown->text, amount);
    } else {
        // Nothing to fade: released once the rise is over.
        *_fade = Tween::To<float>(
                     &t, [] { return 0.0f; }, [](float) {}, 1.0f, duration + fadeOutDuration)
                     .OnComplete([self] { self->Release(); });
    }
}

void Hovering3DText::Release() {
    if (auto pool = _parentPool->lock()) pool->Release(this);
}

void Hovering3DText::OnDestroyed() {
    // The pool keeps raw pointers: a text dying with the level leaves the idle list first.
    if (auto pool = _parentPool->lock()) pool->DropIdleIf([this](Hovering3DText* idle) { return idle == this; });
}
