#include "Scripts/Game/camera/CameraPath.h"

#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/Easing.h"
#include "Scripts/Game/input/PointerInput.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/camera/LevelCameraRoute.h"

#include <cmath>

namespace Cobblecart
{
float CameraPath::EasedFraction(std::int32_t mode, float e, float d)
{
    // A segment of no time is over at once (a path without a duration would divide by zero).
    if (d <= 0.0f)
        return 1.0f;
    const float f = e / d;
    switch (mode)
    {
    case 1: return f * f;
    case 2: return -f * (f - 2.0f);
    case 3: return Easing::EaseInOutQuad(e, 0.0f, 1.0f, d);
    default: return f;
    }
}

float CameraPath::CatmullRom(float p0, float p1, float p2, float p3, float t)
{
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f * ((3.0f * t3 - 5.0f * t2 + 2.0f) * p1 + (-t3 + 2.0f * t2 - t) * p0 + (-3.0f * t3 + 4.0f * t2 + t) * p2 + (t3 - t2) * p3);
}

void CameraPath::Awake()
{
    if (waypoints == nullptr)
    {
        waypoints = plat::do2rur::NewArray<CameraPathWaypoint*>(8);
        waypointCount = 0;
    }
    segment = 1;
    speedMultiplier = 1;
}

void CameraPath::AddWaypoint(float x, float y, float size)
{
    waypoints = Append(waypoints, waypointCount, plat::do2rur::New<CameraPathWaypoint>(x, y, size));
}

plat::do2rur::Array<CameraPathWaypoint*>* CameraPath::GetWaypoints(std::int32_t& count)
{
    if (ZizavEngine::Application::get_isPlaying())
        if (LevelCameraRoute* own = LevelCameraRoute::Of(LevelManager::Current()); own != nullptr && own->cameraRoute != nullptr && own->cameraRoute->Length() >= 3)
        {
            // Whole waypoints only: a trailing part of one is left out.
            plat::do2rur::Array<float>& route = *own->cameraRoute;
            count = route.Length() / 3;
            auto* list = plat::do2rur::NewArray<CameraPathWaypoint*>(count > 0 ? count : 1);
            for (std::int32_t i = 0; i < count; ++i)
                (*list)[i] = plat::do2rur::New<CameraPathWaypoint>(route[3 * i], route[3 * i + 1], route[3 * i + 2]);
            return list;
        }
    count = waypointCount;
    return waypoints;
}

void CameraPath::Prepare()
{
    std::int32_t count = 0;
    plat::do2rur::Array<CameraPathWaypoint*>* source = GetWaypoints(count);
    waypoints = source;
    waypointCount = count;
    if (waypoints == nullptr || waypointCount < 3)
        return;
    CameraPathWaypoint* first = (*waypoints)[0];
    CameraPathWaypoint* last = (*waypoints)[waypointCount - 1];
    // The doubled end points are the same objects.
    waypoints = Append(waypoints, waypointCount, last);
    for (std::int32_t i = waypointCount - 1; i > 0; --i)
        (*waypoints)[i] = (*waypoints)[i - 1];
    (*waypoints)[0] = first;
    waypoints = Append(waypoints, waypointCount, last);
    // The end waypoint is shared, so a second Prepare widens it again.
    if (GameConfigData* settings = GameConfig::TryGetSettings(); settings != nullptr && settings->Flag10)
        last->size += kWideEndGrowth;
    LevelManager* level = LevelManager::Current();
    ContraptionController* machine = level != nullptr ? level->get_Contraption() : nullptr;
    if (IsAlive(machine) && level->partAllowances != nullptr)
    {
        // A machine already standing in a level with a long tray: the flight ends lower and
        // wider, so the tray does not hide it.
        const std::int32_t standing = machine->GetPartCount();
        if (standing >= kCrowdedMachineParts && level->partAllowances->Length() >= kCrowdedTrayKinds)
        {
            last->y -= kCrowdedEndDrop;
            last->size += kCrowdedEndDrop;
        }
    }
}

float CameraPath::GetSegmentTime()
{
    return duration / static_cast<float>(waypointCount - 3);
}

void CameraPath::Step(ZizavEngine::Vector3& position, float& size)
{
    StepBy(position, size, ZizavEngine::Time::get_deltaTime(), GetPointerInput().pressed);
}

void CameraPath::StepBy(ZizavEngine::Vector3& position, float& size, float deltaTime, bool pressed)
{
    if (done)
        return;
    // A route of fewer than three waypoints has no segment to fly: its flight is over at once, or
    // the intro that waits for it would never end.
    if (waypointCount < 4)
    {
        done = true;
        return;
    }
    if (pressed)
        speedMultiplier = kTouchSpeed;
    const float segmentTime = GetSegmentTime();
    elapsed += deltaTime * static_cast<float>(speedMultiplier);
    CameraPathWaypoint* target = (*waypoints)[segment + 1];
    const float dx = position.x - target->x;
    const float dy = position.y - target->y;
    float distance = std::sqrt(dx * dx + dy * dy);
    float sizeGap = 0.0f;
    if (elapsed > segmentTime)
    {
        elapsed = segmentTime;
        distance = 0.0f;
    }
    else
    {
        sizeGap = std::fabs(size - target->size);
    }
    if (sizeGap < kArrival && distance < kArrival)
    {
        elapsed = 0;
        ++segment;
        if (segment == waypointCount - 2)
        {
            done = true;
            return;
        }
    }
    const float t = EasedFraction(easing, elapsed, segmentTime);
    CameraPathWaypoint* p0 = (*waypoints)[segment - 1];
    CameraPathWaypoint* p1 = (*waypoints)[segment];
    CameraPathWaypoint* p2 = (*waypoints)[segment + 1];
    CameraPathWaypoint* p3 = (*waypoints)[segment + 2];
    position.x = CatmullRom(p0->x, p1->x, p2->x, p3->x, t);
    position.y = CatmullRom(p0->y, p1->y, p2->y, p3->y, t);
    size = CatmullRom(p0->size, p1->size, p2->size, p3->size, t);
}

void CameraPathStart::Start()
{
    CameraPath* path = GetComponentOf<CameraPath>(get_gameObject());
    std::int32_t count = 0;
    plat::do2rur::Array<CameraPathWaypoint*>* list = path != nullptr ? path->GetWaypoints(count) : nullptr;
    if (list == nullptr || count < 1 || (*list)[0] == nullptr)
        return;
    ZizavEngine::Transform* own = get_transform();
    const ZizavEngine::Vector3 at = own->get_position();
    own->set_position(ZizavEngine::Vector3 {(*list)[0]->x, (*list)[0]->y, at.z});
}

void CameraPathFlight::Update()
{
    CameraPath* path = GetComponentOf<CameraPath>(get_gameObject());
    auto* camera = GetComponentOf<ZizavEngine::Camera>(get_gameObject());
    if (path == nullptr || camera == nullptr || path->get_IsDone())
        return;
    ZizavEngine::Vector3 position = get_transform()->get_position();
    float size = camera->get_orthographicSize();
    path->Step(position, size);
    get_transform()->set_position(position);
    camera->set_orthographicSize(size);
}
}
