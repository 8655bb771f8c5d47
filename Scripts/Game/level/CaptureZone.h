#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"

namespace ZizavEngine
{
class Collider;
} // namespace ZizavEngine

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// A level trigger that takes in the whole rigid group of the machine part entering it during a
// run: every part sharing its connected component. It then shows its effect there, reports its
// achievement, plays its sound and lets the core leave the level's bounds for five seconds.
// What it took in is forgotten each time a run starts.
namespace Cobblecart
{
class BasePart;
class TypeTenPart;

class CaptureZone : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(CaptureZone, ZizavEngine::NuboBehaviour)
public:
    // Shown where a group is taken in; without one the zone only takes groups in.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, effectPrefab)
    DO2RUR_FIELD(Private, plat::do2rur::Array<BasePart*>*, captured)
    DO2RUR_FIELD(Private, std::int32_t, capturedCount)
    DO2RUR_FIELD(Private, TypeTenPart*, typeTenPart)

    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    void OnTriggerEnter(ZizavEngine::Collider* other);
    DO2RUR_METHOD(OnTriggerEnter)

    void OnGameStateChanged(std::int32_t newState, std::int32_t oldState);
    plat::do2rur::Iterator ReenableAfter(float seconds);
    // -1 before the first run.
    std::int32_t GetCapturedCount() { return captured != nullptr ? capturedCount : -1; }
    bool HasCaptured(BasePart* part);

    static constexpr float kBoundsCheckPause = 5.0f;
    DO2RUR_END
};
}
