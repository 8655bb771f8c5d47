/*
 * Turns a pointer position into a ray from the event camera, runs a 3D or 2D physics query along
 * it and appends one result per hit to the caller's list. Both Raycast methods share the camera
 * choice, the layer mask and the ray computation, and differ in the query, the ordering and the
 * distance they report. The hit limit selects between a query that returns its own array and one
 * that fills a buffer kept on the component. Results already in the list stay there, because
 * several raycasters may write to it.
 */
#include "Scripts/Engine/UI/Events/PhysicsRaycaster.h"

#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/UI/Events/EventRecords.h"
#include "Scripts/Engine/UI/Events/ReflectedPhysicsQueries.h"

#include <algorithm>
#include <cmath>

namespace ZizavEngine::EventSystems
{
void PhysicsRaycaster::Ctor()
{
    m_EventMask = kEverythingMask;
}

// The component lookup is repeated while the cached camera is null or destroyed. The main camera
// is returned without being cached, so a camera added to this object later still takes over.
Camera* PhysicsRaycaster::get_eventCamera()
{
    if (!ZizavEngine::Object::op_Implicit(m_EventCameraCache))
        m_EventCameraCache = GetComponent<Camera>();
    return ZizavEngine::Object::op_Implicit(m_EventCameraCache) ? m_EventCameraCache : Camera::get_main();
}

std::int32_t PhysicsRaycaster::get_cameraDepth()
{
    Camera* camera = get_eventCamera();
    return camera != nullptr ? static_cast<std::int32_t>(camera->get_depth()) : 0xFFFFFF;
}

std::int32_t PhysicsRaycaster::get_effectiveEventMask()
{
    // A layer must pass both masks: culling mask 0b0111 with event mask 0b0101 leaves 0b0101.
    Camera* camera = get_eventCamera();
    return camera != nullptr ? camera->get_cullingMask() & m_EventMask : kEverythingMask;
}

bool PhysicsRaycaster::ComputeScreenRay(PointerEventInfo* eventInfo, Ray& ray, float& distanceToClipPlane)
{
    Camera* camera = get_eventCamera();
    if (camera == nullptr)
        return false;
    ray = camera->ScreenPointToRay(Vector3 {eventInfo->position.x, eventInfo->position.y, 0});
    const float z = ray.m_Direction.z;
    // The clip planes are a depth apart, while the query wants a length along the ray, so the
    // depth is divided by the ray's z. With planes at 1 and 101 and z = 0.5 the ray is 200 long. A
    // ray with almost no z would divide by zero and gets an infinite length instead.
    distanceToClipPlane = Mathf::Approximately(0.0f, z) ? __builtin_inff() : std::fabs((camera->get_farClipPlane() - camera->get_nearClipPlane()) / z);
    return true;
}

void PhysicsRaycaster::Raycast(PointerEventInfo* eventInfo, RaycastResultList* resultAppendList)
{
    Camera* camera = get_eventCamera();
    if (camera == nullptr)
        return;
    const Rect pixels = camera->get_pixelRect();
    const Vector2 p = eventInfo->position;
    // The right and top edges are outside: with x from 0 and width 100, 99 hits and 100 does not.
    // Cameras side by side therefore do not both claim their shared edge.
    if (p.x < pixels.m_XMin || p.y < pixels.m_YMin || p.x >= pixels.m_XMin + pixels.m_Width || p.y >= pixels.m_YMin + pixels.m_Height)
        return;
    Ray ray {};
    float distance = 0;
    // The returned flag can be ignored, since the camera was checked above.
    ComputeScreenRay(eventInfo, ray, distance);
    ReflectedPhysicsQueries* queries = ReflectedPhysicsQueries::get_instance();
    std::int32_t count = 0;
    if (m_MaxRayIntersections <= 0)
    {
        if (queries->raycastAll3D == nullptr)
            return;
        m_Hits = queries->raycastAll3D->Invoke(ray, distance, get_effectiveEventMask());
        count = m_Hits->Length();
    }
    else
    {
        if (queries->raycastNonAlloc3D == nullptr)
            return;
        // The buffer is allocated again when the limit changes, not on each cast.
        if (m_LastMaxRayIntersections != m_MaxRayIntersections)
        {
            m_Hits = plat::do2rur::NewArray<RaycastHit>(m_MaxRayIntersections);
            m_LastMaxRayIntersections = m_MaxRayIntersections;
        }
        // The count, not the array length, says how many entries this cast filled; entries after
        // it may be left from an earlier cast.
        count = queries->raycastNonAlloc3D->Invoke(ray, m_Hits, distance, get_effectiveEventMask());
    }
    RaycastHit* hits = m_Hits->Data();
    // Nearest first, over the filled entries alone. Hits at equal distance come in no fixed order.
    if (count > 1)
        std::sort(hits, hits + count, [](const RaycastHit& a, const RaycastHit& b) { return a.get_distance() < b.get_distance(); });
    for (std::int32_t i = 0; i < count; ++i)
    {
        RaycastResult result {};
        result.set_gameObject(plat::do2rur::Ref<Collider>(hits[i].get_collider())->get_gameObject());
        result.raycaster = this;
        result.distance = hits[i].get_distance();
        result.worldPosition = hits[i].get_point();
        result.worldNormal = hits[i].get_normal();
        result.screenPosition = p;
        // The index is the position in the shared list: with three results already there, the
        // first hit gets 3.
        result.index = static_cast<float>(resultAppendList->Count());
        resultAppendList->Add(result);
    }
}

void Physics2DRaycaster::Raycast(PointerEventInfo* eventInfo, RaycastResultList* resultAppendList)
{
    Camera* camera = get_eventCamera();
    if (camera == nullptr)
        return;
    Ray ray {};
    float distance = 0;
    ComputeScreenRay(eventInfo, ray, distance);
    ReflectedPhysicsQueries* queries = ReflectedPhysicsQueries::get_instance();
    std::int32_t count = 0;
    if (m_MaxRayIntersections <= 0)
    {
        if (queries->rayIntersectionAll2D == nullptr)
            return;
        m_Hits2D = queries->rayIntersectionAll2D->Invoke(ray, distance, get_effectiveEventMask());
        count = m_Hits2D->Length();
    }
    else
    {
        if (queries->rayIntersectionNonAlloc2D == nullptr)
            return;
        if (m_LastMaxRayIntersections != m_MaxRayIntersections)
        {
            m_Hits2D = plat::do2rur::NewArray<RaycastHit2D>(m_MaxRayIntersections);
            m_LastMaxRayIntersections = m_MaxRayIntersections;
        }
        count = queries->rayIntersectionNonAlloc2D->Invoke(ray, m_Hits2D, distance, get_effectiveEventMask());
    }
    // The 2D hit point has no depth, so the distance is measured from the camera to the point
    // placed at z = 0. An eye at (0, 0, -4) and a hit at (3, 0) give 5.
    const Vector3 eye = plat::do2rur::Ref<Transform>(camera->get_transform())->get_position();
    for (std::int32_t i = 0; i < count; ++i)
    {
        const RaycastHit2D& hit = (*m_Hits2D)[i];
        GameObject* object = plat::do2rur::Ref<Collider2D>(hit.get_collider())->get_gameObject();
        const Vector3 point {hit.get_point().x, hit.get_point().y, 0};
        RaycastResult result {};
        result.set_gameObject(object);
        result.raycaster = this;
        result.distance = Vector3Math::Distance(eye, point);
        result.worldPosition = point;
        result.worldNormal = Vector3 {hit.get_normal().x, hit.get_normal().y, 0};
        result.screenPosition = eventInfo->position;
        result.index = static_cast<float>(resultAppendList->Count());
        // An object without a renderer keeps sorting layer 0 and order 0 from the empty result.
        if (Renderer* renderer = plat::do2rur::Ref<GameObject>(object)->GetComponent<Renderer>(); ZizavEngine::Object::op_Implicit(renderer))
        {
            result.sortingLayer = renderer->get_sortingLayerID();
            result.sortingOrder = renderer->get_sortingOrder();
        }
        resultAppendList->Add(result);
    }
}
}
