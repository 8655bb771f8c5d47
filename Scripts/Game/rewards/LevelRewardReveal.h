#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/common/ScriptHelpers.h"

// The level's end-of-level reward display: two prepared child groups it shows or hides, and on
// request a small display of three decoration copies around the rewarded item's model, which
// plays the reveal sound with its animation after 2.8 s and a particle burst after 3.8 s. An
// animation cut short by disabling the object goes on from the same time when it is enabled
// again. (The won-reward pop-up with its skeletal reveal is the other reward reveal,
// Cobblecart::RewardReveal.)
namespace ZizavEngine
{
class Animation;
}

namespace Cobblecart::LevelReward
{
// What a reward's entry in the holder table carries: the model the display shows.
class RewardHolder : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(RewardHolder, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, model)
    DO2RUR_END
};

class RewardHolderEntry : public System::Object
{
    DO2RUR_CLASS(RewardHolderEntry, System::Object)
public:
    DO2RUR_FIELD(Public, std::int32_t, id)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, holder)
    DO2RUR_END
};

// The rewards' holders by their integer ids.
class RewardHolderTable : public ZizavEngine::ScriptableObject
{
    DO2RUR_CLASS(RewardHolderTable, ZizavEngine::ScriptableObject)
public:
    DO2RUR_FIELD(Public, plat::do2rur::Array<RewardHolderEntry*>*, entries)
    // The holder of the first entry with the id; null for none.
    ZizavEngine::GameObject* Find(std::int32_t id);
    DO2RUR_END
};

class RewardReveal : public CachedBehaviour
{
    DO2RUR_CLASS(RewardReveal, CachedBehaviour)
public:
    static constexpr float kAnimationDelay = 2.8f;
    static constexpr float kBurstDelay = 3.8f;
    static constexpr float kDecorationDepth = 0.1f;
    static constexpr float kDecorationScale = 3.0f;
    static constexpr float kModelScale = 2.75f;
    static constexpr std::int32_t kDecorationCount = 3;

    DO2RUR_FIELD(Public, RewardHolderTable*, itemTable)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, decorationPrefab)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, groupA)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, groupB)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, displayRoot)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, hideOnAnimation)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, burstObject)
    DO2RUR_FIELD(Private, bool, animationPending)
    DO2RUR_FIELD(Private, float, animationDelay)
    DO2RUR_FIELD(Private, bool, burstPending)
    DO2RUR_FIELD(Private, float, burstDelay)
    DO2RUR_FIELD(Private, ZizavEngine::Animation*, runningAnimation)
    DO2RUR_FIELD(Private, float, animationTime)

    void Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)

    bool HasGroupA() { return IsAlive(groupA); }
    void ShowGroupA();
    void ShowGroupB();
    void HideAll();
    void ShowReward(std::int32_t itemId);
    // Switches the renderer and collider of the object and of all its children.
    static void SetRenderersAndColliders(ZizavEngine::GameObject* object, bool on);

    ZizavEngine::GameObject* get_DisplayRoot() { return displayRoot; }
    ZizavEngine::Animation* get_RunningAnimation() { return runningAnimation; }
    float get_AnimationTime() { return animationTime; }
    DO2RUR_END

private:
    ZizavEngine::GameObject* AddToDisplay(ZizavEngine::GameObject* prefab, float depth, float scale);
};
}
