#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/common/CachedBehaviour.h"

// The route the level's camera flies: waypoints of a position and an orthographic size,
// passed on a uniform Catmull-Rom spline, each segment an equal share of the duration, eased.
// A touch during the flight makes it six times faster.
namespace Cobblecart
{
class CameraPathWaypoint : public System::Object
{
    DO2RUR_CLASS(CameraPathWaypoint, System::Object)
public:
    DO2RUR_FIELD(Public, float, x)
    DO2RUR_FIELD(Public, float, y)
    DO2RUR_FIELD(Public, float, size)
    DO2RUR_FIELD(Public, std::int32_t, kind)
    void Ctor(float px, float py, float psize)
    {
        x = px;
        y = py;
        size = psize;
        kind = 3;
    }
    void Ctor() { Ctor(0, 0, 1.0f); }
    DO2RUR_END
};

class CameraPath : public CachedBehaviour
{
    DO2RUR_CLASS(CameraPath, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, std::int32_t, easing)
    DO2RUR_FIELD(Public, plat::do2rur::Array<CameraPathWaypoint*>*, waypoints)
    DO2RUR_FIELD(Private, std::int32_t, waypointCount)
    DO2RUR_FIELD(Public, float, duration)
    DO2RUR_FIELD(Private, std::int32_t, segment)
    DO2RUR_FIELD(Private, float, elapsed)
    DO2RUR_FIELD(Private, bool, done)
    DO2RUR_FIELD(Private, std::int32_t, speedMultiplier)

    void Awake();
    DO2RUR_METHOD(Awake)
    void Start() { Prepare(); }
    DO2RUR_METHOD(Start)

    void AddWaypoint(float x, float y, float size);
    // During play the level's own waypoints, when it has at least one; else the path's.
    plat::do2rur::Array<CameraPathWaypoint*>* GetWaypoints(std::int32_t& count);
    std::int32_t GetWaypointCount() { return waypointCount; }
    CameraPathWaypoint* GetWaypoint(std::int32_t index) { return (*waypoints)[index]; }
    // Takes the waypoints GetWaypoints gives and doubles their end points for the spline, then
    // adjusts the end one; fewer than three waypoints are left as they are.
    void Prepare();
    // One frame of the flight: writes x and y of the position and the size.
    void Step(ZizavEngine::Vector3& position, float& size);
    void StepBy(ZizavEngine::Vector3& position, float& size, float deltaTime, bool pressed);
    bool get_IsDone() { return done; }
    std::int32_t GetSegment() { return segment; }
    std::int32_t GetSpeedMultiplier() { return speedMultiplier; }
    float GetSegmentTime();

    // Quadratic in (1), out (2), in-out (3); anything else linear.
    static float EasedFraction(std::int32_t mode, float elapsed, float segmentTime);
    // The uniform Catmull-Rom spline from p1 (t = 0) to p2 (t = 1).
    static float CatmullRom(float p0, float p1, float p2, float p3, float t);
    // How close to the next waypoint, in position and size, ends a segment.
    static constexpr float kArrival = 0.5f;
    static constexpr std::int32_t kTouchSpeed = 6;
    // The end waypoint's growth under the configuration's tenth flag, and its drop and growth
    // for a standing machine of at least two parts in a level offering at least seven kinds.
    static constexpr float kWideEndGrowth = 0.35f;
    static constexpr float kCrowdedEndDrop = 0.5f;
    static constexpr std::int32_t kCrowdedMachineParts = 2;
    static constexpr std::int32_t kCrowdedTrayKinds = 7;
    DO2RUR_END
};

// Puts its object at the first waypoint of its path when it starts.
class CameraPathStart : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(CameraPathStart, ZizavEngine::NuboBehaviour)
public:
    void Start();
    DO2RUR_METHOD(Start)
    DO2RUR_END
};

// The least camera controller: flies the camera of its object along its path, applying the
// position and the orthographic size every frame until the flight is done.
class CameraPathFlight : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(CameraPathFlight, ZizavEngine::NuboBehaviour)
public:
    void Update();
    DO2RUR_METHOD(Update)
    DO2RUR_END
};
}
