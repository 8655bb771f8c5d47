#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

// Scenery life from the engine's random generator: an animation played at random intervals, one
// of several alternative objects shown (the same choice for every selector of the scene), and a
// spin about z at a random speed that runs on while the game's time stands still.
namespace Cobblecart
{
class RandomIdleAnimation : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(RandomIdleAnimation, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, System::String*, animationName)
    DO2RUR_FIELD(Public, float, minDelay)
    DO2RUR_FIELD(Public, float, maxDelay)

    void Ctor()
    {
        minDelay = 2.0f;
        maxDelay = 5.0f;
    }
    DO2RUR_METHOD(Ctor)
    void Start() { StartCoroutine(IdleLoop()); }
    DO2RUR_METHOD(Start)
    plat::do2rur::Iterator IdleLoop();
    DO2RUR_END
};

class RandomVariantSelector : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(RandomVariantSelector, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<ZizavEngine::GameObject*>*, variants)

    void PickVariant();
    // The variant shown, or null when the shared choice lies past this selector's list.
    ZizavEngine::GameObject* ApplyVariant();
    void OnVariantMessage(std::int32_t) {}
    // The scene picks once as it wakes; every selector shows the pick as it starts.
    void Awake() { PickVariant(); }
    DO2RUR_METHOD(Awake)
    void Start() { ApplyVariant(); }
    DO2RUR_METHOD(Start)
    static std::int32_t get_SelectedIndex() { return selectedIndex; }
    DO2RUR_END

private:
    static inline std::int32_t selectedIndex = 0;
};

class RandomSpinner : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(RandomSpinner, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, float, maxSpeed)
    DO2RUR_FIELD(Public, float, minSpeed)
    DO2RUR_FIELD(Public, float, speed)
    DO2RUR_FIELD(Public, ZizavEngine::Vector2, startAngles)
    DO2RUR_FIELD(Public, float, angle)

    void Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)
    DO2RUR_END
};
}
