#pragma once

#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/CachedBehaviour.h"

namespace ZizavEngine::Events
{
template<class... A>
class ZizavAction;
} // namespace ZizavEngine::Events

// Small behaviours scenes attach to objects: three child animations started by one event, a root
// that hides by letting its children go, clips and particles that keep their real-time pace while
// the game's time scale is changed, a message broadcaster, a remover by condition, a GUI texture
// kept at the screen's aspect and two small data records.
namespace ZizavEngine
{
class Animation;
class ParticleSystem;
}

namespace Cobblecart
{
using SceneCallback = ZizavEngine::Events::ZizavAction<>;

class TripleAnimationTrigger : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(TripleAnimationTrigger, ZizavEngine::NuboBehaviour)
public:
    static constexpr const char* kFirstChild = "AnimFirst";
    static constexpr const char* kSecondChild = "AnimSecond";
    static constexpr const char* kThirdChild = "AnimThird";

    DO2RUR_FIELD(Public, SceneCallback*, callback)
    DO2RUR_FIELD(Public, ZizavEngine::Animation*, firstAnimation)
    DO2RUR_FIELD(Public, ZizavEngine::Animation*, secondAnimation)
    DO2RUR_FIELD(Public, ZizavEngine::Animation*, thirdAnimation)

    void Start();
    DO2RUR_METHOD(Start)
    // 1 runs the callback, 0 starts the three default clips that are not playing yet.
    void HandleEvent(std::int32_t code);
    DO2RUR_METHOD(HandleEvent)
    DO2RUR_END
};

class ChildHider : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ChildHider, ZizavEngine::NuboBehaviour)
public:
    // Hidden in the hierarchy, never saved, not editable, kept loaded.
    static constexpr std::int32_t kHiddenFlags = 61;

    DO2RUR_FIELD(Public, System::Collections::Generic::List<ZizavEngine::Transform*>*, detachedChildren)

    // The engine refuses a new parent while an object is switched on or off: the hider lets go
    // as it wakes, and takes its children back when sent "Show".
    void Hide();
    DO2RUR_METHOD(Hide)
    void Show();
    DO2RUR_METHOD(Show)
    void Awake() { Hide(); }
    DO2RUR_METHOD(Awake)
    DO2RUR_END
};

// Clears its object's hide flags as it wakes.
class HideFlagsClearer : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(HideFlagsClearer, ZizavEngine::NuboBehaviour)
public:
    void Awake();
    DO2RUR_METHOD(Awake)
    DO2RUR_END
};

class RealtimeAnimation : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(RealtimeAnimation, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Animation*, animation)
    DO2RUR_FIELD(Public, float, elapsed)

    void Update();
    DO2RUR_METHOD(Update)
    DO2RUR_END
};

class RealtimeParticles : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(RealtimeParticles, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::ParticleSystem*, particles)

    ZizavEngine::ParticleSystem* get_Particles();
    void Update();
    DO2RUR_METHOD(Update)
    DO2RUR_END
};

class TuningComponent : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(TuningComponent, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, float, amount)
    DO2RUR_FIELD(Public, float, limit)
    DO2RUR_FIELD(Public, System::Object*, target)

    void Ctor()
    {
        amount = 0.2f;
        limit = -1.0f;
    }
    DO2RUR_METHOD(Ctor)
    void set_Target(System::Object* value) { target = value; }
    DO2RUR_END
};

class SceneMessageBroadcaster : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(SceneMessageBroadcaster, ZizavEngine::NuboBehaviour)
public:
    static constexpr const char* kReceiverName = "SceneMessageReceiver";
    static constexpr const char* kReceiverMessage = "OnSceneMessage";
    static constexpr const char* kOwnMessage = "OnSceneMessageSent";

    void Broadcast();
    void Start() { Broadcast(); }
    DO2RUR_METHOD(Start)
    void OnDestroy() {}
    DO2RUR_METHOD(OnDestroy)
    DO2RUR_END
};

class ConditionalRemover : public CachedBehaviour
{
    DO2RUR_CLASS(ConditionalRemover, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, std::int32_t, Mode)
    DO2RUR_FIELD(Public, bool, KeepObject)

    static bool ConditionHolds(std::int32_t mode);
    void Start();
    DO2RUR_METHOD(Start)
    DO2RUR_END
};

class GuiTextureAspect : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(GuiTextureAspect, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, baseScale)

    void Start();
    DO2RUR_METHOD(Start)
    // The screen can turn or change size at any frame.
    void Update() { Apply(); }
    DO2RUR_METHOD(Update)
    void Apply();
    // The y scale that gives a texture of aspect tw:th the screen's sw:sh.
    static float ScaleY(float baseY, float sw, float sh, float tw, float th);
    // Whether both sizes have an aspect to keep: an empty texture or screen has none.
    static bool HasAspect(float sw, float sh, float tw, float th);
    DO2RUR_END
};

// An object that stays on only its first few starts over the player's whole history.
class LimitedAppearance : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LimitedAppearance, ZizavEngine::NuboBehaviour)
public:
    static constexpr const char* kKeyPrefix = "cobblecart.appearances.";

    DO2RUR_FIELD(Public, System::String*, counterName)
    DO2RUR_FIELD(Public, std::int32_t, maxAppearances)

    void Ctor()
    {
        counterName = System::String::New("");
        maxAppearances = 1;
    }
    DO2RUR_METHOD(Ctor)
    void Start();
    DO2RUR_METHOD(Start)
    std::string Key();
    DO2RUR_END
};

// Hides its target while the shop panel it opens at scene start is up; shows it again once the
// panel closes.
class ShopDeferredObject : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ShopDeferredObject, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, target)

    void Start();
    DO2RUR_METHOD(Start)
    void ShowTarget();
    DO2RUR_END
};

// Shows its object's renderer only while the player owns the item kind.
class OwnedItemRenderer : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(OwnedItemRenderer, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, std::int32_t, itemKind)

    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    // The screen input's code is not read: any input may follow a purchase.
    void Refresh(std::int32_t code);
    DO2RUR_END
};

// Met once the player's counter currency (the coins) reaches the threshold.
class CounterThreshold : public System::Object
{
    DO2RUR_CLASS(CounterThreshold, System::Object)
public:
    DO2RUR_FIELD(Public, std::int32_t, threshold)

    bool IsMet();
    DO2RUR_METHOD(IsMet)
    DO2RUR_END
};

class ValuePairAsset : public ZizavEngine::ScriptableObject
{
    DO2RUR_CLASS(ValuePairAsset, ZizavEngine::ScriptableObject)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Object*, First)
    DO2RUR_FIELD(Public, ZizavEngine::Object*, Second)

    ZizavEngine::Object* get_First() { return First; }
    ZizavEngine::Object* get_Second() { return Second; }
    void Set(ZizavEngine::Object* first, ZizavEngine::Object* second)
    {
        First = first;
        Second = second;
    }
    DO2RUR_END
};

class NamedEntry : public System::Object
{
    DO2RUR_CLASS(NamedEntry, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, Text)

    void Ctor() { Text = System::String::New(""); }
    DO2RUR_METHOD(Ctor)
    System::String* get_Text() { return Text; }
    virtual void OnSelected() {}
    virtual void OnCleared() {}
    DO2RUR_END
};
}
