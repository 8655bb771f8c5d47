#pragma once

#include <cstdint>

#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/level/CoroutineRunner.h"

// The pop-up that presents a won reward: a crate may play its opening, the reward's model shows
// inside the frame of its kind, bursts and sparkles fire on the reveal's cues, and the player
// closes it with its button or escape. While shown it is a dialog of the GUI manager and an
// input blocker, so touches do not reach the level behind it.
namespace ZizavEngine
{
class ParticleSystem;
}

namespace Cobblecart
{
class SkeletonAnimation;

class RewardReveal : public CachedBehaviour
{
    DO2RUR_CLASS(RewardReveal, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, itemParent)
    DO2RUR_FIELD(Public, System::String*, openClip)
    DO2RUR_FIELD(Public, System::String*, revealClip)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, burstPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, sparklePrefab)
    DO2RUR_FIELD(Public, SkeletonAnimation*, revealSkeleton)
    // The frames of reward kinds 0 to 3.
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, framePrefabs)
    // The frame of each kind, looked up by kind from awake on.
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::GameObject*>*, framesByKind)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, container)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, shownItem)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::Component*>*, containerSkeletons)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::Component*>*, containerRenderers)
    DO2RUR_FIELD(Private, ZizavEngine::ParticleSystem*, burst)
    DO2RUR_FIELD(Private, ZizavEngine::ParticleSystem*, sparkleLeft)
    DO2RUR_FIELD(Private, ZizavEngine::ParticleSystem*, sparkleRight)
    DO2RUR_FIELD(Private, System::Object*, onClosedTarget)
    DO2RUR_FIELD(Private, std::intptr_t, onClosed)
    DO2RUR_FIELD(Private, bool, revealDone)
    DO2RUR_FIELD(Private, std::int32_t, openingsStarted)

    static constexpr const char* kContainerName = "Container";
    static constexpr const char* kBadgeName = "Badge";
    static constexpr const char* kCountLabelName = "CountLabel";
    static constexpr const char* kChimeEvent = "chime";
    static constexpr const char* kSparkleLeftEvent = "sparkle_left";
    static constexpr const char* kSparkleRightEvent = "sparkle_right";
    static constexpr const char* kWhooshEvent = "whoosh";
    static constexpr const char* kSortingLayer = "Default";
    static constexpr std::int32_t kKindCount = 4;
    static constexpr std::int32_t kEscapeKey = 27;

    void Awake();
    DO2RUR_METHOD(Awake)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)

    void Show(bool fromContainer, std::int32_t count, ZizavEngine::GameObject* model, std::int32_t kind, System::Object* closedTarget, RunnerCallback closed);
    ZizavEngine::GameObject* CreateItem(ZizavEngine::GameObject* model, std::int32_t kind, std::int32_t count);
    void OnRevealComplete();
    void OnAnimationEvent(System::String* eventName);
    void Close();
    void OnKey(std::int32_t keyCode);

    ZizavEngine::GameObject* get_Container() { return container; }
    ZizavEngine::GameObject* get_ShownItem() { return shownItem; }
    ZizavEngine::ParticleSystem* get_Burst() { return burst; }
    ZizavEngine::ParticleSystem* get_SparkleLeft() { return sparkleLeft; }
    ZizavEngine::ParticleSystem* get_SparkleRight() { return sparkleRight; }
    // The burst has run its course after the reveal.
    bool get_RevealDone() { return revealDone; }
    std::int32_t get_OpeningsStarted() { return openingsStarted; }
    DO2RUR_END

private:
    ZizavEngine::ParticleSystem* CreateEffect(ZizavEngine::GameObject* prefab, ZizavEngine::Vector3 viewportPoint);
    plat::do2rur::Iterator OpeningRoutine();
    void InvokeClosed();
    static void OnRevealEnd(System::Object* target, SkeletonAnimation* skeleton);
    static void OnSkeletonEvent(System::Object* target, SkeletonAnimation* skeleton, System::String* eventName);
    static void OnKeyPressed(System::Object* target, const KeyPressedEvent& event);
    static void OnBurstDone(System::Object* target);
};
}
