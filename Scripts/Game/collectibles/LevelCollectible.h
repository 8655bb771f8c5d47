#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Game/collectibles/Collectible.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// A level's hidden collectible of the first kind: collected by the machine's touch, it shows its
// effect, plays its sound, grants experience (a bonus once every item of the kind is in), pops
// and is gone for good: the level remembers it in the progress store, and the kind's running
// count feeds the achievements.
namespace Cobblecart
{
class LevelCollectible : public IntermediateBehaviour
{
    DO2RUR_CLASS(LevelCollectible, IntermediateBehaviour)
public:
    static constexpr const char* kKeyPrefix = "cobblecart.levelItem.";
    static constexpr const char* kAchievement = "cobblecart.level_items_first";
    static constexpr const char* kGradedAchievements[4] = {"cobblecart.level_items_5", "cobblecart.level_items_15", "cobblecart.level_items_30",
        "cobblecart.level_items_45"};
    DO2RUR_FIELD(Private, bool, popping)
    DO2RUR_FIELD(Private, float, popTime)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, noticePrefab)

    void Start();
    DO2RUR_METHOD(Start)
    void OnDestroy() { ShutDown(); }
    DO2RUR_METHOD(OnDestroy)
    void Update();
    DO2RUR_METHOD(Update)
    void OnTriggerEnter(ZizavEngine::Collider* other);
    DO2RUR_METHOD(OnTriggerEnter)

    void Collect() override;
    void OnCollected() override;
    std::string ProgressKey();
    bool get_Popping() { return popping; }
    // The notice shown after the last collection, once it appeared.
    ZizavEngine::GameObject* get_Notice() { return notice; }
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, notice)
    DO2RUR_END

private:
    plat::do2rur::Iterator ShowNotice();
};
}
