#pragma once

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

// On the camera: each frame the camera's motion shifts six tagged groups of background
// objects, and any registered layers, by fixed fractions of it, so that nearer and farther
// scenery seem to lie at different depths; the near group also sinks as the camera rises.
namespace Cobblecart
{
// The base x of a moved object: its world x when the parallax took it on.
class ParallaxBasePosition : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ParallaxBasePosition, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, float, baseX)
    DO2RUR_FIELD(Private, bool, taken)

    void Awake() { Take(); }
    DO2RUR_METHOD(Awake)
    void Take();
    DO2RUR_END
};

struct ParallaxCustomLayer
{
    DO2RUR_STRUCT(ParallaxCustomLayer)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, layer)
    DO2RUR_FIELD(Public, float, speed)
    DO2RUR_END
};

class ParallaxBackground : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ParallaxBackground, ZizavEngine::NuboBehaviour)
public:
    using Group = plat::do2rur::Array<ZizavEngine::GameObject*>;

    DO2RUR_FIELD(Public, Group*, farGroup1)
    DO2RUR_FIELD(Public, Group*, farGroup2)
    DO2RUR_FIELD(Public, Group*, farGroup3)
    DO2RUR_FIELD(Public, Group*, farGroup4)
    DO2RUR_FIELD(Public, Group*, nearGroup)
    DO2RUR_FIELD(Public, Group*, fixedGroup)
    DO2RUR_FIELD(Public, float, nearGroupTopY)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<ParallaxCustomLayer>*, customLayers)
    DO2RUR_FIELD(Public, float, cameraOffsetX)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, lastCameraPosition)

    void Ctor() { customLayers = plat::do2rur::New<System::Collections::Generic::List<ParallaxCustomLayer>>(); }
    DO2RUR_METHOD(Ctor)
    void Start() { Initialize(); }
    DO2RUR_METHOD(Start)
    void Update() { Tick(); }
    DO2RUR_METHOD(Update)

    void Initialize();
    void Tick();
    void MoveGroup(Group* group, float factor);
    ParallaxBasePosition* AddCustomLayer(ZizavEngine::GameObject* layerObject, float speed);
    DO2RUR_END
};
}
