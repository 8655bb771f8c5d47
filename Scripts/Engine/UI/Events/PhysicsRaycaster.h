#pragma once

#include <cstdint>

#include "Scripts/Engine/modules/Physics2DModule.h"
#include "Scripts/Engine/UI/Events/RaycasterBase.h"

namespace ZizavEngine
{
struct RaycastHit;
} // namespace ZizavEngine

// Raycasters of physics colliders through the camera on their object: 3D colliders, and (the
// subclass) 2D colliders. The queries go through ReflectedPhysicsQueries, so a build without a
// physics module hits nothing.
namespace ZizavEngine::EventSystems
{
class PhysicsRaycaster : public RaycasterBase
{
    DO2RUR_CLASS(PhysicsRaycaster, RaycasterBase)
public:
    static constexpr std::int32_t kEverythingMask = -1;

    void Ctor();
    DO2RUR_METHOD(Ctor)

    // The camera of this object, else the main camera.
    Camera* get_eventCamera() override;
    // The event camera's depth truncated, or 2^24 - 1 without a camera.
    virtual std::int32_t get_cameraDepth();
    DO2RUR_METHOD(get_cameraDepth)
    // The event camera's culling mask and the event mask; every layer without a camera.
    std::int32_t get_effectiveEventMask();
    DO2RUR_METHOD(get_effectiveEventMask)
    std::int32_t get_eventMask() { return m_EventMask; }
    DO2RUR_METHOD(get_eventMask)
    void set_eventMask(std::int32_t value) { m_EventMask = value; }
    DO2RUR_METHOD(set_eventMask)
    // 0 asks for every hit in a fresh array; N > 0 reuses a buffer of N hits (a negative value
    // counts as 0).
    std::int32_t get_maxRayIntersections() { return m_MaxRayIntersections; }
    DO2RUR_METHOD(get_maxRayIntersections)
    void set_maxRayIntersections(std::int32_t value) { m_MaxRayIntersections = value; }
    DO2RUR_METHOD(set_maxRayIntersections)

    void Raycast(PointerEventInfo* eventInfo, RaycastResultList* resultAppendList) override;

protected:
    // False without an event camera.
    bool ComputeScreenRay(PointerEventInfo* eventInfo, Ray& ray, float& distanceToClipPlane);

public:
    DO2RUR_FIELD(Protected | NotSerialized, Camera*, m_EventCameraCache)
    DO2RUR_FIELD(Protected, std::int32_t, m_EventMask)
    DO2RUR_FIELD(Protected, std::int32_t, m_MaxRayIntersections)
    DO2RUR_FIELD(Protected | NotSerialized, std::int32_t, m_LastMaxRayIntersections)
    DO2RUR_FIELD(Private | NotSerialized, plat::do2rur::Array<RaycastHit>*, m_Hits)
    DO2RUR_END
};

class Physics2DRaycaster : public PhysicsRaycaster
{
    DO2RUR_CLASS(Physics2DRaycaster, PhysicsRaycaster)
public:
    void Raycast(PointerEventInfo* eventInfo, RaycastResultList* resultAppendList) override;

    DO2RUR_FIELD(Private | NotSerialized, plat::do2rur::Array<RaycastHit2D>*, m_Hits2D)
    DO2RUR_END
};
}
