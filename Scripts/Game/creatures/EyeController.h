#pragma once

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

// Slides a character's pupils within their eyes towards a look target (or the pointer), squashing
// each as it turns so that the flat pupil reads as a rolling eyeball.
namespace ZizavEngine
{
class GameObject;
class Camera;
}

namespace Cobblecart
{
class EyeEntry : public System::Object
{
    DO2RUR_CLASS(EyeEntry, System::Object)
public:
    DO2RUR_FIELD(Public, bool, lockX)
    DO2RUR_FIELD(Public, bool, lockY)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, pupil)
    DO2RUR_FIELD(Public, float, travel)
    DO2RUR_FIELD(Public, ZizavEngine::Vector2, squash)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, restPosition)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    // The pupil's local position and scale for a turn of the eye.
    void Pose(ZizavEngine::Quaternion turn, ZizavEngine::Vector3& position, ZizavEngine::Vector3& scale);
    DO2RUR_END
};

class EyeController : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(EyeController, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, bool, followPointer)
    DO2RUR_FIELD(Public, float, lookScale)
    DO2RUR_FIELD(Public, float, lookDepth)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<EyeEntry*>*, eyes)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, lookVector)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, lookTarget)
    DO2RUR_FIELD(Private, bool, hasTarget)
    DO2RUR_FIELD(Private, bool, initialized)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)

    void SetLookTarget(float x, float y, float z);
    DO2RUR_METHOD(SetLookTarget)
    void ScaleFollowSpeed(float factor);
    DO2RUR_METHOD(ScaleFollowSpeed)

    bool get_HasTarget() { return hasTarget; }
    ZizavEngine::Vector3 get_LookVector() { return lookVector; }
    // The eyes' turn for a look vector in local space (at most unit length).
    ZizavEngine::Quaternion TurnFor(ZizavEngine::Vector3 look);
    // The camera the pointer is seen through: the first camera tag's object, else the second's.
    static ZizavEngine::Camera* PointerCamera();
    DO2RUR_END
};
}
