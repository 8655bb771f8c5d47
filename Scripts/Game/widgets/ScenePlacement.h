#pragma once

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/NuboBehaviour.h"

// Small behaviours scenes use to place and switch objects.
namespace ZizavEngine
{
class Camera;
class GameObject;
class Transform;
}

namespace Cobblecart
{
// Shows its child in front of the target camera where the source camera sees this object, at the
// object's apparent size; the object itself stays hidden in the world.
class ScreenAnchor : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ScreenAnchor, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Camera*, sourceCamera)
    DO2RUR_FIELD(Public, ZizavEngine::Camera*, targetCamera)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, anchor)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, shown)

    void LateUpdate() { Place(); }
    DO2RUR_METHOD(LateUpdate)
    // False when the scene has no target camera and the object was destroyed.
    bool Setup();
    void Place();
    DO2RUR_END
};

// Makes its prefabs its children, 100 units in front of itself.
class ChildSpawner : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ChildSpawner, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<ZizavEngine::GameObject*>*, prefabs)

    void Start();
    DO2RUR_METHOD(Start)
    DO2RUR_END
};

// Switches a group of objects on and off together.
class GroupToggle : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(GroupToggle, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, bool, initialState)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, objects)
    DO2RUR_FIELD(Public, bool, state)

    void Start();
    DO2RUR_METHOD(Start)
    void Toggle();
    DO2RUR_END

private:
    void Apply();
};
}
