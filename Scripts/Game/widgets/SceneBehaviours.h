#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

// Small behaviours of level and menu objects: one of a list of objects shown, picked at random
// once; an object stretched sideways with the screen's aspect against a 4:3 screen; an object's
// place, turn and size recorded once; an object turned to face away from the main camera.
namespace ZizavEngine
{
class Transform;
}

namespace Cobblecart
{
class RandomChildSelector : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(RandomChildSelector, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<ZizavEngine::GameObject*>*, choices)
    DO2RUR_FIELD(Public, bool, reselectOnEnable)
    DO2RUR_FIELD(Public, std::int32_t, selectedIndex)

    void Ctor() { selectedIndex = -1; }
    DO2RUR_METHOD(Ctor)
    void Start();
    DO2RUR_METHOD(Start)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void Select(std::int32_t index);
    DO2RUR_END
};

class AspectScaler : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(AspectScaler, ZizavEngine::NuboBehaviour)
public:
    static constexpr float kReferenceAspect = 1.3333334f;
    // The width scale for a screen; a screen without an aspect (no height, as a window folded
    // away) leaves the base width.
    static float ScaleX(float baseX, float screenWidth, float screenHeight);

    DO2RUR_FIELD(Public, ZizavEngine::Vector3, baseScale)

    void Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)
    DO2RUR_END
};

class TransformSnapshot : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(TransformSnapshot, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, position)
    DO2RUR_FIELD(Public, ZizavEngine::Quaternion, rotation)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, localScale)

    void Start();
    DO2RUR_METHOD(Start)
    DO2RUR_END
};

class CameraFacing : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(CameraFacing, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, upReference)

    // After the cameras have moved.
    void LateUpdate() { Face(); }
    DO2RUR_METHOD(LateUpdate)
    void Face();
    DO2RUR_END
};
}
