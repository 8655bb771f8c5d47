#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/collectibles/Collectible.h"
#include "Scripts/Game/common/ObjectEvent.h"

// A collectible standing for one part type. Its first taking in a scene pays the tuned coins
// (doubled under the boost) with experience and reward effects while the reward is still owed,
// records the taking, shows a small copy of the part where it lay and remembers whether the
// part's first unlock is still to be announced, which the level does when it next builds.
namespace ZizavEngine
{
class AnimationClip;
class Collider;
class GameObject;
class Transform;
}

namespace Cobblecart
{
class PartCollectible;
struct GameStateChangedEvent;

using PartCollectedHandler = void (*)(System::Object* target, PartCollectible* collectible);

class PartCollectible : public IntermediateBehaviour
{
    DO2RUR_CLASS(PartCollectible, IntermediateBehaviour)
public:
    DO2RUR_FIELD(Public, std::int32_t, partType)
    DO2RUR_FIELD(Public, std::int32_t, partValue)
    DO2RUR_FIELD(Public, ZizavEngine::Object*, unlockPresentation)
    DO2RUR_FIELD(Public, ZizavEngine::AnimationClip*, displayClip)
    COBBLE_EVENT_FIELD(Private, ObjectEvent<PartCollectible*>, collected)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, displayTransform)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, displayHolder)
    DO2RUR_FIELD(Public, bool, showUnlockPending)

    // The display copy, then the base's start (the stored taking read back among it).
    void Start();
    DO2RUR_METHOD(Start)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void OnTriggerEnter(ZizavEngine::Collider* other);
    DO2RUR_METHOD(OnTriggerEnter)

    void add_Collected(System::Object* target, PartCollectedHandler handler);
    void remove_Collected(System::Object* target, PartCollectedHandler handler);
    // Raised on every collection of any part collectible; its handlers take no arguments.
    static void add_AnyCollected(IntermediateStateHandler* handler) { ZizavEngine::Events::CombineInto(AnyCollected, handler); }
    static void remove_AnyCollected(IntermediateStateHandler* handler) { ZizavEngine::Events::RemoveFrom(AnyCollected, handler); }

    std::string get_UnlockKey();
    std::string get_Id() { return Id(); }
    // The display copy of the part, from the scene's part catalogue; then an earlier release's
    // collected mark carried over.
    void PrepareDisplay();
    void OnCollected() override;
    // The base's handling first; then building announces a first unlock still pending.
    void OnGameStateChanged(std::int32_t state) override;
    std::string GetDefaultId() override;
    bool AnswersFalse() { return false; }
    DO2RUR_END

private:
    // Static data is a root of the collector.
    static inline IntermediateStateHandler* AnyCollected = nullptr;
};
}
