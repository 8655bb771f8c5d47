#pragma once

#include <cstdint>

#include "Scripts/Game/common/CachedBehaviour.h"

namespace ZizavEngine
{
class LineRenderer;
class SpriteRenderer;
} // namespace ZizavEngine

// Markers at the edge of the screen for the level's tracked objects that are out of view: each
// shows a picture of its object, turns its arrow towards it and fills a ring the further the
// object is past the edge. The manager makes one per tracked object when the scene starts and
// shows it only while its object is out of view; an indicator whose object is gone, or has
// fallen far below, is finished for good. They share their geometry with the target markers.
namespace Cobblecart
{
class IndicatorTarget;

class OffscreenIndicator : public CachedBehaviour
{
    DO2RUR_CLASS(OffscreenIndicator, CachedBehaviour)
public:
    static constexpr float kRingRadius = 0.9f;
    static constexpr float kFallLimit = -20.0f;
    // The distance past the view's edge at which the ring is full.
    static constexpr float kFullRingDistance = 50.0f;

    DO2RUR_FIELD(Public, float, margin)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, iconParent)
    DO2RUR_FIELD(Public, IndicatorTarget*, target)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, icon)
    DO2RUR_FIELD(Public, float, frameHalfWidth)
    DO2RUR_FIELD(Public, float, frameHalfHeight)
    DO2RUR_FIELD(Private, bool, finished)
    DO2RUR_FIELD(Public, ZizavEngine::LineRenderer*, ring)
    DO2RUR_FIELD(Public, float, distanceFraction)

    void Awake() { InitIndicator(); }
    DO2RUR_METHOD(Awake)
    void Update() { UpdateIndicator(); }
    DO2RUR_METHOD(Update)
    void InitIndicator();
    void UpdateIndicator();
    void SetTarget(IndicatorTarget* value);
    void ShowIndicator();
    void HideIndicator();
    void FinishIndicator();
    void CreateIcon();
    void UpdatePlacement();
    void DrawDistanceRing(float fraction);
    bool IsTargetVisible();
    bool get_Finished() { return finished; }
    DO2RUR_END
};

class OffscreenIndicatorManager : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(OffscreenIndicatorManager, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, OffscreenIndicator*, indicatorPrefab)
    DO2RUR_FIELD(Public, plat::do2rur::Array<IndicatorTarget*>*, targets)
    DO2RUR_FIELD(Public, plat::do2rur::Array<OffscreenIndicator*>*, indicators)

    void Start() { StartIndicators(); }
    DO2RUR_METHOD(Start)
    void Update() { UpdateIndicators(); }
    DO2RUR_METHOD(Update)
    void StartIndicators();
    void UpdateIndicators();
    DO2RUR_END
};
}
