#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Game/collectibles/Collectible.h"

namespace ZizavEngine::Events
{
template<class... A>
class ZizavAction;
} // namespace ZizavEngine::Events

// The cake of a cake race: numbered in the order cakes are made, taken by a part of the machine
// while the level runs, when it shows its effect, sounds, hides and tells its listeners.
namespace ZizavEngine
{
class Collider;
}

namespace Cobblecart
{
class CollectableCake;

// Its listeners get the cake.
using CollectedHandler = ZizavEngine::Events::ZizavAction<System::Object*>;

// Announced on the game's channel when a cake was taken.
struct CakeCollectedEvent
{
    CollectableCake* cake;
};

class CollectableCake : public IntermediateBehaviour
{
    DO2RUR_CLASS(CollectableCake, IntermediateBehaviour)
public:
    DO2RUR_FIELD(Public, bool, Collected)
    DO2RUR_FIELD(Private, CollectedHandler*, CollectedEvent)
    DO2RUR_FIELD(Private, std::int32_t, Index)
    DO2RUR_FIELD(Private, bool, Reserved)

    void Awake();
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void OnTriggerEnter(ZizavEngine::Collider* other);
    DO2RUR_METHOD(OnTriggerEnter)

    void add_CollectedEvent(CollectedHandler* handler);
    void remove_CollectedEvent(CollectedHandler* handler);
    std::int32_t get_Index() { return Index; }
    bool get_Reserved() { return Reserved; }
    void set_Reserved(bool value) { Reserved = value; }
    std::string GetName();
    // Taken only while the level runs, once.
    void Collect() override;
    void RaiseCollected();
    // Shows the cake again, untaken, for a new run.
    void ResetCake();

    static std::int32_t get_LiveCount() { return s_LiveCount; }
    DO2RUR_END

private:
    static inline std::int32_t s_LiveCount = 0;
};
}
