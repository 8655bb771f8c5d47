#pragma once

#include <cstdint>

#include "Content/Manifest/levels/Level.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/common/CachedBehaviour.h"

// Where off-screen things lie: a marker per level pickup at the screen's edge, its arrow turned
// to the pickup and an arc that closes as the pickup gets farther; and an edge pointer, a short
// line from the machine towards the goal while the goal is out of view.
namespace ZizavEngine
{
class LineRenderer;
class Material;
class SpriteRenderer;
}

namespace Cobblecart
{
class LevelPickup;

// The geometry every edge marker shares.
namespace EdgeMarkers
{
// Whether the point lies inside the camera's orthographic view.
bool InView(ZizavEngine::Camera* camera, ZizavEngine::Vector3 point);
// The offset from the anchor, in the point's direction from the camera, to the edge of a frame
// of the half sizes, plus the margin; a point at the camera itself gives the margin alone.
ZizavEngine::Vector2 EdgeOffset(ZizavEngine::Vector3 point, ZizavEngine::Vector3 camera, float halfWidth, float halfHeight, float margin);
// 0 just inside the view's edge, up to 1 at `maxDistance` beyond it (1 when that is not positive).
float DistanceFraction(ZizavEngine::Camera* camera, ZizavEngine::Vector3 point, float maxDistance);
// A clockwise arc from the top over the fraction of a turn, one point every five degrees.
void DrawArc(ZizavEngine::LineRenderer* arc, float fraction, float radius);
}

class TargetMarker : public CachedBehaviour
{
    DO2RUR_CLASS(TargetMarker, CachedBehaviour)
public:
    static constexpr const char* kAnchorTag = "MainCamera";
    static constexpr const char* kArcChild = "Arc";
    static constexpr const char* kIconChild = "Icon";
    static constexpr float kArcStep = 0.08726647f;
    static constexpr float kArcRadius = 0.9f;
    static constexpr float kRetireBelowY = -20.0f;

    DO2RUR_FIELD(Public, LevelPickup*, Target)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, Anchor)
    DO2RUR_FIELD(Public, float, EdgeMargin)
    DO2RUR_FIELD(Public, float, HalfWidth)
    DO2RUR_FIELD(Public, float, HalfHeight)
    DO2RUR_FIELD(Public, ZizavEngine::LineRenderer*, Arc)
    DO2RUR_FIELD(Public, ZizavEngine::SpriteRenderer*, Icon)
    DO2RUR_FIELD(Public, ZizavEngine::SpriteRenderer*, OwnImage)
    DO2RUR_FIELD(Public, float, DistanceFraction)
    DO2RUR_FIELD(Public, float, MaxDistance)
    DO2RUR_FIELD(Public, bool, Finished)

    void Ctor() { MaxDistance = 50.0f; }
    DO2RUR_METHOD(Ctor)
    void Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)

    void set_Target(LevelPickup* value) { Target = value; }
    ZizavEngine::SpriteRenderer* get_Icon() { return Icon; }
    bool IsTargetOnScreen();
    void Hide();
    void Show();
    void Place();
    void DrawArc();
    // The arc's point count for a fraction: one point every five degrees, plus the first.
    static std::int32_t ArcPointCount(float fraction);
    DO2RUR_END

private:
    bool TargetGone();
    void Retire();
};

class TargetMarkerSpawner : public CachedBehaviour
{
    DO2RUR_CLASS(TargetMarkerSpawner, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, TargetMarker*, MarkerPrefab)
    DO2RUR_FIELD(Public, plat::do2rur::Array<LevelPickup*>*, Targets)
    DO2RUR_FIELD(Public, plat::do2rur::Array<TargetMarker*>*, Markers)

    // The markers are made when the scene starts.
    void Start() { Rebuild(); }
    DO2RUR_METHOD(Start)
    void Rebuild();
    void Update();
    DO2RUR_METHOD(Update)
    DO2RUR_END
};

class OffScreenPointer : public CachedBehaviour
{
    DO2RUR_CLASS(OffScreenPointer, CachedBehaviour)
public:
    // The running machine's parts carry this tag from the run's start; a part's transform is the
    // pointer's start.
    static constexpr const char* kAnchorTag = Manifest::Level::kMachinePartTag;
    static constexpr float kFadeRate = 5.0f;

    DO2RUR_FIELD(Public, ZizavEngine::Material*, lineMaterial)
    DO2RUR_FIELD(Public, ZizavEngine::LineRenderer*, line)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, target)
    DO2RUR_FIELD(Public, float, alpha)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, anchor)

    void Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)
    DO2RUR_END

private:
    // The level's goal and the machine, each looked for while it is missing: the machine is
    // tagged only once a run starts, and a run's end takes its parts away.
    void FindGoal();
    void FindMachine();
};
}
