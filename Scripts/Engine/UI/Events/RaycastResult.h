#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"

namespace ZizavEngine
{
class GameObject;
}

// One object under a pointer, as a raycaster found it; the event system sorts a frame's results
// by these keys (EventSystem::CompareRaycastResults).
namespace ZizavEngine::EventSystems
{
class RaycasterBase;

struct RaycastResult
{
    DO2RUR_STRUCT(RaycastResult)
    GameObject* get_gameObject() const { return m_GameObject; }
    DO2RUR_METHOD(get_gameObject)
    void set_gameObject(GameObject* value) { m_GameObject = value; }
    DO2RUR_METHOD(set_gameObject)
    // Raycaster and object both alive.
    bool get_isValid() const;
    DO2RUR_METHOD(get_isValid)
    // Every field zero or null.
    void Clear() { *this = RaycastResult {}; }
    DO2RUR_METHOD(Clear)
    // Empty when not valid.
    System::String* ToString() const;
    DO2RUR_METHOD(ToString)

    DO2RUR_FIELD(Private, GameObject*, m_GameObject)
    DO2RUR_FIELD(Public, RaycasterBase*, raycaster)
    DO2RUR_FIELD(Public, float, distance)
    DO2RUR_FIELD(Public, float, index)
    DO2RUR_FIELD(Public, std::int32_t, depth)
    DO2RUR_FIELD(Public, std::int32_t, sortingLayer)
    DO2RUR_FIELD(Public, std::int32_t, sortingOrder)
    DO2RUR_FIELD(Public, Vector3, worldPosition)
    DO2RUR_FIELD(Public, Vector3, worldNormal)
    DO2RUR_FIELD(Public, Vector2, screenPosition)
    DO2RUR_END
};

using RaycastResultList = System::Collections::Generic::List<RaycastResult>;
}
