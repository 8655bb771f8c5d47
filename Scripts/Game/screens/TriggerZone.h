#pragma once

#include <cstdint>

#include "Scripts/Game/common/CachedBehaviour.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// An area of a level the cart (or a tagged object) can occupy: entering plays the zone's enter
// sound, hides its indicator and announces the zone; leaving waits a moment and, unless
// something came back, plays the leave sound, shows the indicator and announces the zone as
// left. The level's state changes release it too.
namespace Cobblecart
{
struct GameStateChangedEvent;

struct ZoneEnteredEvent
{
    std::int32_t zoneId;
};
struct ZoneLeftEvent
{
    std::int32_t zoneId;
};

class TriggerZone : public CachedBehaviour
{
    DO2RUR_CLASS(TriggerZone, CachedBehaviour)
public:
    // Two records of the zone that nothing reads yet.
    class ValueA : public System::Object
    {
        DO2RUR_CLASS(ValueA, System::Object)
    public:
        DO2RUR_FIELD(Public, std::int32_t, value)
        void set_Value(std::int32_t v) { value = v; }
        DO2RUR_END
    };
    class ValueB : public System::Object
    {
        DO2RUR_CLASS(ValueB, System::Object)
    public:
        DO2RUR_FIELD(Public, std::int32_t, value)
        void set_Value(std::int32_t v) { value = v; }
        DO2RUR_END
    };

    DO2RUR_FIELD(Public, std::int32_t, zoneId)
    DO2RUR_FIELD(Public, float, releaseDelay)
    DO2RUR_FIELD(Public, bool, latching)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, indicator)
    DO2RUR_FIELD(Public, bool, isOccupied)
    DO2RUR_FIELD(Public, std::int32_t, lastGameState)

    void Start();
    DO2RUR_METHOD(Start)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void OnTriggerEnter(ZizavEngine::Collider* other);
    DO2RUR_METHOD(OnTriggerEnter)
    void OnTriggerStay(ZizavEngine::Collider* other);
    DO2RUR_METHOD(OnTriggerStay)
    void OnTriggerExit(ZizavEngine::Collider* other);
    DO2RUR_METHOD(OnTriggerExit)
    void Occupy();
    void Release();
    void OnGameStateChanged(std::int32_t state);
    plat::do2rur::Iterator ReleaseRoutine(float wait);
    DO2RUR_END

    // On the zone layer, or failing that, carrying the zone tag.
    static bool Qualifies(ZizavEngine::Collider* other);

private:
    static void OnStateEvent(System::Object* target, const GameStateChangedEvent& event);
    static bool OnZoneLayer(ZizavEngine::Collider* other);
    static bool HasZoneTag(ZizavEngine::Collider* other);
    void PlayZoneSound(std::int32_t single);
};
}
