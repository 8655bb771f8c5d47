#pragma once

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/common/CachedBehaviour.h"

// Markers at the edge of the view for the level's wrens that are out of it: each shows the wren's
// kind asleep or awake, turns its arrow towards it and fills a ring as it wakes. The manager makes
// one per wren when the level starts and shows it only while its wren is out of view; an
// indicator whose wren is gone, finished or fallen far below is off for good.
namespace ZizavEngine
{
class LineRenderer;
}

namespace Cobblecart
{
class MeshSpriteSelector;
class Wren;

class WrenIndicator : public CachedBehaviour
{
    DO2RUR_CLASS(WrenIndicator, CachedBehaviour)
public:
    static constexpr float kRingRadius = 0.9f;
    static constexpr float kFallLimit = -20.0f;

    DO2RUR_FIELD(Private, Wren*, wren)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, anchor)
    DO2RUR_FIELD(Public, float, margin)
    DO2RUR_FIELD(Private, float, halfWidth)
    DO2RUR_FIELD(Private, float, halfHeight)
    DO2RUR_FIELD(Private, bool, finished)
    DO2RUR_FIELD(Private, ZizavEngine::LineRenderer*, ring)
    DO2RUR_FIELD(Private, MeshSpriteSelector*, frameSelector)
    DO2RUR_FIELD(Private, MeshSpriteSelector*, iconSelector)

    void Awake();
    DO2RUR_METHOD(Awake)
    void Update();
    DO2RUR_METHOD(Update)

    Wren* get_Wren() { return wren; }
    void set_Wren(Wren* value) { wren = value; }
    bool get_Finished() { return finished; }
    float get_HalfWidth() { return halfWidth; }
    bool IsWrenOnScreen();
    void Show();
    void Finish();
    void SelectSprites();
    void Place();
    void DrawRing(float fraction);
    DO2RUR_END
};

class WrenIndicatorManager : public CachedBehaviour
{
    DO2RUR_CLASS(WrenIndicatorManager, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, indicatorPrefab)
    DO2RUR_FIELD(Private, plat::do2rur::Array<Wren*>*, wrens)
    DO2RUR_FIELD(Private, plat::do2rur::Array<WrenIndicator*>*, indicators)

    void Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)
    plat::do2rur::Array<WrenIndicator*>* get_Indicators() { return indicators; }
    DO2RUR_END
};
}
