#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Game/collectibles/Collectible.h"
#include "Scripts/Game/effects/CurveEffect.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// A level's hidden collectible of the second kind: collected when a machine part's area effect
// reaches it (a circle anywhere it touches, a cone near its tip or within its opening angle), it
// shows its effect, plays its sound, grants experience (a bonus once every item of the kind is
// in) and lights its own area instead of popping; the level remembers it in the progress store,
// and the kind's running count feeds its achievements.
namespace ZizavEngine
{
class Collider;
class Component;
}

namespace Cobblecart
{

class ConeCollectible : public IntermediateBehaviour
{
    DO2RUR_CLASS(ConeCollectible, IntermediateBehaviour)
public:
    static constexpr const char* kKeyPrefix = "cobblecart.coneItem.";
    static constexpr const char* kKeySuffix = ".taken";
    static constexpr const char* kAchievement = "cobblecart.cone_items_first";
    static constexpr const char* kGradedAchievement = "cobblecart.cone_items_15";
    // The game state in which nothing is collected (the level is being left).
    static constexpr std::int32_t kBlockedState = 8;
    DO2RUR_FIELD(Private, bool, collected)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::Component*>*, colliders)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, noticePrefab)
    DO2RUR_FIELD(Private, CurveEffect*, curve)

    void OnDestroy() { ShutDown(); }
    DO2RUR_METHOD(OnDestroy)
    void Start();
    DO2RUR_METHOD(Start)
    void OnTriggerEnter(ZizavEngine::Collider* other) { TestContact(other); }
    DO2RUR_METHOD(OnTriggerEnter)
    void OnTriggerStay(ZizavEngine::Collider* other) { TestContact(other); }
    DO2RUR_METHOD(OnTriggerStay)

    void SetCollected(bool state);
    void Collect() override;
    void OnCollected() override;
    // The contact test both trigger messages run.
    void TestContact(ZizavEngine::Collider* other);
    std::string ProgressKey();
    bool get_Collected() { return collected; }
    CurveEffect* get_Curve() { return curve; }
    ZizavEngine::GameObject* get_Notice() { return notice; }
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, notice)
    DO2RUR_END

private:
    plat::do2rur::Iterator ShowNotice();
};
}
